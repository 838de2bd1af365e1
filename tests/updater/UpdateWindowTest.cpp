// The updater's window under the offscreen platform against the loopback server: the check, the
// offline panel, the download with its refusals, the hand-over and the settings on close.
#include "updater/UpdateWindow.h"

#include "platform/MemorySettingsStore.h"
#include "shared/Messages.h"
#include "tests/support/TempDir.h"
#include "tests/support/FakeDesktop.h"
#include "tests/updater/LoopbackHttpServer.h"
#include "widgets/UiMessages.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vexo;
using platform::Hive;
using test::LoopbackHttpServer;

namespace {

const QString kEditor = QStringLiteral("Software\\Tavemark\\WEBSERVERVEXO\\INITALL");
const QString kOrvanis = QStringLiteral("Software\\Tavemark\\OrvanisVexo\\INITALL");
const QString kNewVersion = QStringLiteral("Es steht eine neue Version zur Verfügung, Sie können nun updaten");
const QString kNoNewVersion = QStringLiteral("Es steht keine neue Version zur Verfügung");
const QString kDownloadFailed = QStringLiteral("Fehler beim Download");
const QString kInstaller = QStringLiteral("UpdateWEBServerVexo.exe");
const QString kPcInstaller = QStringLiteral("UpdateWEBServerVexoPC.exe");

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An update information page: the markers in their order, amid some HTML.
QByteArray pageOf(const QList<QPair<QString, QString>>& markers)
{
    QString page = q("<html><body>\r\n");
    for (const auto& m : markers)
        page += q("<!") + m.first + u'=' + m.second + q("!>\r\n");
    return (page + q("</body></html>")).toUtf8();
}

class UpdateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDesktop(&desktop);
        setUiMessages(&messages);
        store.openKey(Hive::CurrentUser, kOrvanis, true);
        putText(q("UPDATEURL"), server.base());
        putText(q("DOWNLOADURL"), q("https://www.example.org/download/vexo-software.html"));
    }
    void TearDown() override
    {
        platform::setDesktop(nullptr);
        setUiMessages(nullptr);
    }

    void putText(const QString& name, const QString& value)
    {
        ASSERT_TRUE(store.openKey(Hive::CurrentUser, kEditor, true)->writeString(name, value));
    }
    void putNumber(const QString& name, quint32 value)
    {
        ASSERT_TRUE(store.openKey(Hive::CurrentUser, kEditor, true)->writeDWord(name, value));
    }
    const platform::SettingsValue* stored(const QString& name) const
    {
        return store.tree().value(platform::SettingsTree::fullPath(Hive::CurrentUser, kEditor), name);
    }

    std::unique_ptr<TOVWSVexoUpdateF> open(const QString& argument = QStringLiteral("m;2.2;200910"))
    {
        auto window = std::make_unique<TOVWSVexoUpdateF>(store, argument, dir.path() + u'/');
        window->show();
        return window;
    }

    void servePage(const QList<QPair<QString, QString>>& markers)
    {
        server.serve("/updates/UpdateWSVexo.php", pageOf(markers));
    }

    // A page offering installers (one or both) that the server holds, with their digests.
    void offer(const QString& ufile, const QString& digests, const QString& size = QString())
    {
        QList<QPair<QString, QString>> markers = {
            {q("VERSION"), q("2.3 / 200910")},
            {q("ULINK"), server.base() + q("/files/")},
            {q("UFILE"), ufile},
            {q("SHA256"), digests},
            {q("RDUR"), q("14")},
        };
        if (!size.isNull())
            markers.append({q("SIZE"), size});
        servePage(markers);
    }
    void offerOne(const QByteArray& bytes)
    {
        server.serve("/files/" + kInstaller.toLatin1(), bytes);
        offer(kInstaller, sha(bytes), QString::number(bytes.size()));
    }

    template <class T>
    static T* control(QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString text(QWidget& window, const char* name)
    {
        const QLabel* label = control<QLabel>(window, name);
        return label ? label->text() : QString();
    }
    static bool shown(QWidget& window, const char* name)
    {
        const QWidget* widget = control<QWidget>(window, name);
        return widget && widget->isVisible();
    }

    void pressUpdate(QWidget& window, Messages::Answer answer = Messages::Answer::Ok)
    {
        messages.answers = {answer};
        QTest::mouseClick(control<QPushButton>(window, "UpdateBt"), Qt::LeftButton);
    }

    QString updateFolder() const { return dir.file(q("_updatetemp")); }
    QStringList folderContents() const
    {
        return QDir(updateFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList errors() const
    {
        QStringList all;
        for (const auto& e : messages.entries)
            if (e.kind == RecordingMessages::Entry::Error)
                all.append(e.text);
        return all;
    }

    LoopbackHttpServer server;
    platform::MemorySettingsStore store;
    test::FakeDesktop desktop;
    RecordingMessages messages;
    test::TempDir dir;
};

TEST_F(UpdateWindow, CheckComparesVersionsAsTexts)
{
    const struct {
        const char* argument;
        const char* version; // nullptr: no VERSION marker
        const QString& message;
        bool checkBox;
    } cases[] = {
        {"m;2.2;200910", "2.3 / 200910", kNewVersion, false},
        {"a;2.2;200910", "2.3 / 200910", kNewVersion, true},
        {"x;2.2;200910", "2.3 / 200910", kNewVersion, false},
        {"a;2.2;200910", "2.2 / 200910", kNoNewVersion, false},
        {"m;2.2;200910", "2.1 / 201001", kNoNewVersion, false},
        {"m;2.9;200910", "2.10 / 200910", kNoNewVersion, false},
        {"a;2.2;200910", nullptr, kNoNewVersion, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.argument) + " / " + (c.version ? c.version : "none"));
        QList<QPair<QString, QString>> markers = {{q("INFO"), q("Hinweis")}};
        if (c.version)
            markers.append({q("VERSION"), q(c.version)});
        servePage(markers);
        const auto window = open(q(c.argument));
        EXPECT_EQ(text(*window, "MsgPn"), c.message);
        EXPECT_EQ(shown(*window, "NoUpdateHintCB"), c.checkBox);
        EXPECT_FALSE(shown(*window, "DownloadPn"));
        EXPECT_TRUE(control<QPushButton>(*window, "UpdateBt")->isEnabled());
    }
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(UpdateWindow, CheckFillsLabelsAndNamesTheInstallation)
{
    servePage({{q("INFO"), q("Neue Funktionen")}, {q("PGMNAME"), q("WEB-Server Vexo")},
               {q("VERSION"), q("2.3 / 200910")}, {q("SHOWSIZE"), q("4,2 MB")}});
    const auto window = open();
    EXPECT_EQ(window->windowTitle(), q("Update WEB-Server Vexo"));
    EXPECT_EQ(text(*window, "InfoLb"), q("Neue Funktionen"));
    EXPECT_EQ(text(*window, "PgmNameLb"), q("WEB-Server Vexo"));
    EXPECT_EQ(text(*window, "ActVersLb"), q("2.2 / 200910"));
    EXPECT_EQ(text(*window, "NewVersLb"), q("2.3 / 200910"));
    EXPECT_EQ(text(*window, "SizeLb"), q("4,2 MB"));
    EXPECT_FALSE(shown(*window, "Gauge"));

    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target,
              QByteArray("/updates/UpdateWSVexo.php?program=WEBServerVexo&version=2.2&release=200910"));
    EXPECT_EQ(server.requests[0].headers.value("accept"), QByteArray("text/html, */*"));
}

TEST_F(UpdateWindow, PcInstallationAsksItsOwnScript)
{
    dir.write(q("PCWEBServerVexo.exe"), "MZ");
    server.serve("/updates/UpdateWSVexoPC.php", pageOf({{q("VERSION"), q("2.3 / 200910")}}));
    const auto window = open();
    EXPECT_EQ(server.log(), QStringList{q("GET /updates/UpdateWSVexoPC.php")});
    EXPECT_EQ(text(*window, "MsgPn"), kNewVersion);
}

TEST_F(UpdateWindow, ScriptErrorShowsBoxAndOfflinePanel)
{
    server.route("/updates/UpdateWSVexo.php", {404, "not found"});
    const auto window = open();
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0], q("Seite nicht gefunden:") + server.base()
                               + q("/updates/UpdateWSVexo.php?program=WEBServerVexo&version=2.2&release=200910"));
    EXPECT_TRUE(shown(*window, "DownloadPn"));
    EXPECT_FALSE(control<QPushButton>(*window, "UpdateBt")->isEnabled());
    EXPECT_EQ(text(*window, "ActVersLb"), q("..."));
    EXPECT_EQ(text(*window, "MsgPn"), q("Keine Verbindung zum Update-Server"));
}

TEST_F(UpdateWindow, UnreachableOrUnsafeScriptShowsOnlyTheOfflinePanel)
{
    for (const QString& base : {test::closedLoopbackAddress(), q("http://updates.example.org")}) {
        SCOPED_TRACE(base.toStdString());
        putText(q("UPDATEURL"), base);
        const auto window = open();
        EXPECT_TRUE(messages.entries.isEmpty());
        EXPECT_TRUE(shown(*window, "DownloadPn"));
        EXPECT_FALSE(control<QPushButton>(*window, "UpdateBt")->isEnabled());
        EXPECT_TRUE(text(*window, "MsgPn").startsWith(q("Keine Verbindung zum Update-Server")));
        EXPECT_EQ(text(*window, "UpdateSeiteLb"), q("https://www.example.org/download/vexo-software.html"));

        QTest::mouseClick(control<QLabel>(*window, "UpdateSeiteLb"), Qt::LeftButton);
        EXPECT_EQ(desktop.openedUrls, QStringList{q("https://www.example.org/download/vexo-software.html")});
        desktop.openedUrls.clear();
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UpdateWindow, DownloadClosesOthersFetchesChecksAndHandsOver)
{
    const QByteArray bytes(300000, 'M');
    offerOne(bytes);
    desktop.windows = {{q("Web-Server Vexo"), 7}, {q("Lumbrix-Server"), 9}};
    const auto window = open();
    auto* gauge = control<QProgressBar>(*window, "Gauge");
    int positionAtHandOver = -1;
    bool installerWholeAtHandOver = false;
    desktop.onOpenFile = [&] {
        positionAtHandOver = gauge->value();
        installerWholeAtHandOver = QFile(updateFolder() + u'/' + kInstaller).size() == bytes.size();
    };

    pressUpdate(*window);

    EXPECT_EQ(messages.texts(), QStringList{q("Alle Programme der WEB-Server-Anwendung werden jetzt "
                                              "beendet damit der Update durchgeführt werden kann.")});
    EXPECT_EQ(desktop.lookedUp, (QStringList{q("Web-Server Vexo"), q("Lumbrix-Server")}));
    EXPECT_EQ(desktop.closeRequests, (QList<platform::WindowId>{7, 9}));
    EXPECT_EQ(server.log().mid(1), (QStringList{q("HEAD /files/UpdateWEBServerVexo.exe"),
                                                q("GET /files/UpdateWEBServerVexo.exe")}));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(QDir::cleanPath(desktop.opened[0].program), QDir::cleanPath(updateFolder() + u'/' + kInstaller));
    EXPECT_EQ(QDir::cleanPath(desktop.opened[0].workingFolder), QDir::cleanPath(updateFolder()));
    EXPECT_TRUE(installerWholeAtHandOver);
    EXPECT_EQ(gauge->maximum(), bytes.size());
    EXPECT_EQ(positionAtHandOver, bytes.size()); // moved there by the progress, not by the end
    EXPECT_EQ(text(*window, "MsgPn"), q("Download erfolgreich abgeschlossen"));
    EXPECT_EQ(folderContents(), QStringList{kInstaller});
    EXPECT_FALSE(window->isVisible()); // closed after the hand-over, settings written
    EXPECT_EQ(stored(q("RDUR"))->string, q("14"));
    EXPECT_EQ(*stored(q("NOUPDATE")), platform::SettingsValue::ofDWord(0));
}

TEST_F(UpdateWindow, InstallerChosenByHostIp)
{
    const QByteArray normal("normal installer"), pc("pc installer");
    const struct {
        QString ufile;
        QString digests;
        bool hostIp;
        QString downloaded; // empty: nothing
    } cases[] = {
        {kInstaller, sha(normal), false, kInstaller},
        {kInstaller + u';' + kPcInstaller, sha(normal) + u';' + sha(pc), false, kInstaller},
        {kInstaller + u';' + kPcInstaller, sha(normal) + u';' + sha(pc), true, kPcInstaller},
        {kInstaller, sha(normal), true, QString()},
    };
    server.serve("/files/" + kInstaller.toLatin1(), normal);
    server.serve("/files/" + kPcInstaller.toLatin1(), pc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ufile.toStdString() + (c.hostIp ? " HOSTIP" : ""));
        auto key = store.openKey(Hive::CurrentUser, kEditor, true);
        if (c.hostIp)
            key->writeString(q("HOSTIP"), q("192.168.1.2"));
        else
            key->deleteValue(q("HOSTIP"));
        offer(c.ufile, c.digests);
        server.requests.clear();
        desktop.opened.clear();
        messages.clear();
        QDir(updateFolder()).removeRecursively();

        const auto window = open();
        pressUpdate(*window);
        if (c.downloaded.isEmpty()) {
            EXPECT_EQ(server.log(), QStringList{q("GET /updates/UpdateWSVexo.php")});
            EXPECT_EQ(errors(), QStringList{kDownloadFailed});
            EXPECT_EQ(text(*window, "MsgPn"),
                      q("Fehler beim Download: die Update-Information nennt keine Installationsdatei"));
            EXPECT_FALSE(QFileInfo::exists(updateFolder())); // left empty, so removed
        } else {
            EXPECT_EQ(server.log().last(), q("GET /files/") + c.downloaded);
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_TRUE(desktop.opened[0].program.endsWith(c.downloaded));
            EXPECT_EQ(folderContents(), QStringList{c.downloaded});
        }
    }
}

TEST_F(UpdateWindow, RefusedBeforeAnyDownload)
{
    const QByteArray bytes("installer");
    server.serve("/files/" + kInstaller.toLatin1(), bytes);
    const struct {
        const char* what;
        QString ufile;
        QString ulink;
        QString digests;
        QString reason;
    } cases[] = {
        {"traversal", q("../UpdateWEBServerVexo.exe"), server.base() + q("/files/"), sha(bytes),
         q("\"../UpdateWEBServerVexo.exe\" ist kein zulässiger Dateiname")},
        {"folder", q("sub\\UpdateWEBServerVexo.exe"), server.base() + q("/files/"), sha(bytes),
         q("\"sub\\UpdateWEBServerVexo.exe\" ist kein zulässiger Dateiname")},
        {"plain http", kInstaller, q("http://updates.example.org/files/"), sha(bytes),
         q("die Adresse http://updates.example.org/files/UpdateWEBServerVexo.exe ist nicht sicher (nur https)")},
        {"no digest", kInstaller, server.base() + q("/files/"), QString(),
         q("keine gültige Prüfsumme (SHA256) für UpdateWEBServerVexo.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QPair<QString, QString>> markers = {
            {q("ULINK"), c.ulink}, {q("UFILE"), c.ufile}, {q("SIZE"), q("9")}};
        if (!c.digests.isEmpty())
            markers.append({q("SHA256"), c.digests});
        servePage(markers);
        server.requests.clear();
        messages.clear();

        const auto window = open();
        pressUpdate(*window);
        EXPECT_EQ(server.log(), QStringList{q("GET /updates/UpdateWSVexo.php")});
        EXPECT_EQ(errors(), QStringList{kDownloadFailed});
        EXPECT_EQ(text(*window, "MsgPn"), q("Fehler beim Download: ") + c.reason);
        EXPECT_FALSE(QFileInfo::exists(updateFolder()));
        EXPECT_FALSE(QFileInfo::exists(dir.file(kInstaller)));
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(UpdateWindow, FailedTransferLeavesNoFile)
{
    const QByteArray bytes(4000, 'B');
    const struct {
        const char* what;
        LoopbackHttpServer::Response response;
        QString digest;
        QString size;
        QStringList requests;
        QString reason;
    } cases[] = {
        {"HEAD error", {200, bytes, {}, 404}, sha(bytes), q("4000"), {q("HEAD /files/UpdateWEBServerVexo.exe")},
         q("der Server antwortet mit Status 404")},
        {"GET error", {500, bytes, {}, 200}, sha(bytes), q("4000"),
         {q("HEAD /files/UpdateWEBServerVexo.exe"), q("GET /files/UpdateWEBServerVexo.exe")},
         q("der Server antwortet mit Status 500")},
        {"wrong digest", {200, bytes}, sha("other bytes"), q("4000"),
         {q("HEAD /files/UpdateWEBServerVexo.exe"), q("GET /files/UpdateWEBServerVexo.exe")},
         q("die Prüfsumme von UpdateWEBServerVexo.exe stimmt nicht")},
        {"beyond SIZE", {200, QByteArray(3 * 1024 * 1024, 'B'), {}, 0, false}, sha(bytes), q("4000"),
         {q("HEAD /files/UpdateWEBServerVexo.exe"), q("GET /files/UpdateWEBServerVexo.exe")},
         q("die Datei ist größer als angekündigt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route("/files/" + kInstaller.toLatin1(), c.response);
        offer(kInstaller, c.digest, c.size);
        QDir().mkpath(updateFolder());
        dir.write(q("_updatetemp/") + kInstaller, "left from an earlier attempt");
        server.requests.clear();
        messages.clear();

        const auto window = open();
        pressUpdate(*window);
        EXPECT_EQ(server.log().mid(1), c.requests);
        EXPECT_EQ(errors(), QStringList{kDownloadFailed});
        EXPECT_EQ(text(*window, "MsgPn"), q("Fehler beim Download: ") + c.reason);
        EXPECT_FALSE(QFileInfo::exists(updateFolder())) << folderContents().join(u',').toStdString();
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(control<QPushButton>(*window, "UpdateBt")->isEnabled());
    }
}

TEST_F(UpdateWindow, RetryAfterAFailureFetchesTheSameInstaller)
{
    const QByteArray pc("pc installer bytes");
    putText(q("HOSTIP"), q("10.0.0.2"));
    server.route("/files/" + kPcInstaller.toLatin1(), {503, "busy"});
    offer(kInstaller + u';' + kPcInstaller, sha("normal") + u';' + sha(pc));
    const auto window = open();
    pressUpdate(*window);
    EXPECT_EQ(errors(), QStringList{kDownloadFailed});

    server.serve("/files/" + kPcInstaller.toLatin1(), pc);
    pressUpdate(*window);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].program.endsWith(kPcInstaller));
    EXPECT_EQ(dir.read(q("_updatetemp/") + kPcInstaller), pc);
}

TEST_F(UpdateWindow, CancelChangesNothing)
{
    offerOne("installer");
    desktop.windows = {{q("Web-Server Vexo"), 7}};
    const auto window = open();
    pressUpdate(*window, Messages::Answer::Cancel);
    EXPECT_TRUE(desktop.lookedUp.isEmpty());
    EXPECT_TRUE(desktop.closeRequests.isEmpty());
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(updateFolder()));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(UpdateWindow, UpdateFolderThatCannotBeMade)
{
    offerOne("installer");
    dir.write(q("_updatetemp"), "a file where the folder should be");
    const auto window = open();
    pressUpdate(*window);
    EXPECT_EQ(errors(), QStringList{q("Sie haben nicht die nötigen Rechte um in das Programmverzeichnis "
                                      "zu schreiben, bitte fragen Sie den System-Administrator")});
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(UpdateWindow, ProgressBarRangeFollowsSize)
{
    const QByteArray bytes(1000, 'P');
    server.serve("/files/" + kInstaller.toLatin1(), bytes);
    const struct {
        const char* size;
        int maximum;
        int positionAtHandOver;
    } cases[] = {
        {"1000", 1000, 1000},
        {"0", 1, 0},     // the bar does not advance
        {"viel", 1, 0},  // not a number counts as 0
        {"-1", 0, 0},    // busy bar
        {"600", 600, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        offer(kInstaller, sha(bytes), q(c.size));
        const auto window = open();
        auto* gauge = control<QProgressBar>(*window, "Gauge");
        int position = -1;
        desktop.onOpenFile = [&] { position = gauge->value(); };
        desktop.opened.clear();
        pressUpdate(*window);
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_EQ(gauge->minimum(), 0);
        EXPECT_EQ(gauge->maximum(), c.maximum);
        EXPECT_EQ(position, c.positionAtHandOver);
        desktop.onOpenFile = nullptr;
    }
}

TEST_F(UpdateWindow, SettingsWrittenOnClose)
{
    const struct {
        const char* what;
        bool hostProduct;
        const char* pageRdur; // nullptr: no marker
        quint32 storedNoUpdate;
        bool tick;            // the tick the user leaves before closing
        const char* rdurAfter;
        quint32 noUpdateAfter;
        bool boxShown;
    } cases[] = {
        {"page duration", true, "21", 0, true, "21", 1, false},
        {"no page duration keeps stored", true, nullptr, 0, false, "3", 0, false},
        {"stored tick shown", true, nullptr, 1, true, "3", 1, true},
        {"stored tick untickable", true, nullptr, 1, false, "3", 0, true},
        {"no host product", false, nullptr, 1, false, "3", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MemorySettingsStore fresh;
        if (c.hostProduct)
            fresh.openKey(Hive::CurrentUser, kOrvanis, true);
        auto key = fresh.openKey(Hive::CurrentUser, kEditor, true);
        key->writeString(q("UPDATEURL"), server.base());
        key->writeString(q("RDUR"), q("3"));
        key->writeDWord(q("NOUPDATE"), c.storedNoUpdate);
        QList<QPair<QString, QString>> markers = {{q("VERSION"), q("2.2 / 200910")}};
        if (c.pageRdur)
            markers.append({q("RDUR"), q(c.pageRdur)});
        servePage(markers);

        TOVWSVexoUpdateF window(fresh, q("m;2.2;200910"), dir.path() + u'/');
        window.show();
        auto* box = control<QCheckBox>(window, "NoUpdateHintCB");
        EXPECT_EQ(box->isVisible(), c.boxShown);
        box->setChecked(c.tick);
        QTest::mouseClick(control<QPushButton>(window, "CloseBt"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        const auto* rdur = fresh.tree().value(platform::SettingsTree::fullPath(Hive::CurrentUser, kEditor), q("RDUR"));
        const auto* noUpdate = fresh.tree().value(platform::SettingsTree::fullPath(Hive::CurrentUser, kEditor), q("NOUPDATE"));
        ASSERT_TRUE(rdur && noUpdate);
        EXPECT_EQ(rdur->string, q(c.rdurAfter));
        EXPECT_EQ(*noUpdate, platform::SettingsValue::ofDWord(c.noUpdateAfter));
    }
}

} // namespace
