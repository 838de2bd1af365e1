// TExtInpEdt: a one-line edit field that keeps its text within the rules of an input mode while
// the user types or pastes, beeps at every correction and tells its window by a notice.
#pragma once

#include "editor/ui/InputKinds.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

namespace vexo {

class TExtInpEdt : public QLineEdit {
    Q_OBJECT

public:
    // The notice's number: the window message (WM_USER + 1912) that its receivers listen for.
    static constexpr int kInputNotice = 2936;

    explicit TExtInpEdt(QWidget* parent = nullptr);

    // Mode := AMode, maxcnt := cnt, the identifier := InputID, and the receiver of the notices
    // := receiver (nullptr: none). The receiver handles them in a slot
    // onInputNotice(qint16 inpId, vexo::InputNotice code); a receiver without that slot gets
    // none. CCase has no effect.
    void Init(qint16 InputID, qint16 cnt, InputMode AMode, quint8 CCase, QObject* receiver);

    qint16 inputId() const { return InpID; }
    bool correcting() const { return AktError; }
    QObject* noticeReceiver() const { return receiver_; }

    // The input mode; a caller may set it without Init.
    InputMode inputMode() const { return Mode; }
    void setInputMode(InputMode mode) { Mode = mode; }
    // Maximum number of characters; 0 or less: no limit.
    qint16 lengthLimit() const { return maxcnt; }
    void setLengthLimit(qint16 limit) { maxcnt = limit; }

Q_SIGNALS:
    // Sent synchronously: the receiver has handled it before the field goes on.
    void inputNotice(qint16 inpId, vexo::InputNotice code);

private:
    // Runs after every change of the text, by typing, pasting or a program. Each correction
    // replaces the text, which runs this again, nested, before the outer run goes on.
    void correctText();
    void sendNotice(InputNotice code);

    InputMode Mode = InputMode::Free;
    qint16 maxcnt = 0;
    bool AktError = false;
    qint16 InpID = 0;
    QPointer<QObject> receiver_;
    QMetaObject::Connection receiverConnection_;
};

} // namespace vexo
