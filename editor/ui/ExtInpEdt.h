// TExtInpEdt: a one-line edit field that keeps its text within the rules of an input mode while
// the user types or pastes, beeps at every correction and tells its window by a notice.
#pragma once

#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

namespace vexo {

class TExtInpEdt : public QLineEdit {
    Q_OBJECT

public:
    // The notice's number, kept from the window message it has always been (WM_USER + 1912).
    static constexpr int kInputNotice = 2936;

    // Notice codes.
    enum NoticeCode : int {
        NoticeClear = 0,    // the previous correction is over
        NoticeBadChar = 1,  // a character was not allowed and has been removed
        NoticeTooLong = 2,  // the text was too long and has been cut
    };

    explicit TExtInpEdt(QWidget* parent = nullptr);

    // Mode := AMode, maxcnt := cnt, the identifier := InputID, and the receiver of the notices
    // := receiver (nullptr: none). The receiver handles them in a slot
    // onNotice2936(qint16 inpId, int code); a receiver without that slot gets none. CCase has
    // no effect.
    void Init(qint16 InputID, qint16 cnt, quint8 AMode, quint8 CCase, QObject* receiver);

    qint16 inputId() const { return InpID; }
    bool correcting() const { return AktError; }
    QObject* noticeReceiver() const { return receiver_; }

    // Input mode: 0 no character rules; 1 to 6 and 9 to 12 each a set of characters (see
    // ExtInpEdt.cpp); every other value no rules. A caller may set it without Init.
    qint16 inputMode() const { return Mode; }
    void setInputMode(qint16 mode) { Mode = mode; }
    // Maximum number of characters; 0 or less: no limit.
    qint16 lengthLimit() const { return maxcnt; }
    void setLengthLimit(qint16 limit) { maxcnt = limit; }

Q_SIGNALS:
    // Sent synchronously: the receiver has handled it before the field goes on.
    void notice2936(qint16 inpId, int code);

private:
    // Runs after every change of the text, by typing, pasting or a program. Each correction
    // replaces the text, which runs this again, nested, before the outer run goes on.
    void correctText();
    void sendNotice(int code);

    qint16 Mode = 0;
    qint16 maxcnt = 0;
    bool AktError = false;
    qint16 InpID = 0;
    QPointer<QObject> receiver_;
    QMetaObject::Connection receiverConnection_;
};

} // namespace vexo
