// The updater's window: check at creation, comparison at the first show, download and hand-over
// on "Update starten", write-back of the settings on close.
#include "updater/UpdateWindow.h"

#include "platform/Desktop.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vexo {

using updater::TransferResult;

namespace {

const QString kEditorTitle = QStringLiteral("Web-Server Vexo");
const QString kPcServerTitle = QStringLiteral("Lumbrix-Server");
const QString kPcInstallationMarker = QStringLiteral("PCWEBServerVexo.exe");
const QString kUpdateFolder = QStringLiteral("_updatetemp");

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The columns of the headings and of the panel below them share these widths.
constexpr int kColumnStretch[] = {3, 2, 2, 1};

void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

TOVWSVexoUpdateF::TOVWSVexoUpdateF(platform::SettingsStore& store, const QString& argument,
                                   const QString& programDir, QWidget* parent)
    : QWidget(parent)
    , PgmDir(programDir)
    , store_(store)
    , argument_(argument)
{
    setObjectName(QStringLiteral("TOVWSVexoUpdateF"));
    createControls();
    connect(&IdHTTP, &updater::HttpTransfer::progress, this, &TOVWSVexoUpdateF::IdHTTPWork);
    FormCreate();
}

void TOVWSVexoUpdateF::createControls()
{
    setWindowTitle(QStringLiteral("Update WEB-Server Vexo"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(478, 195);

    InfoLb = makeLabel(this, "InfoLb", QString());
    QFont bold = InfoLb->font();
    bold.setBold(true);
    InfoLb->setFont(bold);
    InfoLb->setWordWrap(true);
    QPalette red = InfoLb->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    InfoLb->setPalette(red);

    // Headings and panel in one grid cell pair; the offline panel lies over both.
    auto* middle = new QWidget(this);
    auto* grid = new QGridLayout(middle);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    Label1 = makeLabel(middle, "Label1", QStringLiteral("aktuelle Version"));
    Label2 = makeLabel(middle, "Label2", QStringLiteral("verfügbare Version"));
    Label5 = makeLabel(middle, "Label5", QStringLiteral("Grössse "));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Label5, 0, 3);

    Panel1 = new QFrame(middle);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(grid->horizontalSpacing());
    PgmNameLb = makeLabel(Panel1, "PgmNameLb", QStringLiteral("VersionLb"));
    PgmNameLb->setAlignment(Qt::AlignCenter);
    ActVersLb = makeLabel(Panel1, "ActVersLb", QStringLiteral("..."));
    NewVersLb = makeLabel(Panel1, "NewVersLb", QStringLiteral("..."));
    SizeLb = makeLabel(Panel1, "SizeLb", QStringLiteral("..."));
    SizeLb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* const cells[] = {PgmNameLb, ActVersLb, NewVersLb, SizeLb};
    for (int c = 0; c < 4; ++c) {
        QLabel* cell = cells[c];
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(cell, kColumnStretch[c]);
        grid->setColumnStretch(c, kColumnStretch[c]);
    }
    for (QLabel* heading : {Label1, Label2, Label5})
        heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(Panel1, 1, 0, 1, 4);

    DownloadPn = new QFrame(middle);
    DownloadPn->setObjectName(QStringLiteral("DownloadPn"));
    DownloadPn->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    DownloadPn->setAutoFillBackground(true);
    auto* offline = new QVBoxLayout(DownloadPn);
    offline->setContentsMargins(6, 4, 6, 4);
    Label6 = makeLabel(DownloadPn, "Label6",
        QStringLiteral("Da keine Verbindung zum Internet besteht, ist ein automatischer Update "
                       "nicht mögllich. Auf folgender Internetseite finden Sie Downloaddateien zum "
                       "manuellen Update: "));
    Label6->setWordWrap(true);
    UpdateSeiteLb = makeLabel(DownloadPn, "UpdateSeiteLb", QString());
    QFont link = UpdateSeiteLb->font();
    link.setUnderline(true);
    UpdateSeiteLb->setFont(link);
    QPalette blue = UpdateSeiteLb->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    UpdateSeiteLb->setPalette(blue);
    UpdateSeiteLb->setCursor(Qt::PointingHandCursor);
    UpdateSeiteLb->installEventFilter(this);
    offline->addWidget(Label6);
    offline->addWidget(UpdateSeiteLb);
    grid->addWidget(DownloadPn, 0, 0, 2, 4);
    keepPlaceWhenHidden(DownloadPn);
    DownloadPn->hide();

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    QPalette gaugeColours = Gauge->palette();
    gaugeColours.setColor(QPalette::Highlight, Qt::blue);
    Gauge->setPalette(gaugeColours);
    keepPlaceWhenHidden(Gauge);
    Gauge->hide();

    MsgPn = makeLabel(this, "MsgPn", QStringLiteral("..."));
    MsgPn->setAlignment(Qt::AlignCenter);
    MsgPn->setWordWrap(true);

    NoUpdateHintCB = new QCheckBox(
        QStringLiteral("Automatische Meldungen über neue Versionen nicht anzeigen"), this);
    NoUpdateHintCB->setObjectName(QStringLiteral("NoUpdateHintCB"));
    keepPlaceWhenHidden(NoUpdateHintCB);
    NoUpdateHintCB->hide();

    UpdateBt = new QPushButton(QStringLiteral("Update starten"), this);
    UpdateBt->setObjectName(QStringLiteral("UpdateBt"));
    CloseBt = new QPushButton(QStringLiteral("Abbrechen"), this);
    CloseBt->setObjectName(QStringLiteral("CloseBt"));
    connect(UpdateBt, &QPushButton::clicked, this, &TOVWSVexoUpdateF::UpdateBtClick);
    connect(CloseBt, &QPushButton::clicked, this, &TOVWSVexoUpdateF::CloseBtClick);
    // The cancel button answers Escape, as a dialog's would.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TOVWSVexoUpdateF::CloseBtClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UpdateBt);
    buttons->addStretch(1);
    buttons->addWidget(CloseBt);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(InfoLb);
    layout->addWidget(middle);
    layout->addWidget(Gauge);
    layout->addWidget(MsgPn);
    layout->addWidget(NoUpdateHintCB);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TOVWSVexoUpdateF::FormCreate()
{
    const updater::CommandLine commandLine = updater::parseCommandLine(argument_);
    Mode = commandLine.mode;
    ReadUpdaterSettings();
    UpdateSeiteLb->setText(settings_.downloadPage);

    const bool pcInstallation = QFileInfo(PgmDir + kPcInstallationMarker).isFile();
    const QUrl address = updater::updateRequestAddress(settings_.updateUrl, pcInstallation,
        settings_.updateQuery, commandLine.version, commandLine.release);
    if (!LoadUpdateInfo(address)) {
        offline_ = true;
        UpdateBt->setEnabled(false);
        DownloadPn->show();
        MsgPn->setText(checkProblem_.isEmpty()
                           ? QString::fromUtf16(rs::UpdateOffline)
                           : QString::fromUtf16(rs::UpdateOffline) + QStringLiteral(": ") + checkProblem_);
        return;
    }
    InfoLb->setText(InfoValue(QStringLiteral("INFO")));
    PgmNameLb->setText(InfoValue(QStringLiteral("PGMNAME")));
    ActVersLb->setText(updater::versionText(commandLine.version, commandLine.release));
    NewVersLb->setText(InfoValue(QStringLiteral("VERSION")));
    SizeLb->setText(InfoValue(QStringLiteral("SHOWSIZE")));
    Size = updater::sizeValue(InfoValue(QStringLiteral("SIZE")));
    UpdateLink = InfoValue(QStringLiteral("ULINK"));
    UpdateFile = InfoValue(QStringLiteral("UFILE"));
    offeredFiles_ = UpdateFile;
    // Empty when the page has none, so that the stored value is kept on close.
    RefreshDuration = InfoValue(QStringLiteral("RDUR"));
    digests_ = InfoValue(QStringLiteral("SHA256"));
}

void TOVWSVexoUpdateF::ReadUpdaterSettings()
{
    settings_ = updater::readUpdaterSettings(store_);
    RefreshDuration = settings_.refreshDuration;
    PCMode = settings_.pcMode;
    NoUpdateHintCB->setChecked(settings_.noUpdateHint);
}

bool TOVWSVexoUpdateF::LoadUpdateInfo(const QUrl& address)
{
    checkProblem_.clear();
    if (!updater::isAllowedAddress(address)) {
        checkProblem_ = rs::format(rs::DownloadInsecureAddress, {address.toDisplayString()});
        return false;
    }
    setBusy(true);
    IdHTTP.setTimeout(kRequestTimeoutMs);
    const TransferResult result = IdHTTP.get(address, updater::kPageLimit);
    setBusy(false);
    switch (result.outcome) {
    case TransferResult::Outcome::Ok:
        ActInternetInfo = updater::decodePage(result.body, result.contentType);
        return true;
    case TransferResult::Outcome::HttpError:
        uiMessages().error(rs::format(rs::UpdatePageNotFound, {address.toString()}));
        return false;
    case TransferResult::Outcome::Refused:
        checkProblem_ = result.reason;
        return false;
    case TransferResult::Outcome::Failed:
        return false;
    }
    return false;
}

QString TOVWSVexoUpdateF::InfoValue(const QString& key) const
{
    return updater::markerValue(ActInternetInfo, key);
}

void TOVWSVexoUpdateF::FormShow()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // Without the page there is nothing to compare; the message line says why.
    if (!offline_) {
        if (updater::isNewerVersion(NewVersLb->text(), ActVersLb->text())) {
            MsgPn->setText(QString::fromUtf16(rs::UpdateNewVersion));
            if (updater::isAutomaticMode(Mode))
                NoUpdateHintCB->show();
        } else {
            MsgPn->setText(QString::fromUtf16(rs::UpdateNoNewVersion));
        }
    }
    if (NoUpdateHintCB->isChecked())
        NoUpdateHintCB->show();
}

void TOVWSVexoUpdateF::FormClose()
{
    updater::writeUpdaterSettings(store_, RefreshDuration, NoUpdateHintCB->isChecked());
}

void TOVWSVexoUpdateF::UpdateSeiteLbClick()
{
    const QUrl page(settings_.downloadPage);
    const QString scheme = page.scheme().toLower();
    if (page.isValid() && (scheme == u"https" || scheme == u"http"))
        platform::desktop().openUrl(settings_.downloadPage);
}

void TOVWSVexoUpdateF::CloseBtClick()
{
    close();
}

void TOVWSVexoUpdateF::UpdateBtClick()
{
    if (busy_)
        return;
    const Messages::Answer answer =
        uiMessages().ask(QString::fromUtf16(rs::UpdateCloseAll), Messages::Buttons::OkCancel);
    if (answer == Messages::Answer::Cancel || answer == Messages::Answer::No)
        return;
    for (const QString& title : {kEditorTitle, kPcServerTitle}) {
        if (const platform::WindowId window = platform::desktop().findTopLevelWindow(title))
            platform::desktop().postCloseRequest(window);
    }
    DownloadUpdate();
}

void TOVWSVexoUpdateF::DownloadUpdate()
{
    const QString folder = PgmDir + kUpdateFolder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        uiMessages().error(QString::fromUtf16(rs::UpdateNoRights));
        return;
    }
    TempDir = folder;

    const updater::InstallerChoice installer = updater::chooseInstaller(offeredFiles_, digests_, PCMode);
    UpdateFile = installer.name;
    const QUrl address = updater::downloadAddress(UpdateLink, UpdateFile);
    QString problem = updater::installerNameProblem(UpdateFile);
    if (problem.isEmpty() && !updater::isAllowedAddress(address))
        problem = rs::format(rs::DownloadInsecureAddress, {address.toDisplayString()});
    if (problem.isEmpty() && !updater::isSha256Digest(installer.digest))
        problem = rs::format(rs::DownloadNoDigest, {UpdateFile});
    if (!problem.isEmpty())
        return failDownload(problem);

    const QString target = QDir(TempDir).filePath(UpdateFile);
    if (QFileInfo::exists(target))
        QFile::remove(target);

    const updater::GaugeRange range = updater::gaugeRange(Size);
    Gauge->setRange(range.minimum, range.maximum);
    Gauge->setValue(range.minimum);
    Gauge->show();
    Gauge->repaint();

    setBusy(true);
    Loading = true;
    const QString failure = fetchInstaller(address, target, installer.digest);
    if (!failure.isEmpty())
        return failDownload(failure);
    Loading = false;

    platform::desktop().openFile(target, TempDir);
    MsgPn->setText(QString::fromUtf16(rs::DownloadDone));
    MsgPn->show();
    Gauge->setValue(Gauge->maximum());
    pause(kHandOverPauseMs);
    setBusy(false);
    close();
}

QString TOVWSVexoUpdateF::fetchInstaller(const QUrl& address, const QString& target,
                                         const QString& digest)
{
    IdHTTP.setTimeout(kRequestTimeoutMs);
    const TransferResult probe = IdHTTP.head(address);
    if (!probe.ok())
        return probe.reason;
    // The installer appears under its name only once it is whole and its digest matches; the
    // temporary file of any other outcome goes with the QSaveFile.
    QSaveFile file(target);
    const QString unwritable = rs::format(rs::DownloadCannotWrite, {QDir::toNativeSeparators(target)});
    if (!file.open(QIODevice::WriteOnly))
        return unwritable;
    const TransferResult body = IdHTTP.getToFile(address, file, updater::downloadLimit(Size));
    if (!body.ok())
        return body.reason;
    if (!updater::digestMatches(body.sha256, digest))
        return rs::format(rs::DownloadDigestMismatch, {UpdateFile});
    return file.commit() ? QString() : unwritable;
}

void TOVWSVexoUpdateF::IdHTTPWork(qint64 byteCount)
{
    // Against SIZE, not the bar's maximum: without a SIZE the bar must not advance.
    if (Loading)
        Gauge->setValue(updater::progressPosition(byteCount, Size));
}

void TOVWSVexoUpdateF::failDownload(const QString& reason)
{
    Loading = false;
    setBusy(false);
    // A half or refused installer is gone already; an update folder left empty goes too.
    if (!TempDir.isEmpty())
        QDir().rmdir(TempDir);
    MsgPn->setText(reason.isEmpty() ? QString::fromUtf16(rs::DownloadFailed)
                                    : rs::format(rs::DownloadFailedBecause, {reason}));
    MsgPn->show();
    uiMessages().error(QString::fromUtf16(rs::DownloadFailed));
}

void TOVWSVexoUpdateF::setBusy(bool busy)
{
    busy_ = busy;
    for (QWidget* control : {static_cast<QWidget*>(UpdateBt), static_cast<QWidget*>(CloseBt),
                             static_cast<QWidget*>(NoUpdateHintCB), static_cast<QWidget*>(UpdateSeiteLb)})
        control->setEnabled(!busy && (control != UpdateBt || !offline_));
}

void TOVWSVexoUpdateF::pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void TOVWSVexoUpdateF::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TOVWSVexoUpdateF::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TOVWSVexoUpdateF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == UpdateSeiteLb && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && UpdateSeiteLb->isEnabled()) {
        UpdateSeiteLbClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vexo
