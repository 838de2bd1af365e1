// The update session against the loopback server: the check, the download with its refusals, the
// hand-over, the settings, hostile servers, cancelling at any moment, and TLS with a test authority.
#include "updater/UpdateSession.h"

#include "platform/JsonSettingsStore.h"
#include "tests/updater/TestCertificates.h"
#include "tests/updater/UpdaterFixture.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QSslError>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace vexo;
using namespace vexo::test;
using platform::Hive;
using updater::UpdateSession;
using State = UpdateSession::State;

namespace {

// Adds the two steps the tests repeat to the base fixture: run a check to its end, then answer the
// question and run the download to its end. Both wait by watching the session's state, so a test
// continues as soon as the state has moved on. A wait that runs out is an EXPECT failure, not an
// abort: the caller goes on with whatever state the session has then.
class UpdateSessionTest : public UpdaterFixture {
protected:
    // A session whose check has ended.
    std::unique_ptr<UpdateSession> checked(const QString& argument = q("m;2.2;200910"))
    {
        // Settings, pages and files the check depends on have to be in place before this call,
        // because the session is built and started here. Any state other than Checking ends the
        // wait, so a caller that needs Ready or Offline has to test for it.
        auto session = newSession(argument);
        session->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return session->state() != State::Checking; }, 5000));
        return session;
    }
    // "Update starten" with this answer to the question, until the download has ended.
    void update(UpdateSession& session, Messages::Answer answer = Messages::Answer::Ok)
    {
        // Assigning replaces whatever is left in the list. That matters after a refused update,
        // where the question was not put and its answer is still waiting.
        messages.answers = {answer};
        session.startUpdate();
        // When startUpdate() refuses before it downloads, the state is not Downloading and the
        // wait ends on its first look. The same helper therefore serves refused, declined, failed
        // and completed updates.
        EXPECT_TRUE(QTest::qWaitFor([&] { return session.state() != State::Downloading; }, 5000));
    }
};

TEST_F(UpdateSessionTest, StartReturnsAtOnceAndSaysItChecks)
{
    // With a server that gives no answer the check cannot end between start() and the
    // expectations, so the state and the text do not depend on timing.
    LoopbackHttpServer::Response silent;
    silent.silent = true;
    server.route("/updates/UpdateWSVexo.php", silent);
    auto session = newSession();
    EXPECT_EQ(session->state(), State::Idle);
    EXPECT_TRUE(server.requests.isEmpty()); // nothing asked before start()
    session->start();
    EXPECT_EQ(session->state(), State::Checking);
    EXPECT_EQ(session->message(), q("Es wird nach einer neuen Version gesucht ..."));
}

TEST_F(UpdateSessionTest, CheckComparesVersionsAsTexts)
{
    // The versions are compared character by character. Installed "2.9 / 200910" against offered
    // "2.10 / 200910" differs first at the third character, where "1" sorts before "9", so the
    // offer does not count as new. "2.1 / 201001" loses to "2.2 / 200910" in the same place,
    // whatever its release says. The hint box needs both the argument "a" and a new version.
    const struct {
        const char* argument;
        const char* version; // nullptr: no VERSION marker
        const QString& message;
        bool hintBox;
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
        // INFO is on the page in each case, so the case without VERSION still serves a page with a
        // marker on it. It has to end in Ready with no new version, not in Offline.
        Markers markers = {{q("INFO"), q("Hinweis")}};
        if (c.version)
            markers.append({q("VERSION"), q(c.version)});
        servePage(markers);
        const auto session = checked(q(c.argument));
        EXPECT_EQ(session->state(), State::Ready);
        EXPECT_EQ(session->message(), c.message);
        EXPECT_EQ(session->offersHintBox(), c.hintBox);
    }
    // The entries are not cleared inside the loop, so this one line covers the seven cases
    // together.
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(UpdateSessionTest, CheckReadsTheOfferAndNamesTheInstallation)
{
    servePage({{q("INFO"), q("Neue <b>Funktionen</b>")}, {q("PGMNAME"), q("WEB-Server Vexo")},
               {q("VERSION"), q("2.3 / 200910")}, {q("SHOWSIZE"), q("4,2 MB")}});
    const auto session = checked();
    const UpdateSession::Offer& offer = session->offer();
    EXPECT_EQ(offer.info, q("Neue <b>Funktionen</b>"));
    EXPECT_EQ(offer.programName, q("WEB-Server Vexo"));
    // Put together from the second and third field of the argument: "m;2.2;200910" becomes "2.2 /
    // 200910". That is the form the page uses for VERSION, which is what makes comparing the two
    // as texts possible.
    EXPECT_EQ(offer.installedVersion, q("2.2 / 200910"));
    EXPECT_EQ(offer.availableVersion, q("2.3 / 200910"));
    EXPECT_EQ(offer.shownSize, q("4,2 MB"));
    EXPECT_FALSE(session->gaugeState().visible);

    // An ASSERT because the next lines index the first request; with an empty list they would read
    // past its end.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target,
              QByteArray("/updates/UpdateWSVexo.php?program=WEBServerVexo&version=2.2&release=200910"));
    EXPECT_EQ(server.requests[0].headers.value("accept"), QByteArray("text/html, */*"));
}

TEST_F(UpdateSessionTest, PcInstallationAsksItsOwnScript)
{
    // A file of this name in the program folder is what makes the session ask the other script.
    // The argument is the same as in the other tests, and the page is served at the second address
    // alone.
    dir.write(q("PCWEBServerVexo.exe"), "MZ");
    server.serve("/updates/UpdateWSVexoPC.php", pageOf({{q("VERSION"), q("2.3 / 200910")}}));
    const auto session = checked();
    EXPECT_EQ(server.log(), QStringList{q("GET /updates/UpdateWSVexoPC.php")});
    EXPECT_EQ(session->message(), kNewVersion);
}

TEST_F(UpdateSessionTest, ScriptErrorShowsTheBoxAndGoesOffline)
{
    // An answer with an error status is reported in a box that names the full address, and the
    // message stays the bare offline text. Compare the next test, where no answer comes at all and
    // no box appears.
    server.route("/updates/UpdateWSVexo.php", {404, "not found"});
    const auto session = checked();
    EXPECT_EQ(session->state(), State::Offline);
    EXPECT_EQ(errors(), QStringList{q("Seite nicht gefunden:") + server.base()
                                    + q("/updates/UpdateWSVexo.php?program=WEBServerVexo&version=2.2&release=200910")});
    EXPECT_EQ(session->message(), kOffline);
    EXPECT_EQ(session->offer().installedVersion, QString()); // the labels keep their captions
}

TEST_F(UpdateSessionTest, UnreachableOrUnsafeScriptGoesOfflineWithoutABox)
{
    // Two ways to get no answer. At the closed address the connection fails, and the message
    // carries no reason. The plain http address is turned down before a request is made, and there
    // the message names the whole address including the query.
    const struct {
        QString base;
        QString message;
    } cases[] = {
        {closedLoopbackAddress(), kOffline},
        {q("http://updates.example.org"),
         kOffline + q(": die Adresse http://updates.example.org/updates/UpdateWSVexo.php?program=WEBServerVexo"
                      "&version=2.2&release=200910 ist nicht sicher (nur https)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        // Has to come before checked(), since the session takes its settings from the store when
        // it is built.
        putText(q("UPDATEURL"), c.base);
        const auto session = checked();
        EXPECT_EQ(session->state(), State::Offline);
        EXPECT_EQ(session->message(), c.message);
        EXPECT_EQ(session->settings().downloadPage, q("https://www.example.org/download/vexo-software.html"));
        // In Offline this call has to do nothing: the state stays, and the empty message list
        // after the loop shows that neither the question nor an error box came up.
        session->startUpdate(); // nothing to update from
        EXPECT_EQ(session->state(), State::Offline);
    }
    EXPECT_TRUE(messages.entries.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UpdateSessionTest, DownloadFetchesVerifiesThenClosesOthersAndHandsOver)
{
    const QByteArray bytes(300000, 'M');
    offerOne(bytes);
    // Two windows with different numbers, so that the close requests below show which titles were
    // found and in which order. The lookup with the asterisk finds no further window here, which
    // is why three lookups lead to two requests.
    desktop.windows = {{q("Web-Server Vexo"), 7}, {q("Lumbrix-Server"), 9}};
    const auto session = checked();
    QList<UpdateSession::GaugeState> gauges;
    QObject::connect(session.get(), &UpdateSession::gaugeChanged,
                     [&](const UpdateSession::GaugeState& g) { gauges.append(g); });
    QStringList started;
    QObject::connect(session.get(), &UpdateSession::installerStarted, [&](const QString& p) { started.append(p); });
    qsizetype requestsAtClose = -1;
    bool installerWholeAtHandOver = false;
    UpdateSession::GaugeState gaugeAtHandOver;
    // Runs at the moment the installer is opened, which makes the order of steps visible: requests
    // made so far, gauge position and size of the file on disk. Looking after update() has
    // returned could not tell whether the file was complete before the hand-over or only
    // afterwards.
    desktop.onOpenFile = [&] {
        requestsAtClose = server.requests.size();
        gaugeAtHandOver = session->gaugeState();
        installerWholeAtHandOver = QFile(updateFolder() + u'/' + kInstaller).size() == bytes.size();
    };

    update(*session);

    EXPECT_EQ(messages.texts(), QStringList{q("Alle Programme der WEB-Server-Anwendung werden jetzt "
                                              "beendet damit der Update durchgeführt werden kann.")});
    // mid(1) leaves out the first entry, the request of the check itself.
    EXPECT_EQ(server.log().mid(1), (QStringList{q("HEAD /files/UpdateWEBServerVexo.exe"),
                                                q("GET /files/UpdateWEBServerVexo.exe")}));
    // The others are asked to close only once the installer is whole and verified.
    EXPECT_EQ(desktop.lookedUp, (QStringList{q("Web-Server Vexo"), q("Web-Server Vexo*"), q("Lumbrix-Server")}));
    EXPECT_EQ(desktop.closeRequests, (QList<platform::WindowId>{7, 9}));
    // The page, the HEAD and the GET: the three had reached the server before the installer was
    // opened, and none was added in between.
    EXPECT_EQ(requestsAtClose, 3);
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString installer = QDir::cleanPath(updateFolder() + u'/' + kInstaller);
    EXPECT_EQ(QDir::cleanPath(desktop.opened[0].program), installer);
    EXPECT_EQ(QDir::cleanPath(desktop.opened[0].workingFolder), QDir::cleanPath(updateFolder()));
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(installerWholeAtHandOver);
    EXPECT_EQ(folderContents(), QStringList{kInstaller});

    ASSERT_FALSE(gauges.isEmpty());
    // The first signal shows the gauge with its maximum taken from SIZE, here 300000, and its
    // position still at 0.
    EXPECT_EQ(gauges.first(), (UpdateSession::GaugeState{true, 0, int(bytes.size()), 0}));
    EXPECT_EQ(gaugeAtHandOver.value, bytes.size()); // moved there by the progress, not by the end
    // update() returns as soon as the download is over, so HandedOver is seen first. Finished
    // follows later from the event loop, and the test has to wait for it separately.
    EXPECT_EQ(session->state(), State::HandedOver);
    EXPECT_EQ(session->message(), q("Download erfolgreich abgeschlossen"));
    EXPECT_TRUE(waitForState(*session, State::Finished));

    EXPECT_TRUE(session->saveSettings(false));
    EXPECT_EQ(stored(q("RDUR"))->string, q("14"));
}

TEST_F(UpdateSessionTest, InstallerChosenByHostIp)
{
    const QByteArray normal("normal installer"), pc("pc installer");
    // Names and digests are lists separated by semicolons and matched by position. Without HOSTIP
    // the first name is taken, with it the second: in the third case that is kPcInstaller, checked
    // against sha(pc). In the last case HOSTIP asks for a second name where the list has one, so
    // the update is refused instead of falling back to the first.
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
        // The store is shared by the cases, so HOSTIP has to be removed explicitly where it is not
        // wanted; the third case sets it and a later one could inherit it.
        auto key = store.openKey(Hive::CurrentUser, kEditorKey, true);
        if (c.hostIp)
            key->writeString(q("HOSTIP"), q("192.168.1.2"));
        else
            key->deleteValue(q("HOSTIP"));
        offer(c.ufile, c.digests);
        // What the case before left behind would distort the counts below: its requests, its
        // opened installer and the file in the update folder, which folderContents() would list
        // next to the new one.
        server.requests.clear();
        desktop.opened.clear();
        messages.clear();
        QDir(updateFolder()).removeRecursively();

        const auto session = checked();
        update(*session);
        if (c.downloaded.isEmpty()) {
            EXPECT_EQ(server.log(), QStringList{q("GET /updates/UpdateWSVexo.php")});
            EXPECT_EQ(messages.texts(), QStringList{kDownloadFailed}); // refused before the question
            EXPECT_EQ(session->message(),
                      q("Fehler beim Download: die Update-Information nennt keine Installationsdatei"));
            EXPECT_FALSE(QFileInfo::exists(updateFolder()));
        } else {
            EXPECT_EQ(server.log().last(), q("GET /files/") + c.downloaded);
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_TRUE(desktop.opened[0].program.endsWith(c.downloaded));
            EXPECT_EQ(folderContents(), QStringList{c.downloaded});
        }
    }
}

TEST_F(UpdateSessionTest, RefusedBeforeAnythingIsAskedClosedOrFetched)
{
    const QByteArray bytes("installer");
    // The installer can be fetched and a window is open, so a refusal cannot be explained by a
    // missing file, and a lookup or close request made too early would show up.
    server.serve("/files/" + kInstaller.toLatin1(), bytes);
    desktop.windows = {{q("Web-Server Vexo"), 7}};
    // Each case spoils one thing and leaves the rest in order. The malformed digest keeps the full
    // length of 64 characters, 63 from the real one plus a "g", so a test of the length alone
    // would let it through: the characters have to be hexadecimal digits too.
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
        {"malformed digest", kInstaller, server.base() + q("/files/"), sha(bytes).left(63) + u'g',
         q("keine gültige Prüfsumme (SHA256) für UpdateWEBServerVexo.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // There is no VERSION here, so the check finds nothing new, and yet the update can be
        // started. The refusals below therefore come from the download information and not from
        // the comparison of versions.
        Markers markers = {{q("ULINK"), c.ulink}, {q("UFILE"), c.ufile}, {q("SIZE"), q("9")}};
        if (!c.digests.isEmpty())
            markers.append({q("SHA256"), c.digests});
        servePage(markers);
        server.requests.clear();
        messages.clear();

        const auto session = checked();
        update(*session);
        EXPECT_EQ(server.log(), QStringList{q("GET /updates/UpdateWSVexo.php")});
        // The failure is the one box shown. Had the question been put first, its text would stand
        // in this list as well.
        EXPECT_EQ(messages.texts(), QStringList{kDownloadFailed});
        EXPECT_EQ(session->message(), q("Fehler beim Download: ") + c.reason);
        EXPECT_EQ(session->state(), State::Ready);
        EXPECT_FALSE(QFileInfo::exists(updateFolder()));
        // This is where "../UpdateWEBServerVexo.exe" would end up if it were joined to the update
        // folder: one level higher, in the program folder.
        EXPECT_FALSE(QFileInfo::exists(dir.file(kInstaller)));
        EXPECT_TRUE(desktop.lookedUp.isEmpty());
        EXPECT_TRUE(desktop.closeRequests.isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}

TEST_F(UpdateSessionTest, FailedTransferLeavesNoFileAndAnEmptyGauge)
{
    const QByteArray bytes(4000, 'B');
    // In a response the first number is the status for GET and the fourth the one for HEAD, so
    // {200, bytes, {}, 404} fails at HEAD and no GET may follow. The wrong digest comes with a
    // body of the announced 4000 bytes, which leaves the digest as the one thing to object to. The
    // last case sends 3145728 bytes against a SIZE of 4000.
    const struct {
        const char* what;
        LoopbackHttpServer::Response response;
        QString digest;
        QStringList requests;
        QString reason;
    } cases[] = {
        {"HEAD error", {200, bytes, {}, 404}, sha(bytes), {q("HEAD /files/UpdateWEBServerVexo.exe")},
         q("der Server antwortet mit Status 404")},
        {"GET error", {500, bytes, {}, 200}, sha(bytes),
         {q("HEAD /files/UpdateWEBServerVexo.exe"), q("GET /files/UpdateWEBServerVexo.exe")},
         q("der Server antwortet mit Status 500")},
        {"wrong digest", {200, bytes}, sha("other bytes"),
         {q("HEAD /files/UpdateWEBServerVexo.exe"), q("GET /files/UpdateWEBServerVexo.exe")},
         q("die Prüfsumme von UpdateWEBServerVexo.exe stimmt nicht")},
        {"beyond SIZE", {200, QByteArray(3 * 1024 * 1024, 'B'), {}, 0, false}, sha(bytes),
         {q("HEAD /files/UpdateWEBServerVexo.exe"), q("GET /files/UpdateWEBServerVexo.exe")},
         q("die Datei ist größer als angekündigt")},
    };
    desktop.windows = {{q("Web-Server Vexo"), 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route("/files/" + kInstaller.toLatin1(), c.response);
        offer(kInstaller, c.digest, q("4000"));
        // The folder has to be made again for each case because the failure before it removed it.
        // The old file in it shows that a failed attempt also clears away what an earlier one
        // left, even when it ends at the HEAD and has written nothing itself.
        QDir().mkpath(updateFolder());
        dir.write(q("_updatetemp/") + kInstaller, "left from an earlier attempt");
        server.requests.clear();
        messages.clear();

        const auto session = checked();
        update(*session);
        EXPECT_EQ(server.log().mid(1), c.requests);
        EXPECT_EQ(errors(), QStringList{kDownloadFailed});
        EXPECT_EQ(session->message(), q("Fehler beim Download: ") + c.reason);
        EXPECT_EQ(session->state(), State::Ready); // "Update starten" can be pressed again
        EXPECT_FALSE(QFileInfo::exists(updateFolder())) << folderContents().join(u',').toStdString();
        // The gauge is hidden and its position is back at 0, but the maximum keeps the 4000 from
        // the page, as the offer is still valid for another attempt.
        EXPECT_EQ(session->gaugeState(), (UpdateSession::GaugeState{false, 0, 4000, 0}));
        EXPECT_TRUE(desktop.closeRequests.isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}

TEST_F(UpdateSessionTest, RetryAfterAFailureFetchesTheSameInstaller)
{
    const QByteArray pc("pc installer bytes");
    putText(q("HOSTIP"), q("10.0.0.2"));
    server.route("/files/" + kPcInstaller.toLatin1(), {503, "busy"});
    // The two digests differ, so a second attempt that took the wrong position in either list
    // would fail the comparison or ask for the other file.
    offer(kInstaller + u';' + kPcInstaller, sha("normal") + u';' + sha(pc));
    const auto session = checked();
    update(*session);
    EXPECT_EQ(errors(), QStringList{kDownloadFailed});

    server.serve("/files/" + kPcInstaller.toLatin1(), pc);
    // No new check in between: the second attempt works from the offer the session still holds,
    // and has to come to the same name and digest as the first.
    update(*session);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].program.endsWith(kPcInstaller));
    EXPECT_EQ(dir.read(q("_updatetemp/") + kPcInstaller), pc);
}

TEST_F(UpdateSessionTest, NoToTheQuestionChangesNothing)
{
    offerOne("installer");
    desktop.windows = {{q("Web-Server Vexo"), 7}};
    const auto session = checked();
    // Declining leaves no trace because the question comes before the window lookup, the folder
    // and the HEAD. The one request counted below is the check's.
    update(*session, Messages::Answer::Cancel);
    EXPECT_TRUE(desktop.lookedUp.isEmpty());
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(updateFolder()));
    EXPECT_EQ(session->state(), State::Ready);
}

TEST_F(UpdateSessionTest, UpdateFolderThatCannotBeMade)
{
    offerOne("installer");
    // A plain file in the folder's place makes creating the folder fail on each platform and for
    // each user, without changing access rights. The single request below shows that the folder is
    // tried before the installer is asked for.
    dir.write(q("_updatetemp"), "a file where the folder should be");
    const auto session = checked();
    update(*session);
    EXPECT_EQ(errors(), QStringList{q("Sie haben nicht die nötigen Rechte um in das Programmverzeichnis "
                                      "zu schreiben, bitte fragen Sie den System-Administrator")});
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(session->state(), State::Ready);
}

TEST_F(UpdateSessionTest, GaugeFollowsSize)
{
    const QByteArray bytes(1000, 'P');
    server.serve("/files/" + kInstaller.toLatin1(), bytes);
    // SIZE sets the maximum of the gauge and the position stops there: of 1000 bytes received, a
    // SIZE of 600 shows 600 of 600. That body is 400 bytes longer than announced and is still
    // accepted, so the limit on oversized bodies leaves some room above SIZE. A maximum of 0 is
    // what a Qt progress bar shows as busy.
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
        const auto session = checked();
        UpdateSession::GaugeState atHandOver;
        desktop.onOpenFile = [&] { atHandOver = session->gaugeState(); };
        update(*session);
        EXPECT_EQ(atHandOver, (UpdateSession::GaugeState{true, 0, c.maximum, c.positionAtHandOver}));
        // The hook refers to atHandOver, which ends with this round of the loop, so it must not
        // stay set beyond it.
        desktop.onOpenFile = nullptr;
    }
}

TEST_F(UpdateSessionTest, SettingsWrittenBack)
{
    // A duration on the page replaces the stored one; without it the stored "3" is written back.
    // The hint box appears here where the stored tick was set, so that the user can take it away
    // again. Without the host product a stored tick counts for nothing: it is not shown, and 0 is
    // written over it.
    const struct {
        const char* what;
        bool hostProduct;
        const char* pageRdur; // nullptr: no marker
        quint32 storedNoUpdate;
        bool tick;            // the tick the user leaves
        const char* rdurAfter;
        quint32 noUpdateAfter;
        bool hintBox;
    } cases[] = {
        {"page duration", true, "21", 0, true, "21", 1, false},
        {"no page duration keeps stored", true, nullptr, 0, false, "3", 0, false},
        {"stored tick shown", true, nullptr, 1, true, "3", 1, true},
        {"stored tick untickable", true, nullptr, 1, false, "3", 0, true},
        {"no host product", false, nullptr, 1, false, "3", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A store of its own for each case, since a host product key created by one would still be
        // there for the next. Declared before the session, it also outlives it.
        platform::MemorySettingsStore fresh;
        // Opening with true creates the key. Its existence is enough to count as the host product;
        // no value is written to it.
        if (c.hostProduct)
            fresh.openKey(Hive::CurrentUser, kOrvanisKey, true);
        auto key = fresh.openKey(Hive::CurrentUser, kEditorKey, true);
        key->writeString(q("UPDATEURL"), server.base());
        key->writeString(q("RDUR"), q("3"));
        key->writeDWord(q("NOUPDATE"), c.storedNoUpdate);
        Markers markers = {{q("VERSION"), q("2.2 / 200910")}};
        if (c.pageRdur)
            markers.append({q("RDUR"), q(c.pageRdur)});
        servePage(markers);

        UpdateSession session(fresh, messages, q("m;2.2;200910"), dir.path() + u'/');
        // Checked before start(): the settings are read when the session is built, and the check
        // adds the page's part later.
        EXPECT_EQ(session.settings().noUpdateHint, c.hostProduct && c.storedNoUpdate);
        session.start();
        ASSERT_TRUE(waitForState(session, State::Ready));
        EXPECT_EQ(session.offersHintBox(), c.hintBox);
        EXPECT_TRUE(session.saveSettings(c.tick));
        const auto path = platform::SettingsTree::fullPath(Hive::CurrentUser, kEditorKey);
        // Read from the store's tree and not through the session, so this sees what was written. A
        // missing value gives a null pointer, hence the ASSERT before the two are dereferenced.
        const auto* rdur = fresh.tree().value(path, q("RDUR"));
        const auto* noUpdate = fresh.tree().value(path, q("NOUPDATE"));
        ASSERT_TRUE(rdur && noUpdate);
        EXPECT_EQ(rdur->string, q(c.rdurAfter));
        EXPECT_EQ(*noUpdate, platform::SettingsValue::ofDWord(c.noUpdateAfter));
    }
}

// The bytes the process's heap holds right now, as glibc counts them; -1 where it does not tell.
// The heap rather than the resident memory: the kernel may back the heap with huge pages or leave
// freed pages resident, which says nothing about what the program holds.
qint64 heapInUse()
{
#if defined(__GLIBC__)
    // Two counters are added because glibc serves large blocks by mapping them separately and
    // counts those in hblkhd; uordblks alone would miss a big buffer. mallinfo2 has fields of type
    // size_t, where the int fields of mallinfo can wrap in a large process.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    // A negative value makes the caller skip its comparison, so the rest of the test still runs
    // where glibc is absent.
    return -1;
#endif
}

// Servers that stall, trickle, never stop, never end their head or send us elsewhere, texts
// longer than any place for them, and a hung program holding the settings: each ends in a clear
// state well within the deadlines with its connection closed, leaves no file, has closed and
// started nothing, and stores the settings on close or says that it could not. Cancelling in the
// middle of each does the same at once.
TEST_F(UpdateSessionTest, HostileServersEndInAClearStateAndCancelAtAnyMoment)
{
    using Response = LoopbackHttpServer::Response;
    Response silent;
    silent.silent = true;
    // The body holds a proper VERSION marker, yet the expected end is Offline: a page that has not
    // come to its end is not taken as an answer.
    Response tricklingPage{200, "<!VERSION=2.3 / 200910!>"};
    tricklingPage.trickleMs = 20;
    tricklingPage.endless = true;
    Response endlessError{500, QByteArray(64 * 1024, 'e')};
    endlessError.endless = true;
    const QByteArray installer(100000, 'I');
    Response tricklingInstaller{200, installer};
    tricklingInstaller.trickleMs = 20;
    const Response toPlainHttp{302, {}, {{"Location", "http://updates.example.org/elsewhere"}}};
    Response endlessHead;
    endlessHead.endlessHead = true;
    // Copied from endlessHead after its flag is set, so it differs in speed alone. At full speed
    // the head runs into the limit on its length; with pauses of 5 ms time runs out first. The two
    // cases thus end with different messages.
    Response tricklingHead = endlessHead;
    tricklingHead.trickleMs = 5;
    Response endlessInstaller{200, QByteArray(64 * 1024, 'E')};
    endlessInstaller.endless = true;
    // 304 characters, more than the 255 common file systems allow. It contains no separator and
    // passes as a file name, so the failure comes when the file is to be written.
    const QString longName = QString(300, u'n') + q(".exe");

    const QString timeout = q("der Server antwortet nicht (Zeitüberschreitung)");
    const QString insecure = q("die Adresse http://updates.example.org/elsewhere ist nicht sicher (nur https)");
    const QString headTooLong = q("der Server sendet zu lange Kopfzeilen");
    const QString failed = q("Fehler beim Download: ");
    const QString notSaved = q("Die Einstellungen konnten nicht gespeichert werden, da ein anderes Programm sie "
                               "sperrt oder sie schreibgeschützt sind");
    // The last three fields have defaults, so a case names them only where it departs from them,
    // and has to fill in those before the one it needs. Trouble with the page ends in Offline,
    // trouble with the installer in Ready, from where the update can be started again.
    const struct {
        const char* what;
        bool atInstaller; // else at the update information page
        bool stalls;      // still at it once the server has the request
        Response response;
        State end;
        QString message;
        bool unsized = false;         // the page gives no SIZE
        QString name = {};            // of the installer; empty: the usual one
        bool settingsHeld = false;    // by another program, throughout
    } cases[] = {
        {"page never answers", false, true, silent, State::Offline, kOffline + q(": ") + timeout},
        {"page trickles", false, true, tricklingPage, State::Offline, kOffline + q(": ") + timeout},
        {"page with an endless error body", false, false, endlessError, State::Offline, kOffline},
        {"page redirected to plain http", false, false, toPlainHttp, State::Offline, kOffline + q(": ") + insecure},
        {"page with a head without end", false, false, endlessHead, State::Offline, kOffline + q(": ") + headTooLong},
        {"installer never answers", true, true, silent, State::Ready, failed + timeout},
        {"installer trickles", true, true, tricklingInstaller, State::Ready, failed + q("die Übertragung ist zu langsam")},
        {"installer with an endless error body", true, false, endlessError, State::Ready,
         failed + q("der Server antwortet mit Status 500")},
        {"installer redirected to plain http", true, false, toPlainHttp, State::Ready, failed + insecure},
        {"installer with a head without end", true, false, endlessHead, State::Ready, failed + headTooLong},
        {"installer with a trickling head", true, true, tricklingHead, State::Ready, failed + timeout},
        {"installer without end and without SIZE", true, false, endlessInstaller, State::Ready,
         failed + q("die Datei ist größer als 16 MB, und die Update-Information nennt keine Größe (SIZE)"), true},
        {"installer name longer than a file name may be", true, false, Response{200, installer}, State::Ready,
         failed + q("die Datei ") + QDir::toNativeSeparators(updateFolder() + u'/' + longName)
             + q(" kann nicht geschrieben werden"),
         false, longName},
        {"settings held by a hung program", false, false, Response{200, pageOf({{q("VERSION"), q("2.3 / 200910")}})},
         State::Ready, kNewVersion, false, {}, true},
    };
    desktop.windows = {{q("Web-Server Vexo"), 7}, {q("Lumbrix-Server"), 9}};
    for (const auto& c : cases) {
        // Each case runs twice: once left to reach its own end, once cancelled as soon as the
        // server has the request. The expectations after the two branches are the same for both.
        for (const bool cancelMidway : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cancelMidway ? ", cancelled" : ""));
            const QString name = c.name.isEmpty() ? kInstaller : c.name;
            if (c.atInstaller) {
                offer(name, sha(installer), c.unsized ? QString() : QString::number(installer.size()));
                server.route("/files/" + name.toLatin1(), c.response);
            } else {
                server.route("/updates/UpdateWSVexo.php", c.response);
            }
            messages.clear();
            server.requests.clear();
            // The settings in a file that programs share, as outside Windows.
            QFile::remove(dir.file(q("settings.json")));
            // The file was removed first because the last check of the round asks whether NOUPDATE
            // exists, and a value stored by the round before would be mistaken for this one's.
            platform::JsonSettingsStore settings(dir.file(q("settings.json")));
            settings.openKey(Hive::CurrentUser, kOrvanisKey, true);
            settings.openKey(Hive::CurrentUser, kEditorKey, true)->writeString(q("UPDATEURL"), server.base());
            // The lock is taken after the address has been written above, because the store could
            // not write it against a held lock. It is let go when the object ends with the round,
            // so the next one starts with a free file.
            QLockFile hungProgram(dir.file(q("settings.json.lock")));
            if (c.settingsHeld) {
                ASSERT_TRUE(hungProgram.tryLock(0));
            }

            // Measured before the session exists, so that what it allocates counts towards the
            // peak. The peak is sampled on each gauge signal, that is, while the body is coming
            // in.
            const qint64 memoryBefore = heapInUse();
            qint64 memoryPeak = memoryBefore;
            UpdateSession session(settings, messages, q("m;2.2;200910"), dir.path() + u'/');
            QObject::connect(&session, &UpdateSession::gaugeChanged, [&] { memoryPeak = std::max(memoryPeak, heapInUse()); });
            // The deadlines have to be shortened before start(), as the check already runs under
            // them.
            session.setDeadlines(quickDeadlines());
            session.start();
            if (c.atInstaller) {
                ASSERT_TRUE(waitForState(session, State::Ready));
                messages.answers = {Messages::Answer::Ok};
                session.startUpdate();
            }
            const State hostilePhase = c.atInstaller ? State::Downloading : State::Checking;
            if (cancelMidway) {
                // For the installer cases the check's own request is already in the list, so the
                // hostile one is the second; for the page cases it is the first.
                const qsizetype before = c.atInstaller ? 1 : 0;
                ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() > before; }, 3000));
                // Responses that do not stall may already have brought the phase to its end when
                // the wait returns, so the state is certain for the stalling ones alone. cancel()
                // has to lead to Cancelled from either.
                if (c.stalls) {
                    EXPECT_EQ(session.state(), hostilePhase);
                }
                session.cancel();
                EXPECT_EQ(session.state(), State::Cancelled);
            } else {
                // In a loop of its own rather than qWaitFor, whose pauses would slow the flood.
                QEventLoop phase;
                QObject::connect(&session, &UpdateSession::stateChanged, &phase, &QEventLoop::quit);
                // Ends the loop after ten seconds if no state change comes, so that a hang turns
                // into a failed expectation. With the loop as its context the timer cannot fire
                // into one that is gone.
                QTimer::singleShot(10000, &phase, &QEventLoop::quit);
                // A quit that comes before exec() has no effect, so the loop is entered only while
                // the phase is still going on; otherwise it would sit out the full ten seconds.
                if (session.state() == hostilePhase)
                    phase.exec();
                EXPECT_EQ(session.state(), c.end);
                EXPECT_EQ(session.message(), c.message);
            }
            // The server sees the connection end, whatever it was still sending.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000));
            if (memoryBefore > 0) {
                // The body goes to the file as it comes: of an endless one, far less than the bound
                // for a body without SIZE is ever held.
                EXPECT_LT(memoryPeak - memoryBefore, quickDeadlines().unsizedBytes / 2);
            }
            EXPECT_FALSE(QFileInfo::exists(updateFolder())) << folderContents().join(u',').toStdString();
            EXPECT_FALSE(session.gaugeState().visible);
            EXPECT_TRUE(desktop.lookedUp.isEmpty());
            EXPECT_TRUE(desktop.closeRequests.isEmpty());
            EXPECT_TRUE(desktop.opened.isEmpty());

            // On close: stored, or after a bounded wait during which events go on, said so.
            std::optional<bool> stored;
            // The result comes by signal because it may arrive after the call: with a free file it
            // is there when storeSettings() returns, with a held one it follows once the wait is
            // over. Connecting first is needed to catch the former.
            QObject::connect(&session, &UpdateSession::settingsStored, [&](bool ok) { stored = ok; });
            int ticks = 0;
            // A 10 ms timer that shows whether events are still handled during the wait. If
            // storeSettings() blocked the thread, the count would stand still.
            QTimer live;
            QObject::connect(&live, &QTimer::timeout, [&] { ++ticks; });
            live.start(10);
            // Called after cancelled rounds as well: a session in Cancelled still has to store its
            // settings.
            session.storeSettings(true);
            if (c.settingsHeld) {
                EXPECT_FALSE(stored.has_value()); // waits from the event loop, not inside the call
                ASSERT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 5000));
                EXPECT_FALSE(*stored);
                EXPECT_GT(ticks, 1);
                EXPECT_EQ(errors(), QStringList{notSaved});
            } else {
                ASSERT_TRUE(stored.has_value());
                EXPECT_TRUE(*stored);
                EXPECT_FALSE(errors().contains(notSaved));
            }
            quint32 noUpdate = 0;
            // Opened without creating it, as the key was made at the start of the round. NOUPDATE
            // was not written then, so finding it proves that storeSettings() reached the file,
            // and its absence that nothing was written past the lock.
            const auto key = settings.openKey(Hive::CurrentUser, kEditorKey, false);
            EXPECT_EQ(key->readDWord(q("NOUPDATE"), noUpdate) == platform::ReadStatus::Ok, !c.settingsHeld);
        }
    }
}

TEST_F(UpdateSessionTest, CancelDuringADownloadRemovesThePartialFile)
{
    offerTricklingInstaller();
    const auto session = checked();
    messages.answers = {Messages::Answer::Ok};
    session->startUpdate();
    // A position above 0 means that part of the body has arrived, so the cancel below meets a
    // transfer with something to clean up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->gaugeState().value > 0; }, 3000));
    // The unfinished installer lies in the update folder (on Linux without a name of its own).
    EXPECT_TRUE(QFileInfo::exists(updateFolder()));
    session->cancel();
    EXPECT_EQ(session->state(), State::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(updateFolder()));
    // The count is taken right after the cancel and compared once events have run for 50 ms, which
    // would bring out a request still queued or a retry.
    const qsizetype requests = server.requests.size();
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), requests);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// Real TLS on loopback with an authority made for the run and handed to the session: a
// certificate it signed is trusted, any other is refused and the message says why in Qt's words.
TEST_F(UpdateSessionTest, TlsOnLoopbackTrustsOnlyTheGivenAuthority)
{
    // Without a TLS backend in Qt, or when the certificates cannot be made, the test is skipped
    // and not failed, since neither says anything about the session.
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QTemporaryDir folder;
    TestCertificates certificates;
    QString why;
    if (!makeTestCertificates(folder.path(), certificates, why))
        GTEST_SKIP() << why.toStdString();

    const QByteArray installer("installer over TLS");
    // The second and third case differ in who is at fault: in one the server shows a certificate
    // that signed itself, in the other a properly signed one whose authority the session was not
    // told about. Qt reports them as different errors, and the message has to pass on the right
    // one.
    const struct {
        const char* what;
        bool stranger;      // the server shows the self-signed certificate
        bool trustAuthority;
        QSslError::SslError refusal; // NoError: accepted
    } cases[] = {
        {"signed by the authority", false, true, QSslError::NoError},
        {"self-signed", true, true, QSslError::SelfSignedCertificate},
        {"authority not handed over", false, false, QSslError::UnableToGetLocalIssuerCertificate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a server of its own with its own address, so UPDATEURL and ULINK are set
        // anew each time and the fixture's server is not involved.
        LoopbackHttpServer tls(c.stranger ? certificates.stranger : certificates.server,
                               c.stranger ? certificates.strangerKey : certificates.serverKey);
        tls.serve("/files/" + kInstaller.toLatin1(), installer);
        tls.serve("/updates/UpdateWSVexo.php",
                  pageOf({{q("VERSION"), q("2.3 / 200910")}, {q("ULINK"), tls.base() + q("/files/")},
                          {q("UFILE"), kInstaller}, {q("SHA256"), sha(installer)}}));
        putText(q("UPDATEURL"), tls.base());
        desktop.opened.clear();

        const auto session = newSession();
        // Has to come before start(), because the check opens the first TLS connection.
        if (c.trustAuthority)
            session->trustAlso({certificates.authority});
        session->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->state() != State::Checking; }, 10000));
        if (c.refusal == QSslError::NoError) {
            EXPECT_EQ(session->state(), State::Ready);
            EXPECT_EQ(session->message(), kNewVersion);
            update(*session);
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_EQ(dir.read(q("_updatetemp/") + kInstaller), installer);
        } else {
            EXPECT_EQ(session->state(), State::Offline);
            EXPECT_TRUE(session->message().startsWith(q("Keine sichere Verbindung zum Update-Server: ")))
                << session->message().toStdString();
            // The wording is taken from Qt at run time and not written out here, so the test does
            // not depend on how Qt phrases or translates the error.
            EXPECT_TRUE(session->message().contains(QSslError(c.refusal).errorString()))
                << session->message().toStdString();
            // The handshake fails before any HTTP is spoken, so the server does not get to see the
            // request with the installed version in it.
            EXPECT_TRUE(tls.requests.isEmpty());
        }
    }
}

} // namespace
