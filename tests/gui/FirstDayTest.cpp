// A new user's first day, end to end, driven by key presses and mouse clicks on the real windows
// with their real modal loops: first start without settings, the group's name, an execution file,
// a new page with an object and a macro, users, save, quit, a second start and the page confirmed
// again. Run on an X server with a window manager (with-window-manager.sh), else offscreen.
#include "editor/model/ReadExecFile.h"
#include "editor/page/PageFile.h"
#include "editor/ui/ExtInpEdt.h"
#include "shared/Cp1252.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"
#include "tests/gui/EditorProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetDriving.h"
#include "widgets/UiMessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vexo;
using namespace vexo::test;

namespace {

class FirstDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("VEXO_SETTINGS_FILE", home.file(QStringLiteral("einstellungen.json")).toLocal8Bit());
        setUiMessages(&messages);
        // A project of the host product, on a machine without it: only the file names it.
        ASSERT_EQ(writeHausExecFile(execFile()), QString());
    }
    void TearDown() override { setUiMessages(nullptr); }

    QString execFile() const { return home.file(QStringLiteral("Haus.VEX")); }
    QString dataDir() const { return editor->values.DataDir; }
    QByteArray pageFile() const
    {
        QFile file(dataDir() + QStringLiteral("/Haus_Wohnen.SHT"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void createEditor() { editor = std::make_unique<EditorProgram>(messages); }
    void showEditor()
    {
        editor->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor->window));
        // The window is there before the project: what follows works on the project read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->session.isReadingModel(); }, 30000));
    }
    // The main window takes the keys again once no dialog stands over it.
    void activateMainWindow()
    {
        editor->window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor->window));
    }

    // Confirms the page editor once it is shown; the steps before come first.
    void inPageEditor(std::function<void(TSiteDefF&)> steps)
    {
        TSiteDefF& pageEditor = editor->pageEditor;
        whenShown(&pageEditor, [&pageEditor, steps = std::move(steps)] {
            steps(pageEditor);
            QTest::mouseClick(child<QPushButton>(&pageEditor, "OKBtn"), Qt::LeftButton);
        });
    }

    test::TempDir home;
    RecordingMessages messages;
    std::unique_ptr<EditorProgram> editor;
};

TEST_F(FirstDay, NothingIsLostFromTheFirstStartToTheSecond)
{
    // First start: no settings, so the editor asks for the group's name at once.
    createEditor();
    TWEBServerDefMainF& window = editor->window;
    answerGroupName(*editor, QStringLiteral("Haus"));
    showEditor();
    ASSERT_TRUE(waitFor([&] { return editor->values.GroupName == u"Haus"; }));
    EXPECT_TRUE(dataDir().endsWith(QStringLiteral("Vexo WEB-Server"))) << dataDir().toStdString();
    activateMainWindow();

    // The execution file, from the menu by keys: Alt+D, then its access key.
    window.chooseOpenFile = [this](const QString&, const QString&, const QString&, const QString&) {
        return execFile();
    };
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
    ASSERT_TRUE(waitFor([&] { return editor->values.Model.ObjectList.count() == 2; }));

    // A new page: its name, an object and a macro chosen with the mouse from the project's list.
    inPageEditor(fillWohnenPage);
    QTest::mouseClick(child<QPushButton>(&window, "NewSiteBtn"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return editor->session.group().pages() == QStringList{QStringLiteral("Wohnen")}; }))
        << messages.texts().join(u'\n').toStdString();
    const QByteArray written = pageFile();
    const QStringList lines = decodeLines(written);
    for (const char* line : {"FNHEAD=MS Sans Serif", "FSHEAD=8", "FSTHEAD=1", "FNOBJ=Arial", "FNVAL=Arial",
                             "FNNAV=Arial"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(written.contains("OBJROW=Temperatur K\xFC" "che@")) << written.toStdString();
    EXPECT_TRUE(written.contains("MACRO=Licht Flur@")) << written.toStdString();

    // Users: a password the users file cannot keep is refused, then one that it can.
    activateMainWindow();
    clickTab(child<QTabWidget>(&window, "PageControl"), 1);
    auto* users = child<QTableWidget>(&window, "UG");
    clickCell(users, 0, 0);
    typeKeys(QStringLiteral("anna"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeKeys(QStringLiteral("a;b\"c"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return !messages.texts().isEmpty(); }));
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::CharacterNotAllowed,
                                                       {QStringLiteral("\";\""), QStringLiteral("Kennwort")})});
    messages.clear();
    // Back in the refused cell, its editor open with the text to mend.
    QLineEdit* cell = nullptr;
    ASSERT_TRUE(waitFor([&] {
        cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return users->currentColumn() == 1 && cell && users->isAncestorOf(cell);
    }));
    EXPECT_EQ(cell->text(), QStringLiteral("a;b\"c"));
    cell->selectAll();
    typeInto(cell, QStringLiteral("geheim"));
    QTest::keyClick(cell, Qt::Key_Tab);
    EXPECT_EQ(users->item(0, 1)->text(), QStringLiteral("geheim"));

    // Save with Ctrl+S, quit from the menu.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->session.group().isChanged());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    QFile usersFile(dataDir() + QStringLiteral("/Haus_WEBUSERS.USR"));
    ASSERT_TRUE(usersFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(usersFile.readAll(), "anna;geheim;\r\n");
    EXPECT_TRUE(window.close());
    editor.reset();

    // The second start finds the group and its execution file; the page confirmed unchanged is
    // written with its object and macro, byte for byte as before.
    createEditor();
    showEditor();
    activateMainWindow();
    EXPECT_EQ(editor->values.Model.ObjectList.count(), 2);
    EXPECT_EQ(editor->session.group().pages(), QStringList{QStringLiteral("Wohnen")});
    inPageEditor([](TSiteDefF&) {});
    auto* pages = child<QListWidget>(&editor->window, "SiteBox");
    clickItem(pages, QStringLiteral("Wohnen"));
    QTest::mouseClick(child<QPushButton>(&editor->window, "WorkSiteBtn"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !editor->pageEditor.isVisible(); }));
    EXPECT_EQ(pageFile(), written);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(editor->window.close());
}

// A second group with an execution file of its own, opened after the first by each way there
// is: the model is always the group's execution file, and a page confirmed unchanged keeps its
// rows byte for byte (against the first group's model it lost rows or took other numbers).
TEST_F(FirstDay, EveryWayOfOpeningAGroupReadsItsOwnExecutionFile)
{
    // Group "Haus" in folder A with the project Haus.VEX; group "Garten" in folder B with
    // Garten.VEX, where "Licht Flur" has another number and "Pumpe Garten" exists alone.
    const QString folderA = home.file(QStringLiteral("A"));
    const QString folderB = home.file(QStringLiteral("B"));
    ASSERT_TRUE(QDir().mkpath(folderA) && QDir().mkpath(folderB));
    const QString gartenExec = folderB + QStringLiteral("/Garten.VEX");
    ASSERT_EQ(execwriter::ExecFileWriter(0x35).write(
                  gartenExec, {QStringLiteral("@OBJECT=5"), QStringLiteral("NA=Licht Flur"), QStringLiteral("OK=U"),
                               QStringLiteral("HT=2"), QStringLiteral("@ENDOBJ"), QStringLiteral("@OBJECT=6"),
                               QStringLiteral("NA=Pumpe Garten"), QStringLiteral("OK=U"), QStringLiteral("HT=2"),
                               QStringLiteral("@ENDOBJ")}),
              QString());
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeFile(folderA + QStringLiteral("/Haus.VWS"),
              "FILEVERS=140\r\nVEXFile=" + QDir::toNativeSeparators(execFile()).toUtf8() + "\r\n");
    writeFile(folderA + QStringLiteral("/Haus_WEBUSERS.USR"), "anna;geheim;\r\n");
    writeFile(folderB + QStringLiteral("/Garten_WEBUSERS.USR"), "ben;geheim;Beet\r\n");
    writeFile(folderB + QStringLiteral("/Garten.VWS"),
              "FILEVERS=140\r\n*Site=Beet\r\nVEXFile=" + QDir::toNativeSeparators(gartenExec).toUtf8() + "\r\n");
    QByteArray beet;
    {
        ProjectModel model;
        ASSERT_TRUE(ReadExecFile(gartenExec, model, messages));
        ObjectIndex objBox;
        objBox.FillObjBox(model);
        PageDefinition page;
        page.SiteName = QStringLiteral("Beet");
        for (const char* name : {"Pumpe Garten", "Licht Flur"}) {
            const QString n = QString::fromLatin1(name);
            page.Objects.append({n, QStringLiteral("am Beet"), RowInput::Off, objBox.find(n)});
        }
        page.Macros.append({QStringLiteral("Licht Flur"), QStringLiteral("an"), RowInput::Off, objBox.find(QStringLiteral("Licht Flur"))});
        beet = pageFileBytes(page, model.TypeList);
        ASSERT_TRUE(beet.contains("OBJROW=Pumpe Garten@")) << beet.toStdString();
        writeFile(folderB + QStringLiteral("/Garten_Beet.SHT"), beet);
    }
    const auto beetFile = [&] {
        QFile f(folderB + QStringLiteral("/Garten_Beet.SHT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto rememberHaus = [&] {
        const auto store = openEditorSettings(messages);
        const auto key = store->openKey(platform::Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), true);
        key->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
        key->writeString(QStringLiteral("DIRDAT"), QDir::toNativeSeparators(folderA));
    };
    const auto expectGarten = [&](const char* way) {
        ASSERT_TRUE(waitFor([&] { return !editor->session.isReadingModel(); })) << way;
        EXPECT_EQ(editor->values.ModelFile, QDir::toNativeSeparators(gartenExec)) << way;
        EXPECT_EQ(editor->values.Model.ObjectList.count(), 2) << way;
        EXPECT_TRUE(child<QLabel>(&editor->window, "VEXFileLb")->text().endsWith(QStringLiteral("Garten.VEX"))) << way;
        // The page confirmed unchanged in the page editor, by mouse.
        activateMainWindow();
        inPageEditor([](TSiteDefF&) {});
        clickItem(child<QListWidget>(&editor->window, "SiteBox"), QStringLiteral("Beet"));
        QTest::mouseClick(child<QPushButton>(&editor->window, "WorkSiteBtn"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !editor->pageEditor.isVisible(); })) << way;
        EXPECT_EQ(beetFile(), beet) << way;
        EXPECT_TRUE(messages.texts().isEmpty()) << way << messages.texts().join(u'\n').toStdString();
    };

    // Open, by its key, after the first group.
    rememberHaus();
    createEditor();
    showEditor();
    EXPECT_EQ(editor->values.ModelFile, QDir::toNativeSeparators(execFile()));
    editor->window.chooseOpenFile = [&](const QString&, const QString&, const QString&, const QString&) {
        return QDir::toNativeSeparators(folderB + QStringLiteral("/Garten.VWS"));
    };
    activateMainWindow();
    QTest::keyClick(&editor->window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return editor->values.GroupName == u"Garten"; }));
    expectGarten("Open");

    // The next start after Open.
    EXPECT_TRUE(editor->window.close());
    editor.reset();
    createEditor();
    showEditor();
    expectGarten("next start");
    EXPECT_TRUE(editor->window.close());
    editor.reset();

    // The command line, over a start with the first group.
    rememberHaus();
    createEditor();
    ASSERT_TRUE(editor->window.openGroupFile(QDir::toNativeSeparators(folderB + QStringLiteral("/Garten.VWS"))));
    showEditor();
    expectGarten("command line");
    EXPECT_TRUE(editor->window.close());
}

} // namespace
