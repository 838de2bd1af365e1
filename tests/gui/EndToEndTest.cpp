// The editor as a user meets it, over the real settings store and the real desktop: it reads the
// host product's settings and execution file, and writes a group whose files every build writes
// byte for byte alike (data/endtoend). On Windows, moreover, with the settings in the registry:
// "Update..." starts WebVexoUpdate beside the editor and a second click raises it, the updater's
// close request ends the editor through its closing sequence, and F1 opens the help page.
//
// The program lies in the program folder of the build, beside the updater and the help page, as
// the editor does when installed. On Windows it changes HKEY_CURRENT_USER\Software\Tavemark: it
// runs only where VEXO_TEST_OWNS_REGISTRY says that this is allowed (the wine prefix of the
// build).
#include "editor/settings/EditorSettings.h"
#include "shared/Cp1252.h"
#include "tests/gui/EditorProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetDriving.h"
#include "widgets/UiMessages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include "platform/Desktop.h"
#include "platform/win32/Registry.h"
#include "tests/updater/LoopbackHttpServer.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTextBrowser>

#include <windows.h>
#endif

#include <memory>

using namespace vexo;
using namespace vexo::test;

namespace {

const QString kGroup = QStringLiteral("Haus");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of two files side by side where they differ, for a readable failure.
std::string differences(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> have = actual.split('\n');
    std::string out;
    for (qsizetype i = 0; i < std::max(want.size(), have.size()); ++i) {
        const QByteArray a = want.value(i), b = have.value(i);
        if (a != b)
            out += "line " + std::to_string(i + 1) + ": expected \"" + a.toStdString() + "\", got \""
                + b.toStdString() + "\"\n";
    }
    return out;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef Q_OS_WIN
        if (qEnvironmentVariable("VEXO_TEST_OWNS_REGISTRY") != u"1")
            GTEST_SKIP() << "changes HKEY_CURRENT_USER\\Software\\Tavemark: set VEXO_TEST_OWNS_REGISTRY=1 "
                            "where its settings may go";
        clearRegistry();
#else
        qputenv("VEXO_SETTINGS_FILE", QFile::encodeName(home.file(QStringLiteral("settings.json"))));
#endif
        setUiMessages(&messages);
        // The host project's execution file, named by the execution engine, in the data folder that
        // the editor's settings name.
        ASSERT_EQ(writeHausExecFile(data.file(QStringLiteral("Haus.VEX"))), QString());
        const auto settings = openEditorSettings(messages);
        ASSERT_TRUE(settings->openKey(platform::Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), true)
                        ->writeString(QStringLiteral("DIRDAT"), QDir::toNativeSeparators(data.path())));
        ASSERT_TRUE(settings
                        ->openKey(platform::Hive::CurrentUser, QString::fromUtf16(settingskeys::ExecutionEngine), true)
                        ->writeString(QStringLiteral("CUREXECFILE"), QStringLiteral("Haus.VEX")));
    }
    void TearDown() override
    {
        editor.reset();
        setUiMessages(nullptr);
#ifdef Q_OS_WIN
        // An updater left by a failure would stand in the next test's way.
        platform::Desktop& desktop = platform::desktop();
        if (const platform::WindowId updater = desktop.findTopLevelWindow(QStringLiteral("Update WEB-Server Vexo"))) {
            desktop.postCloseRequest(updater);
            waitFor([&] { return desktop.findTopLevelWindow(QStringLiteral("Update WEB-Server Vexo")) == 0; });
        }
        clearRegistry();
#else
        qunsetenv("VEXO_SETTINGS_FILE");
#endif
    }

#ifdef Q_OS_WIN
    static void clearRegistry() { platform::win32::Registry().deleteKeyTree(platform::win32::Hive::CurrentUser, L"Software\\Tavemark"); }
#endif

    void createEditor() { editor = std::make_unique<EditorProgram>(messages); }
    void showEditor()
    {
        editor->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor->window));
        // The window is there before the project: what follows works on the project read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->session.isReadingModel(); }, 30000));
    }

    // The first start: the group's name asked for at once, a page with an object and a macro,
    // a user, saved with Ctrl+S.
    void makeGroup()
    {
        createEditor();
        answerGroupName(*editor, kGroup);
        showEditor();
        ASSERT_TRUE(waitFor([&] { return editor->values.GroupName == kGroup; }));
        ASSERT_EQ(editor->values.Model.ObjectList.count(), 2) << messages.texts().join(u'\n').toStdString();

        TSiteDefF& page = editor->pageEditor;
        whenShown(&page, [&page] {
            fillWohnenPage(page);
            QTest::mouseClick(child<QPushButton>(&page, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&editor->window, "NewSiteBtn"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return editor->session.group().pages() == QStringList{QStringLiteral("Wohnen")}; }))
            << messages.texts().join(u'\n').toStdString();

        editor->session.group().setUsers({WebUser{QStringLiteral("anna"), QStringLiteral("geheim"), QStringLiteral("Wohnen")}});
        editor->window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor->window));
        // Ctrl+S, pressed again while nothing was saved: on a loaded machine the closing page
        // editor can still take the window's activation back for a moment, and a shortcut
        // reaches only the active window.
        ASSERT_TRUE(waitFor([&] {
            if (QApplication::activeWindow() == &editor->window)
                QTest::keyClick(&editor->window, Qt::Key_S, Qt::ControlModifier);
            return !editor->session.group().isChanged();
        }));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    }

    test::TempDir home;
    test::TempDir data;
    RecordingMessages messages;
    std::unique_ptr<EditorProgram> editor;
};

// The data folder and the execution file stand in the expected files as @DATADIR@ and
// @EXECFILE@, since they differ from machine to machine; every other byte is the same everywhere.
// Both are paths in the system's own form, as the host product names its folder ("C:\Daten\…").
TEST_F(EndToEnd, GroupFilesAreTheSameOnEverySystem)
{
    makeGroup();
    const QList<QPair<QByteArray, QByteArray>> places = {
        {"@DATADIR@", cp1252::encode(QDir::toNativeSeparators(data.path()))},
        {"@EXECFILE@", cp1252::encode(QDir::toNativeSeparators(data.file(QStringLiteral("Haus.VEX"))))},
    };
    for (const char* name : {"Haus.VWS", "Haus_Wohnen.SHT", "Haus_WEBUSERS.USR"}) {
        QByteArray expected = readFile(QStringLiteral(VEXO_TEST_DATA "/endtoend/") + QString::fromLatin1(name));
        ASSERT_FALSE(expected.isEmpty()) << name;
        for (const auto& [token, value] : places)
            expected.replace(token, value);
        const QByteArray written = readFile(data.file(QString::fromLatin1(name)));
        EXPECT_EQ(written, expected) << name << ":\n" << differences(expected, written);
    }
    EXPECT_TRUE(editor->window.close());
}

#ifdef Q_OS_WIN

const QString kUpdaterTitle = QStringLiteral("Update WEB-Server Vexo");
const QString kEditorTitle = QStringLiteral("Web-Server Vexo");

bool runsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A key pressed in another program's window, as the keyboard would deliver it there.
void pressKey(platform::WindowId window, UINT key)
{
    const HWND hwnd = HWND(window);
    const LPARAM scan = LPARAM(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(hwnd, WM_KEYDOWN, key, 1 | scan);
    if (key == VK_SPACE || key == VK_RETURN)
        PostMessageW(hwnd, WM_CHAR, key == VK_SPACE ? L' ' : L'\r', 1 | scan);
    PostMessageW(hwnd, WM_KEYUP, key, 1 | scan | (LPARAM(1) << 30) | (LPARAM(1) << 31));
}

// The program of a window.
DWORD processOf(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The programs that show a top-level window of exactly this title, one entry per window.
QList<DWORD> programsWithWindow(const QString& title)
{
    struct Search {
        std::wstring title;
        QList<DWORD> found;
    } search{title.toStdWString(), {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t text[256] = {};
            if (GetWindowTextW(window, text, 256) > 0 && s->title == text)
                s->found.append(processOf(window));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The editor's key as Windows' own reg.exe lists it.
QString regQuery()
{
    QProcess reg;
    reg.start(QStringLiteral("reg.exe"),
              {QStringLiteral("query"), QStringLiteral("HKCU\\Software\\Tavemark\\WEBSERVERVEXO\\INITALL")});
    if (!reg.waitForFinished(60000))
        return QStringLiteral("reg query did not end");
    return QString::fromLocal8Bit(reg.readAllStandardOutput()).remove(u'\r');
}

TEST_F(EndToEnd, UpdaterStartsBesideTheEditorASecondClickRaisesItAndItsCloseRequestEndsTheEditor)
{
    platform::Desktop& desktop = platform::desktop();
    ASSERT_EQ(desktop.findTopLevelWindow(kUpdaterTitle), platform::WindowId(0)) << "an updater runs already";
    makeGroup();
    const QString programDir = editor->values.ProgramDir;
    const QString updateFolder = programDir + QStringLiteral("_updatetemp");
    QDir(updateFolder).removeRecursively();

    // An update server on this machine, offering as installer a program that says where it ran.
    LoopbackHttpServer server;
    const QByteArray installer = readFile(QStringLiteral(VEXO_INSTALLER_STAND_IN));
    ASSERT_FALSE(installer.isEmpty());
    server.serve("/updates/UpdateWSVexo.php",
                 "<html><!VERSION=2.3 / 200910!><!ULINK=" + server.base().toLatin1() + "/files/!>"
                 "<!UFILE=UpdateWEBServerVexo.exe!><!SIZE=" + QByteArray::number(installer.size()) + "!>"
                 "<!SHA256=" + QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() + "!></html>");
    server.serve("/files/UpdateWEBServerVexo.exe", installer);
    ASSERT_TRUE(editor->settings->openKey(platform::Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), false)
                    ->writeString(QStringLiteral("UPDATEURL"), server.base()));
    auto checks = [&server] {
        return server.log().filter(QStringLiteral("/updates/UpdateWSVexo.php")).size();
    };

    // "Update...": the updater beside the editor, with the editor's version on its command line.
    editor->window.findChild<QAction*>(QStringLiteral("UpdateMp"))->trigger();
    ASSERT_TRUE(waitFor([&] { return checks() == 1; }, 60000)) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(server.requests.first().target.contains("version=2.2&release=200910"));
    QTest::qWait(1000); // the window shows what the server offers
    const QList<DWORD> first = programsWithWindow(kUpdaterTitle);
    ASSERT_EQ(first.size(), 1);

    // A second click brings the running updater to the front and starts no second one.
    SetForegroundWindow(HWND(editor->window.winId()));
    editor->window.findChild<QAction*>(QStringLiteral("UpdateMp"))->trigger();
    QTest::qWait(5000);
    EXPECT_EQ(checks(), 1);
    EXPECT_EQ(programsWithWindow(kUpdaterTitle), first);
    EXPECT_EQ(processOf(GetForegroundWindow()), first.value(0));

    // "Update starten" (Tab from "Abbrechen", which has the focus, then Space), OK in its question:
    // the updater downloads, asks the editor to close and starts the installer.
    const platform::WindowId updater = desktop.findTopLevelWindow(kUpdaterTitle);
    pressKey(updater, VK_TAB);
    pressKey(updater, VK_SPACE);
    platform::WindowId question = 0;
    ASSERT_TRUE(waitFor([&] { return (question = desktop.findTopLevelWindow(QStringLiteral("Update Vexo-WEB-Server"))) != 0; }, 30000));
    pressKey(question, VK_RETURN);
    ASSERT_TRUE(waitFor([&] { return !editor->window.isVisible(); }, 60000))
        << "the editor was not asked to close: " << server.log().join(u' ').toStdString();
    EXPECT_TRUE(server.log().contains(QStringLiteral("GET /files/UpdateWEBServerVexo.exe")));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(updateFolder + QStringLiteral("/args.out")); }, 30000))
        << "the installer did not run in the update folder";
    EXPECT_TRUE(waitFor([&] { return desktop.findTopLevelWindow(kUpdaterTitle) == 0; }, 30000));

    // The closing sequence kept the editor's settings in the registry.
    const QString listed = regQuery();
    EXPECT_TRUE(listed.contains(QStringLiteral("    LASTFILE    REG_SZ    Haus\n"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("    DIRDAT    REG_SZ    ") + editor->values.DataDir + u'\n'))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("    DIRPGM    REG_SZ    ") + programDir + u'\n')) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("    VEXDATE    REG_BINARY    "))) << listed.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("VEXDATE    REG_BINARY    0000000000000000"))) << listed.toStdString();

    // The next start, once the installer has ended (a running program can be neither deleted
    // nor written), removes it, and the update folder once it is empty.
    editor.reset();
    QFile::remove(updateFolder + QStringLiteral("/args.out"));
    EXPECT_TRUE(waitFor([&] {
        QFile running(updateFolder + QStringLiteral("/UpdateWEBServerVexo.exe"));
        if (!running.open(QIODevice::ReadWrite))
            return false;
        running.close();
        // Nor is the folder the working folder of the installer still ending, which Windows
        // keeps from being removed or renamed.
        const QString moved = updateFolder + QStringLiteral("-frei");
        return QDir().rename(updateFolder, moved) && QDir().rename(moved, updateFolder);
    }, 30000));
    messages.clear();
    createEditor();
    showEditor();
    EXPECT_FALSE(QFileInfo::exists(updateFolder)) << QDir(updateFolder).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_EQ(editor->values.GroupName, kGroup);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    QDir(updateFolder).removeRecursively();
}

// Windows opens the help page through the shell at its keyword (file:///...#WEB-Server). Wine's
// shell takes the keyword for a part of the file's name and finds no such file, so there the
// editor shows the page in a window of its own: the same page, at the same keyword.
TEST_F(EndToEnd, HelpKeyOpensTheHelpPage_UnderWineInTheEditorsOwnWindow)
{
    makeGroup();
    QTest::keyClick(&editor->window, Qt::Key_F1);
    QWidget* own = nullptr;
    waitFor([&] { return (own = editor->window.findChild<QWidget*>(QStringLiteral("HelpBrowser"))) != nullptr; }, 3000);
    if (!runsUnderWine()) {
        EXPECT_EQ(own, nullptr) << "the shell did not open the help page";
        return;
    }
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isVisible());
    const auto* page = own->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->source().fileName(), QStringLiteral("WEBServerVexo.html"));
    EXPECT_EQ(page->source().fragment(), QStringLiteral("WEB-Server"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

#endif

} // namespace
