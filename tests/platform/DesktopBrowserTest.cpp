// The desktop's default browser: mimeapps.list, desktop entries, $BROWSER and xdg-open.
#include "platform/DesktopBrowser.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vexo::platform;

namespace {

// Checks how the path of a browser program is found, first by parsing an Exec line alone and then
// by the whole search over a desktop's configuration. The fixture lays out config, data and bin
// folders in a temporary directory and points a DesktopEnvironment at them, so the lists, entries
// and programs a search meets are the ones a test put there. A search test first writes these
// through the fixture's helpers, then compares the result of desktopBrowserPath with a path inside
// the same folder.
TEST(ExecProgram, FirstWordWithQuotesAndEnvSkipped)
{
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"firefox %u", "firefox"},
        {"  /usr/bin/chromium --new-window %U", "/usr/bin/chromium"},
        {R"("/opt/my browser/run" --x %u)", "/opt/my browser/run"},
        {R"("/opt/a\"b" %u)", "/opt/a\"b"},
        {"env BAMF_DESKTOP_FILE_HINT=/x.desktop /snap/bin/firefox %u", "/snap/bin/firefox"},
        {"/usr/bin/env -u LANG A=b chromium", "chromium"},
        {"env A=b", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(execProgram(QString::fromUtf8(c.exec)), QString::fromUtf8(c.program)) << c.exec;
}

#ifndef Q_OS_WIN
// The freedesktop way of naming the browser serves X11 alone: on Windows the registry names it.

// A fake desktop in a temporary folder: config/, data/applications/ and bin/ for programs.
class FakeDesktop : public ::testing::Test {
protected:
    void put(const QString& relative, const QByteArray& content, bool executable = false)
    {
        const QString path = dir.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        dir.write(relative, content);
        // Has to follow the write, since rights can only be set on a file that exists.
        if (executable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void program(const QString& name) { put(QStringLiteral("bin/") + name, "#!/bin/sh\n", true); }
    QString bin(const QString& name) const { return dir.file(QStringLiteral("bin/") + name); }
    void mimeapps(const QString& relative, const QByteArray& handlers)
    {
        // The first group gives added.desktop for the same scheme, and no test creates such an
        // entry, so the expected browser can only come from the handlers under Default
        // Applications.
        put(relative,
            "[Added Associations]\nx-scheme-handler/http=added.desktop;\n"
            "[Default Applications]\n# comment\nx-scheme-handler/http="
                + handlers + "\n");
    }
    void entry(const QString& id, const QByteArray& lines)
    {
        // The second group carries an Exec of its own, so a reader that ran past [Desktop Entry]
        // would pick up "never", which is not in bin/.
        put(QStringLiteral("data/applications/") + id,
            "[Desktop Entry]\nType=Application\n" + lines + "\n[Desktop Action new]\nExec=never\n");
    }

    vexo::test::TempDir dir;
    // dir must stay declared above env: members are built in declaration order, and these
    // initialisers call dir.file.
    DesktopEnvironment env{
        {dir.file(QStringLiteral("config")), dir.file(QStringLiteral("sysconfig"))},
        {dir.file(QStringLiteral("data"))}, {}, {}, {dir.file(QStringLiteral("bin"))}};
};

TEST_F(FakeDesktop, FirstInstalledHandlerOfTheFirstListWins)
{
    program(QStringLiteral("webber"));
    program(QStringLiteral("other"));
    entry(QStringLiteral("webber.desktop"), "Exec=webber %u");
    entry(QStringLiteral("other.desktop"), "Exec=other %u");
    entry(QStringLiteral("broken.desktop"), "Exec=notinstalled %u");
    // gone.desktop has no entry and broken.desktop names a program that is not in bin/, so the
    // search passes over both and settles on the third handler.
    mimeapps(QStringLiteral("config/mimeapps.list"), "gone.desktop;broken.desktop;webber.desktop;");
    mimeapps(QStringLiteral("sysconfig/mimeapps.list"), "other.desktop");
    EXPECT_EQ(desktopBrowserPath(env), bin(QStringLiteral("webber")));

    // The desktop's own list comes before the general one of the same folder.
    mimeapps(QStringLiteral("config/xfce-mimeapps.list"), "other.desktop");
    // There is no gnome-mimeapps.list, so the second desktop name decides: xfce-mimeapps.list
    // gives other.desktop although config/mimeapps.list still names webber.
    env.desktops = {QStringLiteral("gnome"), QStringLiteral("xfce")};
    EXPECT_EQ(desktopBrowserPath(env), bin(QStringLiteral("other")));
}

TEST_F(FakeDesktop, EntryFoundInVendorFolderWithAbsoluteProgram)
{
    put(QStringLiteral("opt/Web Browser/run"), "#!/bin/sh\n", true);
    // The file receives \s, the desktop entry escape for a space, so the quoted path must come out
    // as "opt/Web Browser/run". The id vendor-web.desktop used below stands for
    // vendor/web.desktop.
    put(QStringLiteral("data/applications/vendor/web.desktop"),
        "[Desktop Entry]\nExec=\"" + dir.file(QStringLiteral("opt/Web\\sBrowser/run")).toUtf8()
            + "\" %u\n");
    mimeapps(QStringLiteral("data/applications/mimeapps.list"), "vendor-web.desktop");
    EXPECT_EQ(desktopBrowserPath(env), dir.file(QStringLiteral("opt/Web Browser/run")));
}

TEST_F(FakeDesktop, FallsBackToBrowserVariableThenXdgOpen)
{
    const struct {
        const char* what;
        bool hiddenEntry;
        const char* browserVariable;
        bool xdgOpen;
        const char* expected; // in bin/, or empty
    } cases[] = {
        {"hidden entry, $BROWSER", true, "nosuch:surfer %s", true, "surfer"},
        {"no entry usable, xdg-open", true, "nosuch", true, "xdg-open"},
        {"nothing at all", true, "", false, ""},
        {"entry beats $BROWSER", false, "surfer", true, "webber"},
    };
    program(QStringLiteral("surfer"));
    program(QStringLiteral("webber"));
    mimeapps(QStringLiteral("config/mimeapps.list"), "webber.desktop");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entry(QStringLiteral("webber.desktop"),
            c.hiddenEntry ? "Exec=webber %u\nHidden=true" : "Exec=webber %u");
        env.browserVariable = QString::fromUtf8(c.browserVariable);
        // The cases share one folder, so an xdg-open left by the round before would spoil "nothing
        // at all".
        QFile::remove(bin(QStringLiteral("xdg-open")));
        if (c.xdgOpen)
            program(QStringLiteral("xdg-open"));
        const QString expected = *c.expected ? bin(QString::fromUtf8(c.expected)) : QString();
        EXPECT_EQ(desktopBrowserPath(env), expected);
    }
}

#endif

} // namespace
