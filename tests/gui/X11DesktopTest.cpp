// The X11 side of the desktop against a real X server: the display of DISPLAY, or else a private
// Xvfb started for this run when the program is installed. Without either the tests that need a
// server are skipped; the one without a display always runs.
#include "platform/Desktop.h"
#include "platform/X11Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#ifdef VEXO_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace x11 = vexo::platform::x11;
using vexo::platform::desktop;

namespace {

bool g_haveDisplay = false;

// An Xvfb of this test program alone; it tells its display number through -displayfd.
class PrivateXServer {
public:
    static std::unique_ptr<PrivateXServer> start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return nullptr;
        int fds[2];
        if (pipe(fds) != 0)
            return nullptr;
        const QByteArray path = program.toLocal8Bit();
        const QByteArray fd = QByteArray::number(fds[1]);
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return nullptr;
        }
        if (pid == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp",
                  "-noreset", "-screen", "0", "800x600x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        auto server = std::unique_ptr<PrivateXServer>(new PrivateXServer(pid));
        const std::optional<int> display = readDisplay(fds[0]);
        close(fds[0]);
        if (!display)
            return nullptr;
        qputenv("DISPLAY", ":" + QByteArray::number(*display));
        return server;
    }

    ~PrivateXServer()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    explicit PrivateXServer(pid_t pid)
        : pid_(pid)
    {
    }

    // The number arrives followed by a line feed once the server accepts connections.
    static std::optional<int> readDisplay(int fd)
    {
        QByteArray text;
        const QDeadlineTimer deadline(20000);
        while (!text.contains('\n')) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(deadline.remainingTime())) <= 0)
                return std::nullopt;
            char buffer[32];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return std::nullopt;
            text.append(buffer, n);
        }
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }

    pid_t pid_;
};

// DISPLAY changed for one test and put back afterwards.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const char* value)
        : saved_(qgetenv("DISPLAY")), had_(qEnvironmentVariableIsSet("DISPLAY"))
    {
        if (value)
            qputenv("DISPLAY", value);
        else
            qunsetenv("DISPLAY");
    }
    ~ScopedDisplay()
    {
        if (had_)
            qputenv("DISPLAY", saved_);
        else
            qunsetenv("DISPLAY");
    }

private:
    QByteArray saved_;
    bool had_;
};

TEST(X11Desktop, WithoutADisplayNothingIsFoundAndNothingBreaks)
{
    for (const char* display : {static_cast<const char*>(nullptr), "", ":54321"}) {
        ScopedDisplay scoped(display);
        EXPECT_FALSE(x11::displayAvailable());
        EXPECT_EQ(desktop().findTopLevelWindow(QStringLiteral("Web-Server Vexo")), 0u);
        EXPECT_FALSE(desktop().raiseWindow(0x200001));
        EXPECT_FALSE(desktop().postCloseRequest(0x200001));
        EXPECT_FALSE(x11::ringBell());
        desktop().errorBeep(); // the terminal's bell instead
    }
}

class ClosingWidget : public QWidget {
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        event->accept();
    }
};

#define REQUIRE_DISPLAY()                                                   \
    do {                                                                    \
        if (!g_haveDisplay)                                                 \
            GTEST_SKIP() << "no X server (DISPLAY unset and no Xvfb)";      \
    } while (false)

TEST(X11Desktop, FindsAQtWindowByItsExactTitleAndClosesItThroughCloseEvent)
{
    REQUIRE_DISPLAY();
    const QString title = QStringLiteral("Web-Server Vexo Prüfung %1").arg(QCoreApplication::applicationPid());
    ClosingWidget window;
    window.setWindowTitle(title);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto id = desktop().findTopLevelWindow(title);
    EXPECT_EQ(id, window.winId());
    EXPECT_EQ(desktop().findTopLevelWindow(title.left(title.size() - 1)), 0u) << "exact title only";
    EXPECT_EQ(desktop().findTopLevelWindow(title + u' '), 0u);
    ASSERT_NE(id, 0u);

    EXPECT_TRUE(desktop().raiseWindow(id));
    EXPECT_TRUE(desktop().postCloseRequest(id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.closeEvents == 1; }, 10000));
    EXPECT_FALSE(window.isVisible());
}

TEST(X11Desktop, RingsTheDisplaysBell)
{
    REQUIRE_DISPLAY();
    EXPECT_TRUE(x11::ringBell());
}

TEST(X11Desktop, UnknownWindowIsNeitherRaisedNorClosed)
{
    REQUIRE_DISPLAY();
    EXPECT_EQ(desktop().findTopLevelWindow(QStringLiteral("kein Fenster dieses Namens 4711")), 0u);
    EXPECT_FALSE(desktop().raiseWindow(0));
    EXPECT_FALSE(desktop().postCloseRequest(0));
    EXPECT_FALSE(desktop().postCloseRequest(0x7ffffff0)); // no such window on the server
}

#ifdef VEXO_HAVE_XCB
// Windows made directly with xcb: a Latin-1 WM_NAME only, and one inside an unnamed parent as a
// reparenting window manager would hold it.
TEST(X11Desktop, FindsWindowsNamedOnlyByWmNameAlsoOneLevelDown)
{
    REQUIRE_DISPLAY();
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    auto makeWindow = [&](xcb_window_t parent, const QByteArray& latin1Name) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (!latin1Name.isEmpty())
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                quint32(latin1Name.size()), latin1Name.constData());
        return w;
    };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString plainTitle = QStringLiteral("Lumbrix-Server Prüfung ") + pid;
    const QString innerTitle = QStringLiteral("Innen ") + pid;
    const xcb_window_t plain = makeWindow(screen->root, plainTitle.toLatin1());
    const xcb_window_t frame = makeWindow(screen->root, {});
    const xcb_window_t inner = makeWindow(frame, innerTitle.toLatin1());
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip

    EXPECT_EQ(desktop().findTopLevelWindow(plainTitle), plain);
    EXPECT_EQ(desktop().findTopLevelWindow(innerTitle), inner);
    // No WM_PROTOCOLS: the request goes to the window manager, which is asked all the same.
    EXPECT_TRUE(desktop().postCloseRequest(plain));
    EXPECT_TRUE(desktop().raiseWindow(plain));

    xcb_destroy_window(c, plain);
    xcb_destroy_window(c, frame);
    xcb_flush(c);
    xcb_disconnect(c);
    (void)inner;
}
#endif

} // namespace

#ifdef VEXO_HAVE_XCB
// A connection held for the whole run. An X server without other clients resets itself each
// time its last client leaves and refuses connections meanwhile; the short connections of the
// desktop layer would run into that.
xcb_connection_t* holdDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<PrivateXServer> server;
#ifdef VEXO_HAVE_XCB
    xcb_connection_t* held = nullptr;
    if (!GTEST_FLAG_GET(list_tests)) {
        held = holdDisplay();
        if (!held) {
            server = PrivateXServer::start();
            if (server)
                held = holdDisplay();
        }
    }
    g_haveDisplay = held != nullptr;
#endif
    // The windows of these tests must be real X11 windows; without a server there are none.
    qputenv("QT_QPA_PLATFORM", g_haveDisplay ? "xcb" : "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
#ifdef VEXO_HAVE_XCB
    if (held)
        xcb_disconnect(held);
#endif
    return result;
}
