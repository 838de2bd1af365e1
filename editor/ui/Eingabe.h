// TEingabeF: the small modal dialog that asks for one value, a text under a prompt in a validated
// input field, or in list mode the choice of one entry of a list.
#pragma once

#include "editor/ui/InputKinds.h"

#include <QDialog>
#include <QString>

class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace vexo {

class TExtInpEdt;

// What a caller asks: the kind of input, the length limit, the initial value, the caption and
// the prompt. Short texts are cut when the dialog stores them.
struct InputRequest {
    InputKind InpArt = InputKind::Cancelled;
    qint32 InpAnz = 0;  // maximum length for the kinds that take it from the caller
    QString InpStr;     // edit mode: the initial value
    QString ACaption;   // the window caption in edit mode
    QString InpBez;     // the prompt (edit mode) or the window caption (list mode)
};

// What the dialog gives back when it closes.
struct InputAnswer {
    InputKind InpArt = InputKind::Cancelled; // the kind asked, Cancelled after a cancel
    QString InpStr;      // edit mode: after OK the value entered, else the initial value
    qint32 InpWert = -1; // list mode: index of the chosen entry, -1 when none
};

class TEingabeF : public QDialog {
    Q_OBJECT

public:
    // The request to show the dialog without being modal: the number of the window message
    // (WM_USER + 2002) that callers send; EingAnf answers it.
    static constexpr int kShowRequest = 3026;
    // The most characters a short text holds.
    static constexpr int kShortTextLength = 64;

    explicit TEingabeF(QWidget* parent = nullptr);

    // The caller's sequence: value, kind and length, Init, then caption and prompt. In list
    // mode the caller fills UsrInpLBox afterwards.
    void setRequest(const InputRequest& request);
    InputRequest request() const { return {InpArt, InpAnz, InpStr, ACaption, InpBez}; }
    InputAnswer answer() const { return {InpArt, InpStr, InpWert}; }

    // Short texts: at most 64 characters, each one Windows-1252 can hold ("?" for any other).
    // The caller assigns them plainly; Init, showing and OK store them in that form.
    static QString shortText(const QString& text);

    QFrame* EingPnl = nullptr;
    QLabel* BezLb = nullptr;
    TExtInpEdt* EingFeld = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* OKBt = nullptr;
    QStatusBar* StatusBar = nullptr;
    QListWidget* UsrInpLBox = nullptr;

    bool listMode() const { return isListKind(InpArt); }

public Q_SLOTS:
    void OKBtClick();
    void CancelBtnClick();
    void UsrInpLBoxClick();
    // Shows the dialog without being modal.
    void EingAnf();
    // The input field's notice: any code but Clear shows "Ungültiges Zeichen", Clear empties it.
    void onInputNotice(qint16 inpId, vexo::InputNotice code);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties InpBez and gives the input field the mode and maximum length of the kind; the
    // fields keep their values between uses, the receiver of the notices among them.
    void Init();
    void FormShow();
    void UsrInpLBoxKeyDown(QKeyEvent* event);
    int selectedEntry() const;

    InputKind InpArt = InputKind::Cancelled;
    qint32 InpAnz = 0;
    qint32 InpWert = -1;
    QString InpBez;
    QString InpStr;
    QString ACaption;
};

} // namespace vexo
