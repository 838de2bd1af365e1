// The updater's one window: shows the installed and the available version, offers the manual
// download page when the update script cannot be reached, downloads the installer, checks it and
// hands over to it.
#pragma once

#include "platform/SettingsStore.h"
#include "updater/HttpTransfer.h"
#include "updater/UpdateLogic.h"

#include <QUrl>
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
    // Milliseconds without a moving byte before a request is given up.
    static constexpr int kRequestTimeoutMs = 15000;
    // How long the finished download stays on screen before the window closes.
    static constexpr int kHandOverPauseMs = 500;

    // argument: the command line's one argument; programDir: the updater's folder with a
    // trailing separator. Checks for an update before it returns (FormCreate).
    TOVWSVexoUpdateF(platform::SettingsStore& store, const QString& argument,
                     const QString& programDir, QWidget* parent = nullptr);

    void FormCreate();
    void ReadUpdaterSettings();
    bool LoadUpdateInfo(const QUrl& address);
    QString InfoValue(const QString& key) const;
    void FormShow();
    void FormClose();
    void UpdateSeiteLbClick();
    void CloseBtClick();
    void UpdateBtClick();
    void DownloadUpdate();
    void IdHTTPWork(qint64 byteCount);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // While a request runs the window paints but takes no input and does not close.
    void setBusy(bool busy);
    // HEAD, GET into the target and the digest check; why it failed, or empty.
    QString fetchInstaller(const QUrl& address, const QString& target, const QString& digest);
    void failDownload(const QString& reason);
    void pause(int milliseconds);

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

    QString Mode;
    QString ActInternetInfo;
    QString TempDir;
    QString PgmDir;
    QString UpdateLink;
    QString UpdateFile;
    QString RefreshDuration;
    bool Loading = false;
    bool PCMode = false;
    qint32 Size = 0;

    platform::SettingsStore& store_;
    QString argument_;
    updater::HttpTransfer IdHTTP;
    updater::UpdaterSettings settings_;
    QString offeredFiles_;  // the UFILE marker; UpdateFile becomes the chosen installer
    QString digests_;       // the SHA256 marker
    QString checkProblem_;  // why the update page was not asked for or not taken
    bool offline_ = false;
    bool busy_ = false;
};

} // namespace vexo
