// The updater's window as a view of its session, under the offscreen platform: it is on screen
// before the server answers, shows the page's values as plain text, keeps the offline panel whole,
// lets Escape and "Abbrechen" stop a download, keeps long texts to their place, and writes the
// tick on close without ever freezing.
#include "updater/UpdateWindow.h"

#include "platform/JsonSettingsStore.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/BoundedLabel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QPushButton>

using namespace vexo;
using namespace vexo::test;
using updater::UpdateSession;
using State = UpdateSession::State;

namespace {

// Members are destroyed in reverse order, so the window goes before the session it was built on,
// and both go before the fixture's server, store, desktop and messages, which belong to the base
// class.
class UpdateWindow : public UpdaterFixture {
protected:
    // The program's order: session, window, shown, then the check.
    void open(const QString& argument = q("m;2.2;200910"), platform::SettingsStore* settings = nullptr)
    {
        // Assigning here destroys a session left from an earlier call. A test that opens twice
        // must reset the window first, or the old window would outlive its session for a moment.
        session = newSession(argument, settings);
        window = std::make_unique<TOVWSVexoUpdateF>(*session);
        window->show();
        // Started last, so that whatever the check reports, even at once, meets a window already
        // on screen.
        session->start();
    }
    void waitForCheck()
    {
        // Waits for any state other than Checking, so tests of both outcomes can use it. The 5 s
        // lie well above the fixture's request and idle deadlines of 1 s. A failure here ends only
        // this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->state() != State::Checking; }, 5000));
    }

    template <class T>
    T* control(const char* name)
    {
        // Looks the widget up by object name and type together, at any depth. The check below is
        // non-fatal because a fatal one needs a function returning void; it puts the missing name
        // in the log.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return control<QLabel>(name)->text(); }
    // Visible means that the parents are shown too, so this also gives false for a control whose
    // panel or window is hidden.
    bool shown(const char* name) { return control<QWidget>(name)->isVisible(); }
    // The widget's whole rectangle lies inside the window's.
    bool wholeInWindow(const char* name)
    {
        // The position is relative to the widget's parent, so mapTo carries it into window
        // coordinates first; nested controls could otherwise seem to fit when they don't.
        const QWidget* widget = control<QWidget>(name);
        const QRect inWindow(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return window->rect().contains(inWindow);
    }

    std::unique_ptr<UpdateSession> session;
    std::unique_ptr<TOVWSVexoUpdateF> window;
};

TEST_F(UpdateWindow, IsOnScreenSayingItChecksAndClosesWhileTheServerIsSilent)
{
    LoopbackHttpServer::Response silent;
    silent.silent = true;
    server.route("/updates/UpdateWSVexo.php", silent);
    open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), q("Update WEB-Server Vexo"));
    EXPECT_EQ(text("MsgPn"), q("Es wird nach einer neuen Version gesucht ..."));
    EXPECT_FALSE(control<QPushButton>("UpdateBt")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("CloseBt")->isEnabled());

    // Closing is to be tried with a request under way, so the test first lets it reach the server.
    // The state is then asserted again, because the 1 s deadline could have ended the check
    // meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 3000));
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(session->state(), State::Checking);
    QTest::mouseClick(control<QPushButton>("CloseBt"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(session->state(), State::Cancelled);
    // The session is Cancelled as soon as the click returns, but the socket needs turns of the
    // event loop to close, so this is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000));
}

TEST_F(UpdateWindow, ShowsThePageValuesAsPlainText)
{
    // pageOf writes values unescaped, so the markers themselves contain tags and the character
    // ">". The whole string must come back, not just the part up to the first ">".
    const QString markup = q("<a href=\"https://evil.example/\">hier</a> <img src=x>");
    servePage({{q("INFO"), markup}, {q("PGMNAME"), q("<b>Vexo</b>")}, {q("VERSION"), q("2.3 / <i>200910</i>")},
               {q("SHOWSIZE"), q("<h1>4,2 MB</h1>")}});
    open();
    waitForCheck();
    // ActVersLb is the one value not from the page: it comes from the session's argument, where
    // "m;2.2;200910" gives "2.2 / 200910". The page's 2.3 is higher, hence the message about a new
    // version.
    const struct {
        const char* label;
        QString text;
    } cases[] = {
        {"InfoLb", markup},
        {"PgmNameLb", q("<b>Vexo</b>")},
        {"ActVersLb", q("2.2 / 200910")},
        {"NewVersLb", q("2.3 / <i>200910</i>")},
        {"SizeLb", q("<h1>4,2 MB</h1>")},
        {"MsgPn", kNewVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QLabel* label = control<QLabel>(c.label);
        EXPECT_EQ(label->text(), c.text);
        // Comparing the text isn't enough: a QLabel returns its source string even when it renders
        // it as rich text. The format decides what the user sees.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(label->openExternalLinks());
    }
    EXPECT_TRUE(control<QPushButton>("UpdateBt")->isEnabled());
    EXPECT_FALSE(shown("DownloadPn"));
    EXPECT_FALSE(shown("Gauge"));
}

TEST_F(UpdateWindow, OfflinePanelShowsItsWholeTextBesideAWrappedMessage)
{
    // The time-out's reason makes the message line wrap.
    LoopbackHttpServer::Response silent;
    silent.silent = true;
    server.route("/updates/UpdateWSVexo.php", silent);
    open();
    waitForCheck();
    QTest::qWait(20); // the layout settles
    EXPECT_TRUE(shown("DownloadPn"));
    EXPECT_FALSE(control<QPushButton>("UpdateBt")->isEnabled());
    EXPECT_TRUE(text("MsgPn").startsWith(kOffline));
    EXPECT_EQ(text("UpdateSeiteLb"), q("https://www.example.org/download/vexo-software.html"));
    for (const char* name : {"Label6", "UpdateSeiteLb", "MsgPn", "CloseBt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(wholeInWindow(name));
    }
    const QLabel* explanation = control<QLabel>("Label6");
    // heightForWidth is the height the wrapped text needs at the width the label really got; a
    // smaller label would lose its last lines.
    EXPECT_GE(explanation->height(), explanation->heightForWidth(explanation->width()));
    const QWidget* panel = control<QWidget>("DownloadPn");
    const QWidget* message = control<QWidget>("MsgPn");
    // The point at the panel's full height lies one pixel below its last row, so equality means
    // touching without overlap. A panel at y 40 with height 60 covers rows 40 to 99, and the
    // message may start at 100.
    EXPECT_LE(panel->mapTo(window.get(), QPoint(0, panel->height())).y(),
              message->mapTo(window.get(), QPoint(0, 0)).y());

    QTest::mouseClick(control<QLabel>("UpdateSeiteLb"), Qt::LeftButton);
    EXPECT_EQ(desktop.openedUrls, QStringList{q("https://www.example.org/download/vexo-software.html")});
}

// Addresses nobody has given are left out: without an update server the window goes offline at
// once and asks nobody, and without a download page its panel gives the reason and no link.
TEST_F(UpdateWindow, WithoutServerOrDownloadPageItSaysSoAndShowsNoLink)
{
    if (!updater::defaultUpdateUrl().isEmpty() || !updater::defaultDownloadPage().isEmpty())
        GTEST_SKIP() << "this build names an update server or a download page";
    // These replace the addresses SetUp stored. One is a lone blank and the other empty, so both
    // forms must count as no address.
    putText(q("UPDATEURL"), q(" "));
    putText(q("DOWNLOADURL"), QString());
    open();
    // Read without waiting: with no address, start() has to reach Offline before it returns.
    EXPECT_EQ(session->state(), State::Offline);
    EXPECT_EQ(text("MsgPn"), kOffline + q(": keine Adresse des Update-Servers eingestellt (UPDATEURL)"));
    EXPECT_TRUE(shown("DownloadPn"));
    EXPECT_EQ(text("Label6"), q("Da keine Verbindung zum Internet besteht, ist ein automatischer Update nicht mögllich."));
    EXPECT_FALSE(shown("UpdateSeiteLb"));
    // A hidden label can't be clicked, so the handler is called directly; even then nothing may be
    // opened.
    window->UpdateSeiteLbClick();
    EXPECT_TRUE(desktop.openedUrls.isEmpty());
    EXPECT_FALSE(control<QPushButton>("UpdateBt")->isEnabled());
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(UpdateWindow, EscapeDuringADownloadStopsItAndRemovesThePartialFile)
{
    // 100000 bytes at one every 5 ms would take about 500 s, so the download can't complete before
    // Escape is pressed.
    offerTricklingInstaller();
    open();
    waitForCheck();
    messages.answers = {Messages::Answer::Ok};
    QTest::mouseClick(control<QPushButton>("UpdateBt"), Qt::LeftButton);
    auto* gauge = control<QProgressBar>("Gauge");
    // A value above 0 shows that bytes have arrived, so the cancel below has a started download
    // and its folder to clear away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gauge->value() > 0; }, 3000));
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_FALSE(control<QPushButton>("UpdateBt")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("CloseBt")->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(updateFolder()));

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(session->state(), State::Cancelled);
    // Checked straight after the key press, with no wait: cancelling must remove the folder before
    // it returns. Only the connection is given time.
    EXPECT_FALSE(QFileInfo::exists(updateFolder()));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000));
}

// Texts of a thousand characters, with and without a place to break, in every place the network
// or an address fills: the window keeps the size it has with the usual texts, each text keeps to
// its lines, and the buttons stay in the window.
TEST_F(UpdateWindow, LongTextsKeepTheWindowsSizeAndTheButtonsInIt)
{
    const QString unbroken(1000, u'W');
    // 16 characters 32 times make 512. With the unbroken 1000 after them, INFO tests wrapping at
    // blanks and a run that has none.
    const QString words = q("Neue Funktionen ").repeated(32);
    const QString longName = QString(300, u'n') + q(".exe"); // longer than a file name may be
    const QByteArray installer("installer");
    // Served with a matching digest further down, so the name, not the download or the checksum,
    // is what makes this update fail.
    server.serve("/files/" + longName.toLatin1(), installer);
    const struct {
        const char* what;
        bool offline;
        bool update; // "Update starten", which fails with a message naming the long file
    } cases[] = {
        {"offline with a long download page", true, false},
        {"page with long values", false, false},
        {"failure naming a long file", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putText(q("DOWNLOADURL"), q("https://www.example.org/") + unbroken);
        // The offline case points at a loopback address where nothing listens; the page served
        // below is then never fetched.
        putText(q("UPDATEURL"), c.offline ? closedLoopbackAddress() : server.base());
        servePage({{q("INFO"), words + unbroken}, {q("PGMNAME"), unbroken}, {q("VERSION"), q("2.3 / ") + unbroken},
                   {q("SHOWSIZE"), unbroken}, {q("ULINK"), server.base() + q("/files/")},
                   {q("UFILE"), longName}, {q("SHA256"), sha(installer)}});
        open();
        // Taken before the event loop can deliver an answer, so it is the size with the short
        // checking text.
        const QSize usual = window->size();
        waitForCheck();
        if (c.update) {
            messages.answers = {Messages::Answer::Ok};
            QTest::mouseClick(control<QPushButton>("UpdateBt"), Qt::LeftButton);
            // A failed update returns the session to Ready, so the state alone doesn't tell of the
            // failure; the message naming the file does.
            ASSERT_TRUE(QTest::qWaitFor([&] { return session->state() == State::Ready; }, 3000));
            EXPECT_TRUE(text("MsgPn").contains(longName)) << text("MsgPn").toStdString();
        }
        QTest::qWait(20); // the layout settles
        EXPECT_EQ(window->size(), usual);
        for (const char* name : {"UpdateBt", "CloseBt", "MsgPn"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(wholeInWindow(name));
        }
        // The number of lines each label may fill at most, whatever its text.
        const struct {
            const char* label;
            int lines;
        } labels[] = {{"InfoLb", 2}, {"PgmNameLb", 1}, {"NewVersLb", 1}, {"SizeLb", 1}, {"MsgPn", 3},
                      {"UpdateSeiteLb", 1}};
        for (const auto& l : labels) {
            SCOPED_TRACE(l.label);
            const auto* label = control<BoundedLabel>(l.label);
            // Which labels show depends on the case: the download page's address, for one, belongs
            // to the offline panel. Hidden ones have no settled layout to measure.
            if (!label->isVisible())
                continue;
            EXPECT_TRUE(wholeInWindow(l.label));
            const QStringList lines = label->shownLines();
            EXPECT_LE(lines.size(), l.lines);
            for (const QString& line : lines)
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
            // A thousand characters can't fit in these lines, so an ellipsis must mark the cut.
            // Shorter texts may fit whole and are exempt.
            if (label->text().size() >= 1000) {
                EXPECT_TRUE(lines.join(QString()).contains(QChar(0x2026))); // "…": cut, not clipped
            }
        }
        // Cancels while the window still exists, then drops the window before the next open()
        // replaces its session.
        session->cancel();
        window.reset();
    }
}

// A hung program holding the settings store: "Abbrechen" leaves the window live while the
// settings wait, stores them once the store is free, or says after a bounded wait that they could
// not be stored; either way the window then closes.
TEST_F(UpdateWindow, SettingsHeldByAHungProgramNeverFreezeTheWindow)
{
    const QString notSaved = q("Die Einstellungen konnten nicht gespeichert werden, da ein anderes Programm sie "
                               "sperrt oder sie schreibgeschützt sind");
    servePage({{q("VERSION"), q("2.3 / 200910")}});
    for (const bool releasedMidway : {true, false}) {
        SCOPED_TRACE(releasedMidway ? "released midway" : "held throughout");
        messages.clear();
        // The first run stores NOUPDATE in this file; left in place, it would make the second
        // run's read succeed although nothing was saved.
        QFile::remove(dir.file(q("settings.json")));
        platform::JsonSettingsStore settings(dir.file(q("settings.json")));
        settings.openKey(platform::Hive::CurrentUser, kOrvanisKey, true);
        // Written before the lock is taken, since the store couldn't save it afterwards. It also
        // creates the key that is opened without creating at the end.
        settings.openKey(platform::Hive::CurrentUser, kEditorKey, true)->writeString(q("UPDATEURL"), server.base());
        QLockFile hungProgram(dir.file(q("settings.json.lock")));
        // Doesn't wait: success shows that the store holds its lock only while it writes, not
        // between writes.
        ASSERT_TRUE(hungProgram.tryLock(0));
        open(q("m;2.2;200910"), &settings);
        waitForCheck();

        QTest::mouseClick(control<QPushButton>("CloseBt"), Qt::LeftButton);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(text("MsgPn"), q("Die Einstellungen werden gespeichert ..."));
        EXPECT_FALSE(control<QPushButton>("CloseBt")->isEnabled());
        if (releasedMidway) {
            // 50 ms lie well within the 300 ms the fixture allows for the settings lock, so the
            // window must still be waiting when the lock is released.
            QTest::qWait(50); // the window's events go on meanwhile
            EXPECT_TRUE(window->isVisible());
            hungProgram.unlock();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
        // Giving up must be reported exactly once, and a late success not at all.
        EXPECT_EQ(errors(), releasedMidway ? QStringList() : QStringList{notSaved});
        quint32 noUpdate = 0;
        const auto key = settings.openKey(platform::Hive::CurrentUser, kEditorKey, false);
        EXPECT_EQ(key->readDWord(q("NOUPDATE"), noUpdate) == platform::ReadStatus::Ok, releasedMidway);
        // The session refers to the store local to this pass, so it must go before the pass ends,
        // and the window before the session.
        window.reset();
        session.reset();
    }
}

TEST_F(UpdateWindow, ChecksumMismatchLeavesTheBarEmpty)
{
    const QByteArray installer(5000, 'C');
    server.serve("/files/" + kInstaller.toLatin1(), installer);
    // The size is the true 5000 and only the digest is wrong, so the mismatch shows up after the
    // whole file has arrived.
    offer(kInstaller, sha("something else"), QString::number(installer.size()));
    open();
    waitForCheck();
    messages.answers = {Messages::Answer::Ok};
    QTest::mouseClick(control<QPushButton>("UpdateBt"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->state() == State::Ready; }, 3000));
    const auto* gauge = control<QProgressBar>("Gauge");
    // All 5000 bytes came, which would fill the bar; a rejected file must not leave it looking
    // complete.
    EXPECT_NE(gauge->value(), gauge->maximum());
    EXPECT_FALSE(gauge->isVisible());
    EXPECT_EQ(text("MsgPn"), q("Fehler beim Download: die Prüfsumme von UpdateWEBServerVexo.exe stimmt nicht"));
    EXPECT_TRUE(control<QPushButton>("UpdateBt")->isEnabled());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(UpdateWindow, HandOverClosesTheWindowAndWritesTheSettings)
{
    offerOne("installer");
    // The leading "a" marks the check as automatic, unlike the "m" of the other tests; the tick
    // box depends on it.
    open(q("a;2.2;200910"));
    waitForCheck();
    auto* box = control<QCheckBox>("NoUpdateHintCB");
    EXPECT_TRUE(box->isVisible()); // a newer version found by an automatic check
    box->setChecked(true);
    messages.answers = {Messages::Answer::Ok};
    QTest::mouseClick(control<QPushButton>("UpdateBt"), Qt::LeftButton);
    // Nobody clicks "Abbrechen" here: the window closes by itself once the installer is handed
    // over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000));
    EXPECT_EQ(session->state(), State::Finished);
    EXPECT_EQ(desktop.opened.size(), 1);
    // RDUR is the "14" from the offered page, kept as text, while the tick is stored as the number
    // 1.
    EXPECT_EQ(stored(q("RDUR"))->string, q("14"));
    EXPECT_EQ(*stored(q("NOUPDATE")), platform::SettingsValue::ofDWord(1));
}

} // namespace
