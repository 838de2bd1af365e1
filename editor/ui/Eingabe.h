// TEingabeF: the small modal dialog that asks for one value, a text under a prompt in a validated
// input field, or in list mode the choice of one entry of a list.
#pragma once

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

class TEingabeF : public QDialog {
    Q_OBJECT

public:
    // The request to show the dialog without being modal, kept from the window message it has
    // always been (WM_USER + 2002); EingAnf answers it.
    static constexpr int kShowRequest = 3026;
    // The most characters a short text holds.
    static constexpr int kShortTextLength = 64;

    explicit TEingabeF(QWidget* parent = nullptr);

    // Called after the caller has set InpStr, InpArt and InpAnz; empties InpBez and gives the
    // input field the mode and maximum length of the kind.
    void Init();

    // Short texts: at most 64 characters, each one Windows-1252 can hold ("?" for any other).
    // The caller assigns them plainly; Init, showing and OK store them in that form.
    static QString shortText(const QString& text);

    // Input kind: 10 to 40 edit with the field's notices in the status line, 90 and above list
    // mode, any other edit; 0 after a cancel.
    quint8 InpArt = 0;
    qint32 InpAnz = 0;   // maximum length for the kinds that take it from the caller
    qint32 InpWert = -1; // list mode: index of the chosen entry, -1 when none
    QString InpBez;      // the prompt (edit mode) or the window caption (list mode)
    QString InpStr;      // edit mode: the initial value, after OK the value entered
    QString ACaption;    // the window caption in edit mode

    QFrame* EingPnl = nullptr;
    QLabel* BezLb = nullptr;
    TExtInpEdt* EingFeld = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* OKBt = nullptr;
    QStatusBar* StatusBar = nullptr;
    QListWidget* UsrInpLBox = nullptr;

    bool listMode() const { return InpArt >= 90; }

public Q_SLOTS:
    void OKBtClick();
    void CancelBtnClick();
    void UsrInpLBoxClick();
    // Shows the dialog without being modal.
    void EingAnf();
    // The input field's notice: a code other than 0 shows "Ungültiges Zeichen", 0 clears it.
    void onNotice2936(qint16 inpId, int code);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void UsrInpLBoxKeyDown(QKeyEvent* event);
    int selectedEntry() const;
};

} // namespace vexo
