// Everything the updater does between its start and its end, without a window: the check for a
// newer version, the download of the installer with its checks, and the hand-over to it. Every
// step runs on signals, so the window that shows the session stays live, and cancel() ends the
// session at any moment without leaving a file behind.
#pragma once

#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "shared/Messages.h"
#include "updater/HttpTransfer.h"
#include "updater/UpdateLogic.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace vexo::updater {

class UpdateSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,        // created; the settings are read, nothing is asked yet
        Checking,    // the update information page is on its way
        Offline,     // the check failed; the manual download page is what is left
        Ready,       // the page is in; an update can be started (again, after a failed one)
        Downloading, // the installer is on its way
        HandedOver,  // the installer has been started; Finished follows after a short pause
        Finished,    // done: the window closes
        Cancelled,   // stopped by the user; nothing is left of an unfinished download
    };
    Q_ENUM(State)

    // How long the requests may take; tests shorten them.
    struct Deadlines {
        int idleMs = 15000;               // without a byte moving, any request
        int requestMs = 20000;            // the whole update information page, the whole HEAD
        int progressWindowMs = 30000;     // the installer brings at least minimumBytes in each
        qint64 minimumBytes = 30 * 1024;  // such stretch (1 KiB/s)
        int handOverPauseMs = 500;        // the finished download stays on screen
        qint64 unsizedBytes = kUnsizedDownloadLimit; // the installer when the page gives no SIZE
        int settingsLockMs = 10000;       // another program holding the settings store, on close
    };

    // The update information page as the window shows it.
    struct Offer {
        QString info;             // INFO
        QString programName;      // PGMNAME
        QString installedVersion; // "version / release" of the command line
        QString availableVersion; // VERSION
        QString shownSize;        // SHOWSIZE
        bool newer = false;
    };

    struct GaugeState {
        bool visible = false;
        int minimum = 0;
        int maximum = 0;
        int value = 0;
        friend bool operator==(const GaugeState&, const GaugeState&) = default;
    };

    // argument: the command line's one argument; programDir: the updater's folder with a trailing
    // separator. Reads the settings (ReadUpdaterSettings); start() begins the check.
    UpdateSession(platform::SettingsStore& store, Messages& messages, const QString& argument,
                  const QString& programDir, QObject* parent = nullptr);
    ~UpdateSession() override;

    void setDeadlines(const Deadlines& deadlines) { deadlines_ = deadlines; }
    // Certificate authorities trusted beside the system's (tests with their own authority).
    void trustAlso(const QList<QSslCertificate>& authorities) { transfer_.trustAlso(authorities); }

    // Asks the update script for the update information page (LoadUpdateInfo).
    void start();
    // "Update starten" (UpdateBtClick): every check that can refuse the update, the question,
    // then the download (DownloadUpdate). Nothing else is asked to close before the installer is
    // whole and verified.
    void startUpdate();
    // Stops whatever runs; an unfinished installer and an update folder left empty are removed.
    void cancel();
    // Writes RDUR and NOUPDATE back (FormClose), once: true when they are written or there is no
    // key to write them into.
    bool saveSettings(bool noUpdateHint);
    // The same, waiting for another program that holds the settings store from the event loop,
    // so that the window stays live, up to Deadlines::settingsLockMs; then says that the settings
    // could not be stored. settingsStored() follows, at once when the store is free.
    void storeSettings(bool noUpdateHint);

    State state() const { return state_; }
    QString message() const { return message_; }
    const Offer& offer() const { return offer_; }
    const GaugeState& gaugeState() const { return gauge_; }
    const UpdaterSettings& settings() const { return settings_; }
    // The check box "Automatische Meldungen ... nicht anzeigen" belongs on screen: ticked in the
    // settings, or a newer version found by an automatic check.
    bool offersHintBox() const;
    // The value of one marker of the update information page.
    QString InfoValue(const QString& key) const;

Q_SIGNALS:
    void stateChanged(vexo::updater::UpdateSession::State state);
    void messageChanged(const QString& text);
    void gaugeChanged(const vexo::updater::UpdateSession::GaugeState& gauge);
    // The installer has been handed to the desktop to start.
    void installerStarted(const QString& path);
    void settingsStored(bool ok);

private:
    enum class Step { None, Page, Probe, Body };

    void LoadUpdateInfo(const QUrl& address);
    void DownloadUpdate();
    void IdHTTPWork(qint64 byteCount);

    void transferFinished(const TransferResult& result);
    void pageArrived(const TransferResult& result);
    void probeAnswered(const TransferResult& result);
    void installerArrived(const TransferResult& result);
    void goOffline(const QString& message);
    void tryToStoreSettings();
    void handOver();
    void failDownload(const QString& reason);
    // Drops an unfinished installer and an update folder left empty.
    void discardDownload();
    void setState(State state, const QString& message);
    void setGauge(const GaugeState& gauge);
    // Hidden and back at its start, its range kept (an empty range would make it a busy bar).
    GaugeState emptyGauge() const;
    TransferLimits pageLimits() const;

    platform::SettingsStore& store_;
    Messages& messages_;
    CommandLine commandLine_;
    QString PgmDir;
    UpdaterSettings settings_;
    Deadlines deadlines_;
    HttpTransfer transfer_;
    QTimer handOverPause_;
    QTimer settingsRetry_;
    QDeadlineTimer settingsDeadline_;
    bool settingsTick_ = false;

    State state_ = State::Idle;
    Step step_ = Step::None;
    QString message_;
    Offer offer_;
    GaugeState gauge_;

    // From the update information page.
    QUrl checkAddress_;
    QString ActInternetInfo;
    QString UpdateLink;
    QString offeredFiles_; // UFILE
    QString digests_;      // SHA256
    qint32 Size = 0;

    // The download under way.
    QString TempDir;
    QString UpdateFile; // the chosen installer's name
    QString digest_;
    QUrl downloadAddress_;
    QString target_;
    std::unique_ptr<platform::StagedFile> file_;
};

} // namespace vexo::updater
