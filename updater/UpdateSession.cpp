// The update session: check, download, verification and hand-over, one step per finished request.
#include "updater/UpdateSession.h"

#include "platform/Desktop.h"
#include "shared/ResourceStrings.h"

#include <QDir>
#include <QFileInfo>

namespace vexo::updater {

namespace {

// handOver() looks for the programs to close by these window titles, so they have to match what
// the two programs show.
const QString kEditorTitle = QStringLiteral("Web-Server Vexo");
const QString kPcServerTitle = QStringLiteral("Lumbrix-Server");
// Joined to PgmDir without a separator, which is why the constructor asks for a folder that ends
// in one.
const QString kPcInstallationMarker = QStringLiteral("PCWEBServerVexo.exe");
const QString kUpdateFolder = QStringLiteral("_updatetemp");

} // namespace

// The store and the message boxes are held by reference and must outlive the session. One transfer
// object serves the page, the HEAD and the installer in turn, so its signals are connected once
// and step_ tells whose result has come in.
UpdateSession::UpdateSession(platform::SettingsStore& store, Messages& messages,
                             const QString& argument, const QString& programDir, QObject* parent)
    : QObject(parent)
    , store_(store)
    , messages_(messages)
    , commandLine_(parseCommandLine(argument))
    , PgmDir(programDir)
{
    // Never wait inside the store: a hung program holding it would freeze the window.
    store_.setLockWait(0);
    settings_ = ReadUpdaterSettings(store_);
    connect(&transfer_, &HttpTransfer::finished, this, &UpdateSession::transferFinished);
    connect(&transfer_, &HttpTransfer::progress, this, &UpdateSession::IdHTTPWork);
    handOverPause_.setSingleShot(true);
    // Passing message_ back leaves the text as it is, so the end of the pause reports a state
    // change and no new message.
    connect(&handOverPause_, &QTimer::timeout, this, [this] { setState(State::Finished, message_); });
    settingsRetry_.setSingleShot(true);
    connect(&settingsRetry_, &QTimer::timeout, this, &UpdateSession::tryToStoreSettings);
}

// The transfer is stopped before the file goes, because the download's sink writes through file_.
UpdateSession::~UpdateSession()
{
    transfer_.cancel();
    file_.reset();
}

// A box ticked earlier stays reachable in either mode, so that it can be unticked. Otherwise it
// takes both conditions: "a;2.2;200910" with a newer version on the page shows it, "m;2.2;200910"
// does not.
bool UpdateSession::offersHintBox() const
{
    return settings_.noUpdateHint || (offer_.newer && isAutomaticMode(commandLine_.mode));
}

// Reads the page text kept by pageArrived(); until a page is in, that text is empty and so is the
// value of every key.
QString UpdateSession::InfoValue(const QString& key) const
{
    return markerValue(ActInternetInfo, key);
}

// A missing key counts as success, so a machine without the editor causes neither a retry nor an
// error. The duration written is the page's or, when no page arrived, the one read at the start.
bool UpdateSession::saveSettings(bool noUpdateHint)
{
    return writeUpdaterSettings(store_, settings_.refreshDuration, noUpdateHint) != SettingsWrite::Failed;
}

// While a retry is pending a further call is ignored: the first call's tick and deadline stand.
// The first attempt runs inside this call, so settingsStored() can reach the caller before it
// returns.
void UpdateSession::storeSettings(bool noUpdateHint)
{
    if (settingsRetry_.isActive())
        return;
    settingsTick_ = noUpdateHint;
    settingsDeadline_.setRemainingTime(deadlines_.settingsLockMs);
    tryToStoreSettings();
}

void UpdateSession::tryToStoreSettings()
{
    // Tried again in short steps: a lock that its holder gives up is taken at once.
    constexpr int kRetryMs = 25;
    if (saveSettings(settingsTick_))
        return Q_EMIT settingsStored(true);
    // With the default 10000 ms and steps of 25 ms this gives at most about 400 further attempts.
    if (!settingsDeadline_.hasExpired())
        return settingsRetry_.start(kRetryMs);
    messages_.error(QString::fromUtf16(rs::UpdateSettingsNotSaved));
    Q_EMIT settingsStored(false);
}

// ---- The check ----------------------------------------------------------------------------

void UpdateSession::start()
{
    // No path leads back to Idle, so a session checks once; a new check needs a new session.
    if (state_ != State::Idle)
        return;
    const bool pcInstallation = QFileInfo(PgmDir + kPcInstallationMarker).isFile();
    checkAddress_ = updateRequestAddress(settings_.updateUrl, pcInstallation, settings_.updateQuery,
                                         commandLine_.version, commandLine_.release);
    // Checking is set before the request, because LoadUpdateInfo() may go offline at once and that
    // state must be the last one set.
    setState(State::Checking, QString::fromUtf16(rs::UpdateChecking));
    LoadUpdateInfo(checkAddress_);
}

// Shared by the page and the HEAD. The idle limit ends a silent connection after 15 s by default,
// the overall limit one that keeps sending a little after 20 s.
TransferLimits UpdateSession::pageLimits() const
{
    TransferLimits limits;
    limits.maxBytes = kPageLimit;
    limits.idleMs = deadlines_.idleMs;
    limits.overallMs = deadlines_.requestMs;
    limits.headMs = deadlines_.requestMs;
    return limits;
}

void UpdateSession::LoadUpdateInfo(const QUrl& address)
{
    // A build that names no update server, and settings that name none either.
    if (settings_.updateUrl.isEmpty())
        return goOffline(QString::fromUtf16(rs::UpdateOffline) + QStringLiteral(": ")
                         + QString::fromUtf16(rs::UpdateNoServer));
    if (!isAllowedAddress(address)) {
        // toDisplayString() leaves out a password that the address may contain.
        return goOffline(QString::fromUtf16(rs::UpdateOffline) + QStringLiteral(": ")
                         + rs::format(rs::DownloadInsecureAddress, {address.toDisplayString()}));
    }
    // The step is set before the request starts, since transferFinished() picks the handler by it.
    step_ = Step::Page;
    transfer_.get(address, pageLimits());
}

void UpdateSession::pageArrived(const TransferResult& result)
{
    using Outcome = TransferResult::Outcome;
    switch (result.outcome) {
    case Outcome::Ok:
        break;
    case Outcome::HttpError:
        // The offline state is set before the error message, so the window already offers the
        // manual download page when the message appears.
        goOffline(QString::fromUtf16(rs::UpdateOffline));
        messages_.error(rs::format(rs::UpdatePageNotFound, {checkAddress_.toString()}));
        return;
    case Outcome::TlsFailed:
        return goOffline(rs::format(rs::UpdateTlsFailed, {result.tlsErrors}));
    case Outcome::Refused:
    case Outcome::Failed:
        // A plain connection failure needs no reason beside the offline message.
        if (result.reason == QString::fromUtf16(rs::DownloadNoConnection))
            return goOffline(QString::fromUtf16(rs::UpdateOffline));
        return goOffline(QString::fromUtf16(rs::UpdateOffline) + QStringLiteral(": ") + result.reason);
    }

    // Has to come first: each InfoValue() below searches this text.
    ActInternetInfo = decodePage(result.body, result.contentType);
    offer_.info = InfoValue(QStringLiteral("INFO"));
    offer_.programName = InfoValue(QStringLiteral("PGMNAME"));
    offer_.installedVersion = versionText(commandLine_.version, commandLine_.release);
    offer_.availableVersion = InfoValue(QStringLiteral("VERSION"));
    offer_.shownSize = InfoValue(QStringLiteral("SHOWSIZE"));
    // Both sides have the form "version / release". "2.3 / 200101" is newer than "2.2 / 200910",
    // because "3" against "2" decides before the release is reached.
    offer_.newer = isNewerVersion(offer_.availableVersion, offer_.installedVersion);
    // 0 when the marker is missing or no whole number; the bar then stays empty and the download
    // gets the bound for an unsized installer.
    Size = sizeValue(InfoValue(QStringLiteral("SIZE")));
    UpdateLink = InfoValue(QStringLiteral("ULINK"));
    offeredFiles_ = InfoValue(QStringLiteral("UFILE"));
    digests_ = InfoValue(QStringLiteral("SHA256"));
    // Empty when the page has none, so that the stored value is kept on close.
    settings_.refreshDuration = InfoValue(QStringLiteral("RDUR"));
    // Comes last, because whoever receives stateChanged reads offer() at once. Ready is reached
    // without a newer version too, so the update can be started in that case as well.
    setState(State::Ready, QString::fromUtf16(offer_.newer ? rs::UpdateNewVersion : rs::UpdateNoNewVersion));
}

void UpdateSession::goOffline(const QString& message)
{
    setState(State::Offline, message);
}

// ---- Download and hand-over ---------------------------------------------------------------

void UpdateSession::startUpdate()
{
    // A failed download returns to Ready, so another attempt starts here again from the values of
    // the same page.
    if (state_ != State::Ready)
        return;
    // Every check that can refuse the update comes first: a refused update changes nothing.
    const InstallerChoice installer = chooseInstaller(offeredFiles_, digests_, settings_.pcMode);
    UpdateFile = installer.name;
    digest_ = installer.digest;
    downloadAddress_ = downloadAddress(UpdateLink, UpdateFile);
    // The first problem found is the one reported: name, then address, then digest. Each later
    // check runs only while no problem is known.
    QString problem = installerNameProblem(UpdateFile);
    if (problem.isEmpty() && !isAllowedAddress(downloadAddress_))
        problem = rs::format(rs::DownloadInsecureAddress, {downloadAddress_.toDisplayString()});
    if (problem.isEmpty() && !isSha256Digest(digest_))
        problem = rs::format(rs::DownloadNoDigest, {UpdateFile});
    if (!problem.isEmpty()) {
        // Forgets the folder of an earlier attempt, so that discardDownload(), reached through
        // failDownload(), leaves the disk alone.
        TempDir.clear();
        return failDownload(problem);
    }

    const Messages::Answer answer =
        messages_.ask(QString::fromUtf16(rs::UpdateCloseAll), Messages::Buttons::OkCancel);
    // The state is looked at again after the question, because a cancel() that came while it was
    // open must not be followed by a download.
    if (answer == Messages::Answer::Cancel || answer == Messages::Answer::No || state_ != State::Ready)
        return;
    DownloadUpdate();
}

void UpdateSession::DownloadUpdate()
{
    const QString folder = PgmDir + kUpdateFolder;
    if (!platform::makeFolder(folder)) {
        // The state is still Ready and nothing has been created, so there is nothing to discard
        // and the user can try again.
        messages_.error(QString::fromUtf16(rs::UpdateNoRights));
        return;
    }
    // Set once the folder exists; from here on discardDownload() removes it when it is empty.
    TempDir = folder;
    target_ = QDir(TempDir).filePath(UpdateFile);
    // An installer left from an earlier attempt must not pass for this one.
    if (!platform::removeFile(target_))
        return failDownload(rs::format(rs::DownloadCannotWrite, {QDir::toNativeSeparators(target_)}));

    const GaugeRange range = gaugeRange(Size);
    setGauge({true, range.minimum, range.maximum, range.minimum});
    setState(State::Downloading, message_);
    // The HEAD goes out before a file is opened, so an address that does not answer properly fails
    // without any data having been written.
    step_ = Step::Probe;
    transfer_.head(downloadAddress_, pageLimits());
}

void UpdateSession::probeAnswered(const TransferResult& result)
{
    if (!result.ok())
        return failDownload(result.reason);
    const QString unwritable = rs::format(rs::DownloadCannotWrite, {QDir::toNativeSeparators(target_)});
    file_ = std::make_unique<platform::StagedFile>(target_);
    if (!file_->open())
        return failDownload(unwritable);

    TransferLimits limits;
    // The body has no overall limit, so a large installer may take long on a slow line. It is
    // bounded by this byte count, by the idle time and by the minimum progress below.
    limits.maxBytes = downloadLimit(Size, deadlines_.unsizedBytes);
    if (Size <= 0)
        limits.tooLarge = rs::format(rs::DownloadTooLargeWithoutSize, {megabytesText(limits.maxBytes)});
    limits.idleMs = deadlines_.idleMs;
    // The installer's body may take its time; its head may not.
    limits.headMs = deadlines_.requestMs;
    // Catches a trickle that the idle limit would let pass: by default fewer than 30720 bytes in
    // 30 s end the download.
    limits.progressWindowMs = deadlines_.progressWindowMs;
    limits.minimumBytes = deadlines_.minimumBytes;
    step_ = Step::Body;
    // The sink returns an empty text for a piece that was written and the reason for one that was
    // not. It uses file_, which must stay in place while the transfer runs.
    transfer_.getInto(downloadAddress_, limits, [this, unwritable](const QByteArray& bytes) {
        return file_->write(bytes) ? QString() : unwritable;
    });
}

void UpdateSession::installerArrived(const TransferResult& result)
{
    if (!result.ok())
        return failDownload(result.reason);
    // Compared before commit(), so an installer with the wrong digest fails while it is still
    // staged and is neither put in place nor started.
    if (!digestMatches(result.sha256, digest_))
        return failDownload(rs::format(rs::DownloadDigestMismatch, {UpdateFile}));
    if (!file_->commit())
        return failDownload(rs::format(rs::DownloadCannotWrite, {QDir::toNativeSeparators(target_)}));
    handOver();
}

void UpdateSession::handOver()
{
    // The staged file is let go before the installer is started from target_.
    file_.reset();
    // Only a whole, verified installer is worth closing the editor and the web server for. They
    // are asked, not waited for.
    // The editor marks unsaved changes in its title with "*".
    for (const QString& title : {kEditorTitle, kEditorTitle + u'*', kPcServerTitle}) {
        // A program that is not running has no such window and is passed over.
        if (const platform::WindowId window = platform::desktop().findTopLevelWindow(title))
            platform::desktop().postCloseRequest(window);
    }
    platform::desktop().openFile(target_, TempDir);
    // Fills the bar whatever the count reached; with a SIZE of 0 it has stood at its start until
    // now.
    setGauge({true, gauge_.minimum, gauge_.maximum, gauge_.maximum});
    setState(State::HandedOver, QString::fromUtf16(rs::DownloadDone));
    Q_EMIT installerStarted(target_);
    handOverPause_.start(deadlines_.handOverPauseMs);
}

// Connected to every transfer, so the state check keeps the page's bytes out of the bar. With a
// SIZE of 1000, 1500 bytes received show as 1000.
void UpdateSession::IdHTTPWork(qint64 byteCount)
{
    // Against SIZE, not the bar's maximum: without a SIZE the bar must not advance.
    if (state_ == State::Downloading)
        setGauge({true, gauge_.minimum, gauge_.maximum, progressPosition(byteCount, Size)});
}

void UpdateSession::failDownload(const QString& reason)
{
    discardDownload();
    // A bar at its end would tell of a download that did not succeed.
    setGauge(emptyGauge());
    // Ready is set before the error message, so the window allows another attempt. The message
    // line carries the reason, the error box the general text.
    setState(State::Ready, reason.isEmpty() ? QString::fromUtf16(rs::DownloadFailed)
                                            : rs::format(rs::DownloadFailedBecause, {reason}));
    messages_.error(QString::fromUtf16(rs::DownloadFailed));
}

// Clearing the step makes transferFinished() drop a late result. The file goes before the folder,
// because the folder is removed only when it is empty.
void UpdateSession::discardDownload()
{
    transfer_.cancel();
    step_ = Step::None;
    file_.reset();
    if (!TempDir.isEmpty())
        platform::removeEmptyFolder(TempDir);
}

// May be called in any state and more than once: the window calls it on each close event, and
// Finished and Cancelled are left as they are.
void UpdateSession::cancel()
{
    switch (state_) {
    case State::Finished:
    case State::Cancelled:
        return;
    case State::HandedOver:
        // The installer runs already; only the pause is cut short.
        handOverPause_.stop();
        return setState(State::Finished, message_);
    case State::Downloading:
        discardDownload();
        setGauge(emptyGauge());
        break;
    case State::Idle:
    case State::Checking:
    case State::Offline:
    case State::Ready:
        // No installer file is open in these states, so stopping the request is enough.
        transfer_.cancel();
        step_ = Step::None;
        break;
    }
    setState(State::Cancelled, message_);
}

// ---- Plumbing -----------------------------------------------------------------------------

void UpdateSession::transferFinished(const TransferResult& result)
{
    // Cleared before the handler runs, because the handler may start the next request:
    // probeAnswered() sets Step::Body, and clearing it afterwards would lose that result.
    const Step step = std::exchange(step_, Step::None);
    switch (step) {
    case Step::Page:
        return pageArrived(result);
    case Step::Probe:
        return probeAnswered(result);
    case Step::Body:
        return installerArrived(result);
    case Step::None:
        return;
    }
}

// Signals go out for real changes only, the message first. A receiver of messageChanged may
// therefore still see the old state, while a receiver of stateChanged sees both new.
void UpdateSession::setState(State state, const QString& message)
{
    if (message != message_) {
        message_ = message;
        Q_EMIT messageChanged(message_);
    }
    if (state != state_) {
        state_ = state;
        Q_EMIT stateChanged(state_);
    }
}

UpdateSession::GaugeState UpdateSession::emptyGauge() const
{
    return {false, gauge_.minimum, gauge_.maximum, gauge_.minimum};
}

void UpdateSession::setGauge(const GaugeState& gauge)
{
    // Progress that leaves the bar where it is, such as bytes beyond SIZE, causes no signal.
    if (gauge == gauge_)
        return;
    gauge_ = gauge;
    Q_EMIT gaugeChanged(gauge_);
}

} // namespace vexo::updater
