// The updater's one window, a view of the update session: it shows the installed and the
// available version, the offline panel with the manual download page, the download's progress and
// the session's messages, and forwards the user's clicks. The session does the work.
#pragma once

#include "updater/UpdateSession.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vexo {

class TOVWSVexoUpdateF : public QWidget {
    Q_OBJECT
public:
    // Shows the session as it stands and follows it; does not start it.
    explicit TOVWSVexoUpdateF(updater::UpdateSession& session, QWidget* parent = nullptr);

    void FormShow();
    void FormClose();
    void UpdateSeiteLbClick();
    void CloseBtClick();
    void UpdateBtClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showDownloadPage(const QString& address);
    void showState();
    void showGauge(const updater::UpdateSession::GaugeState& gauge);

    QLabel* InfoLb = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* PgmNameLb = nullptr;
    QLabel* ActVersLb = nullptr;
    QLabel* NewVersLb = nullptr;
    QLabel* SizeLb = nullptr;
    QProgressBar* Gauge = nullptr;
    QLabel* MsgPn = nullptr;
    QCheckBox* NoUpdateHintCB = nullptr;
    QPushButton* UpdateBt = nullptr;
    QPushButton* CloseBt = nullptr;
    QFrame* DownloadPn = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* UpdateSeiteLb = nullptr;

    updater::UpdateSession& session_;
    enum class Settings { Unsaved, Saving, Stored };
    Settings settings_ = Settings::Unsaved;
    bool inCloseEvent_ = false;
};

} // namespace vexo
