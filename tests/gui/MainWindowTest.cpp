// The main window under the offscreen platform: start-up from the settings store, the first
// show, the group commands with their messages and files, the page buttons, the users grid and
// the address list, the test-mode switch, the updater and the closing question.
#include "editor/session/EditorSession.h"
#include "editor/settings/EditorSettings.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindow.h"
#include "editor/ui/MainWindowPasswords.h"
#include "editor/ui/MainWindowShortPath.h"
#include "editor/ui/MissingObjectsDialog.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/SiteSearchDialog.h"
#include "editor/ui/VersionsDialog.h"
#include "editor/ui/WhereUsedDialog.h"
#include "editor/project/RestorePoints.h"
#include "platform/MemorySettingsStore.h"
#include "shared/DateTimeValue.h"
#include "shared/ResourceStrings.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetDriving.h"
#include "tools/execwriter/ExecFileWriter.h"
#include "widgets/UiMessages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures: texts as text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace vexo;
using platform::Hive;

namespace {

using Answer = Messages::Answer;

const QDateTime kExecStamp(QDate(2023, 7, 1), QTime(12, 0, 0));
const QStringList kExecLines = {QStringLiteral("@OBJECT=7"), QStringLiteral("NA=Licht"),
                                QStringLiteral("OK=U"), QStringLiteral("@ENDOBJ")};

QString key(const char16_t* path)
{
    return QString::fromUtf16(path);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUiMessages(&messages);
        values.ProgramDir = program.path() + u'/';
    }
    void TearDown() override
    {
        closeWindows();
        setUiMessages(nullptr);
    }
    // The dialogs are the window's children and go first.
    void closeWindows()
    {
        info.reset();
        pageEditor.reset();
        input.reset();
        window.reset();
        session.reset();
    }
    void restart()
    {
        closeWindows();
        values = EditorValues();
        start();
    }

    void setString(const char16_t* path, const QString& name, const QString& value)
    {
        store->openKey(Hive::CurrentUser, key(path), true)->writeString(name, value);
    }
    QString stringValue(const QString& name)
    {
        QString value;
        if (const auto k = store->openKey(Hive::CurrentUser, key(settingskeys::Editor), false))
            k->readString(name, value);
        return value;
    }
    double storedExecDate()
    {
        QByteArray bytes;
        if (const auto k = store->openKey(Hive::CurrentUser, key(settingskeys::Editor), false))
            k->readBinary(QStringLiteral("VEXDATE"), bytes);
        return dateTimeValueFromBytes(bytes).value_or(-1.0);
    }
    // The editor's key names the group in the data folder; the engine's key the execution file.
    void remember(const QString& group, double vexDate = 0.0)
    {
        setString(settingskeys::Editor, QStringLiteral("DIRDAT"), data.nativePath());
        setString(settingskeys::Editor, QStringLiteral("LASTFILE"), group);
        if (vexDate != 0.0)
            store->openKey(Hive::CurrentUser, key(settingskeys::Editor), true)
                ->writeBinary(QStringLiteral("VEXDATE"), dateTimeValueBytes(vexDate));
    }
    void writeExecFile(const QString& name, bool current = true)
    {
        const QString path = data.file(name);
        ASSERT_EQ(execwriter::ExecFileWriter(0x33).write(path, kExecLines), QString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kExecStamp, QFileDevice::FileModificationTime));
        if (current)
            setString(settingskeys::ExecutionEngine, QStringLiteral("CUREXECFILE"), name);
    }

    // The session and its start-up, then the windows in the program's order, with the modal
    // steps answered here. The execution file is read beside the windows; most tests look at
    // the editor once it is there.
    void start(bool waitForModel = true)
    {
        session = std::make_unique<EditorSession>(values, *store, messages);
        // As the program starts: the reading begins once the window has been drawn.
        session->start(waitForModel ? EditorSession::ModelReading::AtOnce
                                    : EditorSession::ModelReading::AfterFirstPaint);
        if (waitForModel)
            session->waitForModel();
        window = std::make_unique<TWEBServerDefMainF>(*session);
        values.ProgramDir = program.path() + u'/';
        input = std::make_unique<TEingabeF>(window.get());
        pageEditor = std::make_unique<TSiteDefF>(values, session->objectIndex(), session->page(), window.get());
        info = std::make_unique<TInfoF>(window.get());
        window->setDialogs(input.get(), pageEditor.get(), info.get());
        window->execInputDialog = [this](TEingabeF& dialog) {
            InputRequest asked = dialog.request();
            proposals.append(asked.InpStr);
            prompts.append(asked.ACaption + u'|' + asked.InpBez);
            if (nameAnswers.isEmpty())
                return int(QDialog::Rejected);
            asked.InpStr = nameAnswers.takeFirst(); // as OK gives it back
            dialog.setRequest(asked);
            return int(QDialog::Accepted);
        };
        window->execPageEditor = [this](TSiteDefF& editor) {
            PageEditorRequest request = editor.request();
            opened.append(request.SiteName + u'|' + request.MainName + u'|' + request.DirDat + u'|'
                          + (request.NewPage ? u'N' : u'E'));
            openedTemplate = request.TemplatePage;
            openedAt = request.ShowText;
            if (pageAnswer.isNull())
                return int(QDialog::Rejected);
            request.SiteName = pageAnswer; // as OK gives it back
            editor.setRequest(request);
            return int(QDialog::Accepted);
        };
        window->execMissingObjects = [this](MissingObjectsDialog& dialog) { return runMissingObjects(dialog); };
        pageEditor->execMissingObjects = [this](MissingObjectsDialog& dialog) { return runMissingObjects(dialog); };
        window->chooseOpenFile = [this](const QString& folder, const QString& filter,
                                        const QString& suffix, const QString&) {
            openRequests.append(folder + u'|' + filter + u'|' + suffix);
            return chosenFile;
        };
    }

    // "Objekte nicht mehr im Projekt" as its user meets it: shown modally, the user's steps run
    // in it (none: Escape). The files as they were when it showed are kept.
    int runMissingObjects(MissingObjectsDialog& dialog)
    {
        filesWhenAsked.append(allFiles());
        test::whenShown(&dialog, [this, &dialog] {
            if (missingSteps)
                missingSteps(dialog);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        return dialog.exec();
    }
    // Every file under the data folder, restore points included, with its bytes.
    QMap<QString, QByteArray> allFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
        return files;
    }

    template <typename T>
    T* find(const char* name) const
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A command, and the reading of the execution file it may have begun.
    void trigger(const char* action)
    {
        find<QAction>(action)->trigger();
        session->waitForModel();
    }
    void click(const char* button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    QStringList pages() const { return group().pages(); }
    GroupDocument& group() const { return session->group(); }
    // The group's steps, as the window's undo keys take them back.
    const QUndoStack& history() const { return *window->findChild<QUndoStack*>(QStringLiteral("GroupHistory")); }
    void focus(QWidget* widget, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(widget, &event);
    }

    test::TempDir data;
    test::TempDir program;
    std::unique_ptr<platform::MemorySettingsStore> store = std::make_unique<platform::MemorySettingsStore>();
    RecordingMessages messages;
    test::FakeDesktop desktop;
    test::ScopedDesktop scopedDesktop{desktop};
    EditorValues values;
    std::unique_ptr<EditorSession> session;
    std::unique_ptr<TWEBServerDefMainF> window;
    std::unique_ptr<TEingabeF> input;
    std::unique_ptr<TSiteDefF> pageEditor;
    std::unique_ptr<TInfoF> info;

    QStringList nameAnswers; // the group-name prompt's next answers; none left: Cancel
    QStringList proposals;
    QStringList prompts;
    QString pageAnswer; // the page editor's SiteName after OK; null: Cancel
    std::optional<PageDefinition> openedTemplate; // what the last page opened was to look like
    std::optional<TextHit> openedAt;              // and the text it was opened at
    QStringList opened;
    QString chosenFile;
    QStringList openRequests;
    std::function<void(MissingObjectsDialog&)> missingSteps;
    QList<QMap<QString, QByteArray>> filesWhenAsked;
};

// A group "Haus" with two pages and two users in the data folder.
class HausGroup : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        data.write("Haus.VWS", "FILEVERS=140\r\nAUTHMSG=Bitte anmelden\r\nSTARTPAGE=Start\r\n"
                               "FREEIPS=(192.168.1.20);\r\n*Site=Start\r\n*Site=K\xFC" "che\r\n"
                               "DIRDAT=woanders\r\nBW=640\r\nAUTOWIDTH=1\r\nTESTMODE=1\r\n");
        data.write("Haus_WEBUSERS.USR", "Anna;geheim;Start\r\nBen;;K\xFC" "che\r\n");
        data.write("Haus_Start.SHT", "#001000=Start\r\n");
        data.write(QString::fromUtf8("Haus_Küche.SHT"), "#001000=K\xFC" "che\r\n");
        remember(QStringLiteral("Haus"));
    }
};

TEST_F(MainWindowTest, FirstRunAsksForAGroupAndClosingWritesTheSettings)
{
    const struct {
        QStringList answers;
        const char* group;
    } cases[] = {
        {{QStringLiteral("Haus  ")}, "Haus"},
        {{QString()}, "VEXOWEBSERVER"},
        {{}, "VEXOWEBSERVER"}, // cancelled
    };
    for (const auto& c : cases) {
        store = std::make_unique<platform::MemorySettingsStore>();
        proposals.clear();
        prompts.clear();
        messages.clear();
        nameAnswers = c.answers;
        restart();
        EXPECT_EQ(find<QLabel>("VEXFileLb")->text(), QStringLiteral("..."));
        window->show();
        QCoreApplication::processEvents();

        EXPECT_EQ(proposals, QStringList{QStringLiteral("VEXOWEBSERVER")});
        EXPECT_EQ(prompts, QStringList{QStringLiteral("Eingabe|Neuer Name der Dateigruppe")});
        EXPECT_EQ(values.GroupName, QString::fromLatin1(c.group));
        EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QString::fromLatin1(c.group));
        EXPECT_FALSE(group().isChanged());

        EXPECT_TRUE(window->close());
        EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(stringValue(QStringLiteral("LASTFILE")), QString::fromLatin1(c.group));
        EXPECT_EQ(stringValue(QStringLiteral("DIRDAT")), values.DataDir);
        EXPECT_FALSE(values.DataDir.isEmpty());
        EXPECT_EQ(stringValue(QStringLiteral("DIRPGM")), values.ProgramDir);
        EXPECT_EQ(storedExecDate(), 0.0);
    }
}

TEST_F(HausGroup, StartUpReadsTheExecutionFileAndTheLastGroup)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    start();
    window->show();
    QCoreApplication::processEvents();

    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(proposals.isEmpty()); // a group is known: no New at the first show
    EXPECT_EQ(values.Model.ObjectList.count(), 1);
    EXPECT_EQ(values.ExecFileName, data.nativeFile("Haus.VEX"));
    EXPECT_TRUE(find<QLabel>("VEXFileLb")->text().endsWith(QStringLiteral("Haus.VEX")));
    EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QStringLiteral("Haus"));
    EXPECT_EQ(find<QLineEdit>("DirDatEdt")->text(), data.nativePath());
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("Start"), QString::fromUtf8("Küche")}));
    EXPECT_EQ(find<QLineEdit>("AuthMsgEdt")->text(), QStringLiteral("Bitte anmelden"));
    EXPECT_EQ(find<QLineEdit>("StartPageEdt")->text(), QStringLiteral("Start"));
    EXPECT_EQ(group().freeIPs(), QStringList{QStringLiteral("192.168.1.20")});
    EXPECT_EQ(find<QSpinBox>("BrowserWidthSE")->value(), 640);
    EXPECT_TRUE(find<QCheckBox>("AutoHandyDetectCB")->isChecked());
    EXPECT_FALSE(find<QSpinBox>("BrowserWidthSE")->isEnabled());
    EXPECT_FALSE(find<QLabel>("FixWidthLb")->isEnabled());
    EXPECT_FALSE(group().project().TestMode); // never read back
    EXPECT_FALSE(group().isChanged());

    const QList<WebUser> users = group().users();
    ASSERT_EQ(users.size(), 6);
    EXPECT_EQ(users[0], (WebUser{"Anna", "geheim", "Start"}));
    EXPECT_EQ(users[1], (WebUser{"Ben", "", QString::fromUtf8("Küche")}));
    EXPECT_EQ(users[2], WebUser{});
}

// A large execution file is read while the window is already shown, which says so in its status
// area; a page opens only once the project is there, as its object list needs it.
TEST_F(HausGroup, WindowShowsWhileTheProjectIsRead)
{
    QStringList lines;
    for (int i = 0; i < 30000; ++i)
        lines << QStringLiteral("@OBJECT=%1").arg(i) << QStringLiteral("NA=Licht Küche %1").arg(i)
              << QStringLiteral("OK=U") << QStringLiteral("@ENDOBJ");
    ASSERT_EQ(execwriter::ExecFileWriter(0x33).write(data.file("Haus.VEX"), lines), QString());
    setString(settingskeys::ExecutionEngine, QStringLiteral("CUREXECFILE"), QStringLiteral("Haus.VEX"));
    start(false);
    window->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(session->isReadingModel());
    EXPECT_TRUE(values.Model.isEmpty());
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf16(rs::ProjectReading));
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("Start"), QString::fromUtf8("Küche")}));
    QSignalSpy read(session.get(), &EditorSession::modelChanged);
    ASSERT_TRUE(read.wait(20000)); // begun by the window's first drawing
    EXPECT_EQ(values.Model.ObjectList.count(), 30000);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());

    session->loadExecFile(); // the menu's "Projekt neu einlesen": read again beside the window
    EXPECT_TRUE(session->isReadingModel());
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf16(rs::ProjectReading));
    qsizetype objectsWhenOpened = -1;
    window->execPageEditor = [&](TSiteDefF&) {
        objectsWhenOpened = session->objectIndex().count();
        return int(QDialog::Rejected);
    };
    find<QListWidget>("SiteBox")->setCurrentRow(0);
    click("WorkSiteBtn");
    EXPECT_EQ(objectsWhenOpened, 30000);
    EXPECT_FALSE(session->isReadingModel());
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(find<QLabel>("VEXFileLb")->text().endsWith(QStringLiteral("Haus.VEX")));
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// A window that is not drawn (started minimized, say) holds the project's reading back only
// a moment: the model comes all the same.
TEST_F(HausGroup, WindowNotDrawnDoesNotHoldTheProjectBack)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    start(false);
    struct NeverDrawn : QObject {
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
    } neverDrawn;
    window->installEventFilter(&neverDrawn);
    QSignalSpy read(session.get(), &EditorSession::modelChanged);
    window->showMinimized();
    EXPECT_TRUE(session->isReadingModel());
    ASSERT_TRUE(read.wait(10000));
    EXPECT_FALSE(session->isReadingModel());
    EXPECT_FALSE(values.Model.isEmpty());
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// A "VEXFile" line names the execution file; without one the host product's current file is
// read. A group's file that is not there leaves no model at all, not the host product's, which
// may be another home's, and the label says so.
TEST_F(HausGroup, ProjectFileNamesTheExecutionFile)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    data.write("Haus.VWS", "FILEVERS=140\r\nVEXFile=C:\\Daten\\Anderes.VEX\r\n");
    start();
    EXPECT_EQ(values.ExecFileName, QStringLiteral("C:\\Daten\\Anderes.VEX"));
    EXPECT_EQ(find<QLabel>("VEXFileLb")->text(), QStringLiteral("nicht gefunden: C:\\Daten\\Anderes.VEX"));
    EXPECT_EQ(values.Model.ObjectList.count(), 0);
    EXPECT_EQ(values.ModelFile, QString());
}

// Without the host product only the project file names the execution file. It is read at
// start-up and on opening the group, so that the pages keep their objects; a file that is not
// there is passed over, a damaged one reported and nothing of it kept.
TEST_F(HausGroup, ExecutionFileOfTheGroupIsReadWhenNoneWasRead)
{
    writeExecFile(QStringLiteral("Haus.VEX"), false);
    // A number that is none, after an object: the part read before it is not kept either.
    ASSERT_EQ(execwriter::ExecFileWriter(0x33).write(
                  data.file("Kaputt.VEX"), kExecLines.mid(0, 3) + QStringList{QStringLiteral("IV=zwei"),
                                                                             QStringLiteral("@ENDOBJ"),
                                                                             QStringLiteral("@OBJECT=8"),
                                                                             QStringLiteral("NA=Mehr")}),
              QString());
    const struct {
        const char* vexFile;
        int objects;
        bool reported;
    } cases[] = {
        {"Haus.VEX", 1, false},
        {"Fehlt.VEX", 0, false},
        {"Kaputt.VEX", 0, true},
    };
    for (const auto& c : cases) {
        const QString path = data.file(QString::fromLatin1(c.vexFile));
        data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Start\r\nVEXFile=" + path.toUtf8() + "\r\n");
        for (const bool byOpen : {false, true}) {
            messages.clear();
            store = std::make_unique<platform::MemorySettingsStore>();
            if (!byOpen)
                remember(QStringLiteral("Haus"));
            restart();
            if (byOpen) {
                chosenFile = data.file("Haus.VWS");
                trigger("ffnen1");
            }
            const std::string label = std::string(c.vexFile) + (byOpen ? " open" : " start");
            EXPECT_EQ(values.Model.ObjectList.count(), c.objects) << label;
            EXPECT_EQ(session->objectIndex().count(), c.objects) << label;
            EXPECT_EQ(values.ExecFileName, path) << label;
            EXPECT_EQ(find<QLabel>("VEXFileLb")->text().endsWith(QStringLiteral("Haus.VEX")), c.objects > 0)
                << label;
            EXPECT_EQ(!messages.entries.isEmpty(), c.reported) << label << messages.texts().join(u'\n').toStdString();
        }
    }
}

// A group named at the first start and never saved has no files: the next start begins it anew
// under its name, without a word. One file of the two missing is reported.
TEST_F(HausGroup, MissingFilesOfTheLastGroup)
{
    QFile::remove(data.file("Haus_WEBUSERS.USR"));
    start();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::FileNotFound) + QStringLiteral(": ")
                                            + data.nativeFile("Haus_WEBUSERS.USR")});
    EXPECT_EQ(pages().size(), 2);

    QFile::remove(data.file("Haus.VWS"));
    messages.clear();
    restart();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(proposals.isEmpty()); // no name prompt: the group has its name
    EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QStringLiteral("Haus"));
    EXPECT_TRUE(pages().isEmpty());
    EXPECT_FALSE(group().isChanged());
}

// A second editor on a group open in another is told, and opens it read-only or not at all;
// read-only, nothing of the group is written. The mark goes with the first editor.
TEST_F(HausGroup, SecondEditorOnTheSameGroup)
{
    start();
    const QByteArray project = data.read("Haus.VWS");
    const QString question = rs::format(rs::GroupOpenElsewhere, {QStringLiteral("Haus")});

    EditorValues secondValues;
    messages.answers = {Answer::Yes};
    EditorSession secondSession(secondValues, *store, messages);
    secondSession.start();
    auto second = std::make_unique<TWEBServerDefMainF>(secondSession);
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_TRUE(secondSession.group().isReadOnly());
    EXPECT_EQ(secondSession.group().pages().size(), 2);
    EXPECT_FALSE(second->findChild<QAction*>(QStringLiteral("Speichern1"))->isEnabled());
    EXPECT_FALSE(second->findChild<QPushButton*>(QStringLiteral("DelSiteBtn"))->isEnabled());
    messages.clear();
    secondSession.group().setChanged(true);
    EXPECT_FALSE(second->Speichern1Click());
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::GroupReadOnly)});
    EXPECT_TRUE(second->close()); // no save question: nothing could be saved
    EXPECT_EQ(data.read("Haus.VWS"), project);
    second.reset();

    messages.clear();
    messages.answers = {Answer::No};
    EditorValues thirdValues;
    EditorSession thirdSession(thirdValues, *store, messages);
    thirdSession.start();
    auto third = std::make_unique<TWEBServerDefMainF>(thirdSession);
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_TRUE(thirdValues.GroupName.isEmpty()); // a first start: the name is asked for
    EXPECT_TRUE(thirdSession.group().pages().isEmpty());
    // Open refused the same way keeps the group shown.
    messages.clear();
    messages.answers = {Answer::No};
    EXPECT_FALSE(third->openGroupFile(data.file("Haus.VWS")));
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_TRUE(thirdValues.GroupName.isEmpty());
    third.reset();

    closeWindows();
    messages.clear();
    EditorValues lastValues;
    EditorSession lastSession(lastValues, *store, messages);
    lastSession.start();
    TWEBServerDefMainF last(lastSession);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(lastSession.group().isReadOnly());
}

// Save, deleting a page and renaming the group each keep the old bytes of the files they replace
// or remove as one restore point; "Versionen..." brings a file or the whole point back, asking
// first, and a restore is a point of its own that can be taken back.
TEST_F(HausGroup, RestorePointsOfEveryActionAndTheVersionsWindow)
{
    start();
    const QByteArray project = data.read("Haus.VWS");
    const QByteArray users = data.read("Haus_WEBUSERS.USR");
    const QByteArray kitchen = data.read(QString::fromUtf8("Haus_Küche.SHT"));
    const RestoreStore kept(values.DataDir, QStringLiteral("Haus"));

    messages.answers = {Answer::Yes};
    find<QListWidget>("SiteBox")->setCurrentRow(1);
    click("DelSiteBtn");
    ASSERT_TRUE(data.exists(QString::fromUtf8("Haus_Küche.SHT"))); // until the save
    find<QLineEdit>("AuthMsgEdt")->setText(QStringLiteral("Neu anmelden"));
    ASSERT_TRUE(window->Speichern1Click());
    ASSERT_NE(data.read("Haus.VWS"), project);
    ASSERT_FALSE(data.exists(QString::fromUtf8("Haus_Küche.SHT")));

    const QList<RestorePoint> points = kept.points();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[1].action, QString::fromUtf8("Seite Küche gelöscht"));
    EXPECT_EQ(kept.bytes(points[1].files.value(0)).value_or(QByteArray()), kitchen);
    EXPECT_EQ(points[0].action, QStringLiteral("Dateigruppe Haus gespeichert"));
    ASSERT_EQ(points[0].files.size(), 2);
    EXPECT_EQ(kept.bytes(*points[0].file(QStringLiteral("Haus.VWS"))).value_or(QByteArray()), project);
    EXPECT_EQ(kept.bytes(*points[0].file(QStringLiteral("Haus_WEBUSERS.USR"))).value_or(QByteArray()), users);

    // The window, by mouse: the deleted page back, then the saved group as it was, then that
    // restore taken back.
    const auto clickRow = [](QTreeWidget* list, int row) {
        list->scrollToItem(list->topLevelItem(row));
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    window->execVersions = [&](VersionsDialog& dialog) -> int {
        dialog.show();
        EXPECT_EQ(dialog.PointList->topLevelItemCount(), 2);
        clickRow(dialog.PointList, 1);
        EXPECT_TRUE(dialog.ThenText->toPlainText().contains(QStringLiteral("#001000=Küche")));
        EXPECT_TRUE(dialog.NowText->toPlainText().contains(QStringLiteral("gibt es jetzt nicht")));
        messages.clear();
        messages.answers = {Answer::Yes};
        QTest::mouseClick(dialog.RestoreFileBtn, Qt::LeftButton);
        EXPECT_EQ(messages.entries.value(0).kind, RecordingMessages::Entry::Question);
        EXPECT_EQ(data.read(QString::fromUtf8("Haus_Küche.SHT")), kitchen);

        EXPECT_EQ(dialog.PointList->topLevelItemCount(), 3); // the restore is a point too
        if (dialog.PointList->topLevelItemCount() != 3)
            return int(QDialog::Rejected);
        clickRow(dialog.PointList, 1);
        messages.answers = {Answer::No};
        QTest::mouseClick(dialog.RestoreAllBtn, Qt::LeftButton);
        EXPECT_NE(data.read("Haus.VWS"), project); // "Nein" restores nothing
        messages.answers = {Answer::Yes};
        QTest::mouseClick(dialog.RestoreAllBtn, Qt::LeftButton);
        EXPECT_EQ(data.read("Haus.VWS"), project);
        EXPECT_EQ(data.read("Haus_WEBUSERS.USR"), users);
        return int(QDialog::Accepted);
    };
    trigger("VersionenMn");
    // The restored project file is the group shown.
    EXPECT_EQ(find<QLineEdit>("AuthMsgEdt")->text(), QStringLiteral("Bitte anmelden"));
    EXPECT_FALSE(group().isChanged());

    window->execVersions = [&](VersionsDialog& dialog) {
        dialog.show();
        clickRow(dialog.PointList, 0);
        messages.answers = {Answer::Yes};
        QTest::mouseClick(dialog.RestoreAllBtn, Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    trigger("VersionenMn");
    EXPECT_NE(data.read("Haus.VWS"), project); // the saved state again
    EXPECT_EQ(find<QLineEdit>("AuthMsgEdt")->text(), QStringLiteral("Neu anmelden"));
}

TEST_F(HausGroup, SaveWritesTheProjectAndUsersFiles)
{
    start();
    const QString folder = data.file("neu/Ordner");
    auto* dirDat = find<QLineEdit>("DirDatEdt");
    dirDat->setText(folder);
    focus(dirDat, QEvent::FocusOut);
    EXPECT_EQ(values.DataDir, folder);
    find<QLineEdit>("AuthMsgEdt")->setText(QStringLiteral("  Hallo  "));
    find<QTableWidget>("UG")->item(2, 0)->setText(QStringLiteral("Cleo"));
    find<QTableWidget>("UG")->item(2, 1)->setText(QStringLiteral("a\"b;c\""));
    ASSERT_TRUE(group().isChanged());

    trigger("Speichern1");

    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(group().isChanged());
    EXPECT_EQ(find<QLineEdit>("AuthMsgEdt")->text(), QStringLiteral("Hallo"));
    QFile project(folder + QStringLiteral("/Haus.VWS"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(),
              "FILEVERS=140\r\nAUTHMSG=Hallo\r\nSTARTPAGE=Start\r\nFREEIPS=(192.168.1.20);\r\n"
              "*Site=Start\r\n*Site=K\xFC" "che\r\nDIRDAT="
                  + folder.toUtf8() + "\r\nBW=640\r\nVEXFile=\r\nAUTOWIDTH=1\r\n");
    QFile usersFile(folder + QStringLiteral("/Haus_WEBUSERS.USR"));
    ASSERT_TRUE(usersFile.open(QIODevice::ReadOnly));
    // The grid masks passwords; the file keeps them in clear for the web server.
    EXPECT_EQ(usersFile.readAll(), "Anna;geheim;Start\r\nBen;;K\xFC" "che\r\nCleo;a\"b;c\";\r\n");
    EXPECT_EQ(stringValue(QStringLiteral("DIRDAT")), folder);
}

TEST_F(HausGroup, FailedSaveKeepsTheGroupUnsaved)
{
    start();
    data.write("Datei", "kein Ordner");
    values.DataDir = data.file("Datei");
    find<QLineEdit>("DirDatEdt")->setText(values.DataDir);
    group().setChanged(false);
    trigger("Speichern1");
    ASSERT_EQ(messages.entries.size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(rs::format(rs::FolderNotCreated, {values.DataDir, {}})))
        << messages.texts()[0].toStdString();
    EXPECT_TRUE(group().isChanged());

    // Closing asks, Yes saves again, and a save that fails keeps the window open.
    messages.clear();
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.texts().first(), QString::fromUtf16(rs::UnsavedGroup));
}

// Open and New would drop unsaved work: they ask the closing question first.
TEST_F(HausGroup, OpenAndNewAskBeforeDroppingChanges)
{
    data.write("Garten.VWS", "FILEVERS=140\r\n*Site=Beet\r\n");
    const struct {
        const char* command;
        Answer answer;
        bool replaced;
        bool saved;
    } cases[] = {
        {"ffnen1", Answer::Yes, true, true},     {"ffnen1", Answer::No, true, false},
        {"ffnen1", Answer::Cancel, false, false}, {"Neu1", Answer::Yes, true, true},
        {"Neu1", Answer::No, true, false},         {"Neu1", Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Start\r\n");
        restart();
        find<QLineEdit>("StartPageEdt")->setText(QStringLiteral("Ungespeichert"));
        group().setChanged(true);
        messages.clear();
        messages.answers = {c.answer};
        chosenFile = data.file("Garten.VWS");
        nameAnswers = {QStringLiteral("Neu")};
        trigger(c.command);
        const std::string label = std::string(c.command) + ' ' + std::to_string(int(c.answer));
        EXPECT_EQ(messages.texts().value(0), QString::fromUtf16(rs::UnsavedGroup)) << label;
        EXPECT_EQ(data.read("Haus.VWS").contains("STARTPAGE=Ungespeichert"), c.saved) << label;
        EXPECT_EQ(find<QLabel>("HeadPnl")->text() != QStringLiteral("Haus"), c.replaced) << label;
        EXPECT_EQ(group().isChanged(), !c.replaced) << label;
    }
    // Nothing unsaved: no question.
    restart();
    messages.clear();
    chosenFile.clear();
    trigger("ffnen1");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// A new installation: the proposed data folder is not there yet. The first save creates it with
// its parents; the choosers start in it once it exists, in the documents folder before.
TEST_F(MainWindowTest, DataFolderIsCreatedByTheFirstSave)
{
    const QString folder = data.file("Dokumente/Vexo WEB-Server");
    setString(settingskeys::Editor, QStringLiteral("DIRDAT"), folder);
    setString(settingskeys::Editor, QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
    start();
    QString startedIn;
    window->chooseFolder = [&](const QString& from) { startedIn = from; return QString(); };
    click("SearchDirBtn");
    EXPECT_NE(startedIn, folder);
    EXPECT_NE(startedIn, QDir::currentPath());
    EXPECT_TRUE(QFileInfo(startedIn).isDir()) << startedIn.toStdString();

    group().setChanged(true);
    EXPECT_TRUE(window->Speichern1Click());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Haus.VWS")).isFile());
    click("SearchDirBtn");
    EXPECT_EQ(startedIn, folder);
    trigger("ReadVEXMn");
    EXPECT_TRUE(openRequests.last().startsWith(folder + u'|'));
}

TEST_F(HausGroup, ClosingQuestionHasThreeAnswers)
{
    const struct {
        Answer answer;
        bool closes;
        bool saved;
    } cases[] = {{Answer::Yes, true, true}, {Answer::No, true, false}, {Answer::Cancel, false, false}};
    for (const auto& c : cases) {
        restart();
        const QString startPage = QStringLiteral("Neu") + QString::number(int(c.answer));
        find<QLineEdit>("StartPageEdt")->setText(startPage);
        group().setChanged(true);
        messages.clear();
        messages.answers = {c.answer};
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::UnsavedGroup)});
        EXPECT_EQ(data.read("Haus.VWS").contains("STARTPAGE=" + startPage.toLatin1() + "\r\n"), c.saved);
        EXPECT_EQ(stringValue(QStringLiteral("LASTFILE")), QStringLiteral("Haus")); // written before asking
    }
}

// The execution file changed since the last save or close: the first save or close rewrites
// every page, a second one does not.
TEST_F(HausGroup, ChangedExecutionFileRewritesThePagesOnce)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    remember(QStringLiteral("Haus"), 1.5);
    const QByteArray page = "#001000=Start\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\n#099000\r\n";
    data.write("Haus_Start.SHT", page);
    start();
    EXPECT_TRUE(window->close());
    EXPECT_NE(data.read("Haus_Start.SHT"), page);
    EXPECT_TRUE(data.read("Haus_Start.SHT").contains("OBJROW=Licht@"));
    EXPECT_EQ(storedExecDate(), toDateTimeValue(kExecStamp));

    data.write("Haus_Start.SHT", page);
    trigger("Speichern1");
    EXPECT_EQ(data.read("Haus_Start.SHT"), page);
}

// Many pages go through the same rewriting under a progress window.
TEST_F(HausGroup, RefreshingManyPages)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    const QByteArray page = "#001000\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\n#099000\r\n";
    QByteArray project = "FILEVERS=140\r\n";
    for (int i = 1; i <= 25; ++i) {
        project += "*Site=P" + QByteArray::number(i) + "\r\n";
        data.write(QStringLiteral("Haus_P%1.SHT").arg(i), page);
    }
    data.write("Haus.VWS", project);
    start();
    values.StoredExecFileDate = 1.5;
    click("RefreshBt");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    for (int i = 1; i <= 25; ++i)
        EXPECT_NE(data.read(QStringLiteral("Haus_P%1.SHT").arg(i)), page) << i;
    EXPECT_EQ(values.StoredExecFileDate, toDateTimeValue(kExecStamp));
    EXPECT_FALSE(group().isChanged());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Seiten aktualisiert: 25, entfernte Zeilen: 0"));
}

// After a refresh the status line says what it did: pages rewritten, rows removed, and the first
// page that could not be written.
TEST_F(HausGroup, RefreshEndsWithALineInTheStatusArea)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Eins\r\n*Site=a/b\r\n*Site=Zwei\r\n");
    data.write("Haus_Eins.SHT", "#001000=Eins\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\n"
                                "OBJROW=Weg@Weg@0@O@9@U@1\r\n#011000\r\nMACRO=Fort@Fort@3\r\n#099000\r\n");
    data.write("Haus_Zwei.SHT", "#001000=Zwei\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\n#099000\r\n");
    start();
    missingSteps = [](MissingObjectsDialog& dialog) { QTest::mouseClick(dialog.OKBtn, Qt::LeftButton); };
    click("RefreshBt");
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Seiten aktualisiert: 2, entfernte Zeilen: 2; nicht geschrieben: a/b"));
}

// A refresh that would take most rows off the pages (an execution file cut short) says so in the
// window of missing objects, where Enter gives "Abbrechen" and leaves every page as it is.
TEST_F(HausGroup, RefreshThatRemovesMostRowsAsksFirst)
{
    writeExecFile(QStringLiteral("Haus.VEX"));
    data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Eins\r\n");
    const QByteArray page = "#001000=Eins\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\nOBJROW=Weg@Weg@0@O@9@U@1\r\n"
                            "#011000\r\nMACRO=Fort@Fort@3\r\n#099000\r\n";
    data.write("Haus_Eins.SHT", page);
    start();
    messages.clear();
    QString warning;
    missingSteps = [&warning](MissingObjectsDialog& dialog) {
        warning = dialog.WarningLb->text();
        EXPECT_TRUE(dialog.CancelBtn->isDefault());
        QTest::keyClick(&dialog, Qt::Key_Return);
    };
    click("RefreshBt");
    EXPECT_EQ(warning, rs::format(rs::MissingRemovesMostRows, {"2", "3"}));
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(data.read("Haus_Eins.SHT"), page);
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf16(rs::RefreshCancelled));
}

// A page shows "Lampe Flur", which the project no longer has, and the execution file changed since
// the pages were written.
class MissingObjectGroup : public HausGroup {
protected:
    void SetUp() override
    {
        HausGroup::SetUp();
        writeExecFile(QStringLiteral("Haus.VEX"));
        writeExecFile(QStringLiteral("Neu.VEX"), false);
        data.write("Haus_Start.SHT", kStartPage);
        remember(QStringLiteral("Haus"), kStored);
    }
    static constexpr double kStored = 1.5;
    const QByteArray kStartPage = "#001000=Start\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\n"
                                  "OBJROW=Lampe Flur@Flurlicht@0@O@98@U@1\r\n#099000\r\n";
};

// Each write that would drop the row shows the window before a byte is written, and "Abbrechen"
// leaves every file as it was; the execution file's date stays, so that the next Save asks again.
TEST_F(MissingObjectGroup, EveryWriteAsksFirstAndAbbrechenWritesNothing)
{
    const struct {
        const char* trigger;
        std::function<void()> run;
    } cases[] = {
        {"Alle Seiten aktualisieren", [this] { click("RefreshBt"); }},
        {"Speichern", [this] { EXPECT_FALSE(window->Speichern1Click()); }},
        {"closing", [this] {
             group().setChanged(true);
             EXPECT_FALSE(window->close());
             EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
         }},
        {"Ausführungsdatei lesen", [this] {
             chosenFile = data.file("Neu.VEX");
             trigger("ReadVEXMn");
             EXPECT_TRUE(test::waitFor([this] { return !filesWhenAsked.isEmpty(); }, 3000));
         }},
        {"OK in the page editor", [this] {
             window->execPageEditor = [this](TSiteDefF& editor) {
                 test::whenShown(&editor, [this, &editor] {
                     QTest::mouseClick(test::child<QPushButton>(&editor, "OKBtn"), Qt::LeftButton);
                     EXPECT_TRUE(editor.isVisible()); // the page stays open to be mended
                     EXPECT_EQ(filesWhenAsked.size(), 1);
                     editor.reject();
                 });
                 return editor.exec();
             };
             find<QListWidget>("SiteBox")->setCurrentRow(0);
             click("WorkSiteBtn");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        restart();
        messages.clear();
        filesWhenAsked.clear();
        const QMap<QString, QByteArray> before = allFiles();
        c.run();
        ASSERT_EQ(filesWhenAsked.size(), 1);
        EXPECT_EQ(filesWhenAsked.first(), before);
        EXPECT_EQ(allFiles(), before);
        EXPECT_EQ(values.StoredExecFileDate, kStored);
    }
}

// The window lists the missing name with its page and description; a name chosen from the
// project's entries by filter and click replaces it, keeping the row's description and place.
TEST_F(MissingObjectGroup, ChoosingAnEntryOfTheProjectKeepsTheRow)
{
    start();
    QStringList shown;
    missingSteps = [&shown](MissingObjectsDialog& dialog) {
        QTreeWidgetItem* item = dialog.NamesGrid->topLevelItem(0);
        for (int c = 0; c < 5; ++c)
            shown.append(item->text(c));
        QTest::mouseClick(dialog.EntryRb, Qt::LeftButton);
        EXPECT_FALSE(dialog.OKBtn->isEnabled()); // no entry chosen yet
        test::typeInto(dialog.FilterEdt, QStringLiteral("lich"));
        test::clickItem(dialog.EntryView, QStringLiteral("Licht"));
        shown.append(item->text(4));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    };
    click("RefreshBt");
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Lampe Flur"), QStringLiteral("Objekt"), QStringLiteral("Start"),
                                  QStringLiteral("Flurlicht"), QString::fromUtf16(rs::MissingDecisionRemove),
                                  QStringLiteral("→ Licht")}));
    const QByteArray page = data.read("Haus_Start.SHT");
    EXPECT_FALSE(page.contains("Lampe Flur"));
    EXPECT_TRUE(page.contains("OBJROW=Licht@Flurlicht@")) << page.toStdString();
    EXPECT_EQ(page.count("OBJROW=Licht@"), 2);
    EXPECT_EQ(values.StoredExecFileDate, toDateTimeValue(kExecStamp));
}

// "Verwendung…": an entry chosen from the filtered list shows the pages and rows that use it; a
// double click on a row opens its page in the page editor.
TEST_F(MissingObjectGroup, WhereUsedOpensThePageOfARow)
{
    data.write(QString::fromUtf8("Haus_Küche.SHT"),
               "@V=HTM100\r\n#001000=K\xFC" "che\r\nFILEVERS=140\r\n#010000\r\nOBJROW=licht@Herd@0@O@99@U@1\r\n#099000\r\n");
    start();
    QStringList uses;
    window->execWhereUsed = [&uses](WhereUsedDialog& dialog) {
        test::whenShown(&dialog, [&uses, &dialog] {
            test::typeInto(dialog.FilterEdt, QStringLiteral("lic"));
            test::clickItem(dialog.EntryView, QStringLiteral("Licht"));
            for (int i = 0; i < dialog.UsesView->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = dialog.UsesView->topLevelItem(i);
                uses.append(row->text(0) + u'|' + row->text(2) + u'|' + row->text(3));
            }
            QTreeWidgetItem* kitchen = dialog.UsesView->topLevelItem(1);
            if (!kitchen) {
                dialog.reject();
                return;
            }
            const QRect at = dialog.UsesView->visualItemRect(kitchen);
            QTest::mouseClick(dialog.UsesView->viewport(), Qt::LeftButton, {}, at.center());
            QTest::mouseDClick(dialog.UsesView->viewport(), Qt::LeftButton, {}, at.center());
        });
        return dialog.exec();
    };
    click("WhereUsedBtn");
    EXPECT_EQ(uses, (QStringList{QStringLiteral("Start|1|Licht"), QString::fromUtf8("Küche|1|Herd")}));
    EXPECT_EQ(opened, QStringList{QString::fromUtf8("Küche|Haus|") + data.nativePath() + QStringLiteral("|E")});
}

// A group named on the command line opens as Open opens it; a path that is no file is reported
// and the group shown stays.
TEST_F(HausGroup, GroupFromTheCommandLine)
{
    test::TempDir other;
    other.write("Garten.VWS", "FILEVERS=140\r\n*Site=Beet\r\n");
    other.write("Garten_WEBUSERS.USR", "Zoe;pw;Beet\r\n");
    start();
    EXPECT_FALSE(window->openGroupFile(other.file("Fehlt.VWS")));
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileNotFoundNamed, {other.file("Fehlt.VWS")})});
    EXPECT_EQ(values.GroupName, QStringLiteral("Haus"));
    EXPECT_TRUE(window->openGroupFile(other.file("Garten.VWS")));
    EXPECT_EQ(values.GroupName, QStringLiteral("Garten"));
    EXPECT_EQ(pages(), QStringList{QStringLiteral("Beet")});
    EXPECT_EQ(group().users().value(0), (WebUser{"Zoe", "pw", "Beet"}));
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(proposals.isEmpty()); // no prompt for a group name
}

TEST_F(HausGroup, OpenReplacesTheGroupShown)
{
    start();
    test::TempDir other;
    other.write("Garten.VWS", "FILEVERS=140\r\n*Site=Beet\r\n");
    other.write("Garten_WEBUSERS.USR", "Zoe;pw;Beet\r\n");
    group().setChanged(true);
    messages.answers = {Answer::No, Answer::No}; // the changes are dropped

    chosenFile.clear();
    trigger("ffnen1");
    EXPECT_EQ(values.GroupName, QStringLiteral("Haus")); // cancelled
    EXPECT_TRUE(group().isChanged());

    chosenFile = other.file("Garten.VWS");
    trigger("ffnen1");
    EXPECT_EQ(openRequests.last(), data.nativePath() + QStringLiteral("|WEB-Seiten (*.VWS)|VWS"));
    EXPECT_EQ(messages.texts(), QStringList(2, QString::fromUtf16(rs::UnsavedGroup)));
    EXPECT_EQ(values.GroupName, QStringLiteral("Garten"));
    EXPECT_EQ(values.DataDir, QDir::toNativeSeparators(other.path()) + QDir::separator());
    EXPECT_EQ(find<QLineEdit>("DirDatEdt")->text(), values.DataDir);
    EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QStringLiteral("Garten"));
    EXPECT_EQ(pages(), QStringList{QStringLiteral("Beet")});
    EXPECT_TRUE(find<QLineEdit>("AuthMsgEdt")->text().isEmpty());
    EXPECT_TRUE(find<QLineEdit>("StartPageEdt")->text().isEmpty());
    const QList<WebUser> users = group().users();
    EXPECT_EQ(users[0], (WebUser{"Zoe", "pw", "Beet"}));
    EXPECT_EQ(users[1], WebUser{});
    EXPECT_FALSE(group().isChanged()); // the group shown is as stored
}

TEST_F(HausGroup, NewEmptiesTheGroupOnlyWhenConfirmed)
{
    start();
    setString(settingskeys::ExecutionEngine, QStringLiteral("CUREXECFILE"), QStringLiteral("Motor.VEX"));

    trigger("Neu1"); // cancelled
    EXPECT_EQ(proposals, QStringList{QStringLiteral("Haus")});
    EXPECT_EQ(values.GroupName, QStringLiteral("Haus"));
    EXPECT_EQ(pages().size(), 2);
    EXPECT_EQ(group().users()[0].name, QStringLiteral("Anna"));
    EXPECT_EQ(values.ExecFileName, data.nativeFile("Motor.VEX"));

    nameAnswers = {QStringLiteral("Garten")};
    trigger("Neu1");
    EXPECT_EQ(values.GroupName, QStringLiteral("Garten"));
    EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QStringLiteral("Garten"));
    EXPECT_TRUE(pages().isEmpty());
    EXPECT_TRUE(find<QLineEdit>("AuthMsgEdt")->text().isEmpty());
    EXPECT_TRUE(find<QLineEdit>("StartPageEdt")->text().isEmpty());
    EXPECT_EQ(group().users(), QList<WebUser>(6));
    EXPECT_EQ(group().freeIPs().size(), 1); // the addresses stay
    EXPECT_FALSE(group().isChanged());
    EXPECT_FALSE(data.exists("Garten.VWS")); // nothing on disk before a save
}

TEST_F(HausGroup, RenameMovesTheFilesAndMarksTheGroupChanged)
{
    start();
    nameAnswers = {QStringLiteral("Villa")};
    trigger("ChangeName");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(values.GroupName, QStringLiteral("Villa"));
    EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QStringLiteral("Villa"));
    EXPECT_TRUE(group().isChanged());
    for (const QString& name : {QStringLiteral("Villa.VWS"), QStringLiteral("Villa_Start.SHT"),
                                QString::fromUtf8("Villa_Küche.SHT"), QStringLiteral("Villa_WEBUSERS.USR")})
        EXPECT_TRUE(data.exists(name)) << name.toStdString();
    EXPECT_FALSE(data.exists("Haus.VWS"));

    // Onto an existing group: refused, nothing changes.
    group().setChanged(false);
    data.write("Haus.VWS", "FILEVERS=140\r\n");
    nameAnswers = {QStringLiteral("Haus")};
    trigger("ChangeName");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileExists, {data.nativeFile("Haus.VWS")})});
    EXPECT_EQ(values.GroupName, QStringLiteral("Villa"));
    EXPECT_FALSE(group().isChanged());

    // A blank answer or a cancel does nothing.
    messages.clear();
    for (const QStringList& answers : {QStringList{QStringLiteral("  ")}, QStringList{}}) {
        nameAnswers = answers;
        trigger("ChangeName");
        EXPECT_EQ(values.GroupName, QStringLiteral("Villa"));
    }
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(HausGroup, CopyWorksOnTheStoredFiles)
{
    start();
    QFile::remove(data.file("Haus_WEBUSERS.USR"));
    nameAnswers = {QStringLiteral("Kopie")};
    trigger("Kopieren");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::CopyFailed, {data.nativeFile("Haus_WEBUSERS.USR")})});
    EXPECT_EQ(values.GroupName, QStringLiteral("Kopie"));
    EXPECT_EQ(find<QLabel>("HeadPnl")->text(), QStringLiteral("Kopie"));
    EXPECT_TRUE(data.exists("Kopie.VWS"));
    EXPECT_TRUE(data.exists("Kopie_Start.SHT"));
    EXPECT_TRUE(data.exists("Haus.VWS"));
    EXPECT_FALSE(group().isChanged());

    messages.clear();
    nameAnswers = {QStringLiteral("Haus")};
    trigger("Kopieren");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileExists, {data.nativeFile("Haus.VWS")})});
    EXPECT_EQ(values.GroupName, QStringLiteral("Kopie"));
}

TEST_F(MainWindowTest, PageButtonsWithNothingSelected)
{
    start();
    const QString nothing = QString::fromUtf16(rs::NothingSelected);
    for (const char* button : {"WorkSiteBtn", "DelSiteBtn", "CopySiteBtn", "TakePage"}) {
        messages.clear();
        click(button);
        ASSERT_EQ(messages.entries.size(), 1) << button;
        EXPECT_EQ(messages.entries[0].kind, RecordingMessages::Entry::Error) << button;
        EXPECT_EQ(messages.entries[0].text, nothing) << button;
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(group().isChanged());
}

TEST_F(HausGroup, PageButtons)
{
    start();
    auto* siteBox = find<QListWidget>("SiteBox");
    siteBox->clearSelection();

    // Edit with nothing selected edits the first page; a new name drops the old page file with the
    // next save. What led to the old name follows only when the user answers "Ja".
    pageAnswer = QStringLiteral("Eingang");
    messages.answers = {Answer::No};
    click("WorkSiteBtn");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::RenamePageFollowQuestion,
                                                       {QStringLiteral("Start"),
                                                        QStringLiteral("– die Startseite des Benutzers \"Anna\"\n"
                                                                       "– die Startseite der Dateigruppe"),
                                                        QStringLiteral("Eingang")})});
    messages.clear();
    EXPECT_EQ(opened, QStringList{QStringLiteral("Start|Haus|") + data.nativePath() + QStringLiteral("|E")});
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("Eingang"), QString::fromUtf8("Küche")}));
    EXPECT_TRUE(data.exists("Haus_Start.SHT"));
    EXPECT_EQ(find<QLineEdit>("StartPageEdt")->text(), QStringLiteral("Start")); // not followed
    EXPECT_TRUE(group().isChanged());

    // A new page takes the group's display settings and becomes the start page when there is none.
    group().setChanged(false);
    find<QLineEdit>("StartPageEdt")->setText(QStringLiteral(" "));
    find<QCheckBox>("AutoHandyDetectCB")->setChecked(false);
    find<QCheckBox>("NoAutoScaleCB")->setChecked(true);
    find<QSpinBox>("BrowserWidthSE")->setValue(-5);
    pageAnswer = QStringLiteral("Bad");
    click("NewSiteBtn");
    EXPECT_EQ(opened.last(), QStringLiteral("|Haus|") + data.nativePath() + QStringLiteral("|N"));
    EXPECT_EQ(pageEditor->findChild<QSpinBox*>(QStringLiteral("BrowserWidthSE"))->value(), -5);
    EXPECT_TRUE(pageEditor->findChild<QCheckBox*>(QStringLiteral("NoAutoScaleCB"))->isChecked());
    EXPECT_FALSE(pageEditor->findChild<QCheckBox*>(QStringLiteral("AutoHandyDetectCB"))->isChecked());
    EXPECT_EQ(pages().last(), QStringLiteral("Bad"));
    EXPECT_EQ(find<QLineEdit>("StartPageEdt")->text(), QStringLiteral("Bad"));
    EXPECT_TRUE(group().isChanged());

    // Cancel in the page editor changes nothing.
    group().setChanged(false);
    pageAnswer = QString();
    click("NewSiteBtn");
    siteBox->setCurrentRow(1);
    click("WorkSiteBtn");
    EXPECT_EQ(pages().size(), 3);
    EXPECT_FALSE(group().isChanged());

    // "->" takes the selected page; delete asks first, "Nein" keeps everything.
    click("TakePage");
    EXPECT_EQ(find<QLineEdit>("StartPageEdt")->text(), QString::fromUtf8("Küche"));
    EXPECT_TRUE(group().isChanged());
    data.write(QString::fromUtf8("Haus_Küche.SHT"), "x");
    group().setChanged(false);
    const QStringList question{rs::format(rs::DeletePageUsedQuestion, {QString::fromUtf8("Küche"),
                                                                       QStringLiteral("– die Startseite des Benutzers \"Ben\"\n"
                                                                                      "– die Startseite der Dateigruppe")})};
    messages.answers = {Answer::No};
    click("DelSiteBtn");
    EXPECT_EQ(messages.texts(), question);
    EXPECT_EQ(pages().size(), 3);
    EXPECT_TRUE(data.exists(QString::fromUtf8("Haus_Küche.SHT")));
    EXPECT_FALSE(group().isChanged());
    EXPECT_EQ(siteBox->selectedItems().value(0)->text(), QString::fromUtf8("Küche"));

    // "Ja" removes the page, its file with the next save; nothing is selected after it, so a
    // second click takes no other page along.
    messages.clear();
    messages.answers = {Answer::Yes};
    click("DelSiteBtn");
    EXPECT_EQ(messages.texts(), question);
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("Eingang"), QStringLiteral("Bad")}));
    EXPECT_TRUE(data.exists(QString::fromUtf8("Haus_Küche.SHT")));
    EXPECT_TRUE(group().isChanged());
    messages.clear();
    click("DelSiteBtn");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::NothingSelected)});
    EXPECT_EQ(pages().size(), 2);
    messages.clear();
    EXPECT_TRUE(window->Speichern1Click());
    EXPECT_FALSE(data.exists(QString::fromUtf8("Haus_Küche.SHT")));
    EXPECT_FALSE(data.exists("Haus_Start.SHT"));
}

// "Als Vorlage für neue Seiten" marks the selected page (bold in the list); a new page is opened
// with its look until the mark is taken off again.
TEST_F(HausGroup, TemplateForNewPagesIsChosenOnThePageList)
{
    data.write(QString::fromUtf8("Haus_Küche.SHT"), "#001000=K\xFC" "che\r\n#003000\r\nFNHEAD=Georgia\r\n#099000\r\n");
    start();
    auto* siteBox = find<QListWidget>("SiteBox");
    auto* box = find<QCheckBox>("TemplateCB");
    siteBox->clearSelection();
    EXPECT_FALSE(box->isEnabled());
    siteBox->setCurrentRow(1);
    ASSERT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    test::clickBox(box);
    EXPECT_EQ(group().newPageTemplate(), QString::fromUtf8("Küche"));
    EXPECT_TRUE(siteBox->item(1)->font().bold());
    EXPECT_FALSE(siteBox->item(0)->font().bold());
    EXPECT_FALSE(group().isChanged()); // an editor setting: the group's files stay as they are
    siteBox->setCurrentRow(0);
    EXPECT_FALSE(box->isChecked());

    pageAnswer = QStringLiteral("Bad");
    click("NewSiteBtn");
    ASSERT_TRUE(openedTemplate);
    EXPECT_EQ(openedTemplate->HeadFont.name, QStringLiteral("Georgia"));

    siteBox->setCurrentRow(1);
    EXPECT_TRUE(box->isChecked());
    test::clickBox(box);
    EXPECT_TRUE(group().newPageTemplate().isEmpty());
    EXPECT_FALSE(siteBox->item(1)->font().bold());
    pageAnswer = QStringLiteral("Keller");
    click("NewSiteBtn");
    EXPECT_FALSE(openedTemplate);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// A double click on a hit of "Suchen und ersetzen…" opens the hit's page at its text, the
// search window still open behind it.
TEST_F(HausGroup, SearchHitOpensItsPageAtTheText)
{
    data.write(QString::fromUtf8("Haus_Küche.SHT"), "#001000=K\xFC" "che\r\n#008000\r\nSHEAD=Kochen und Essen\r\n#099000\r\n");
    start();
    bool searched = false;
    test::whenModal<SiteSearchDialog>([&](SiteSearchDialog& dialog) {
        test::typeInto(dialog.SearchEdt, QStringLiteral("essen"));
        QTest::keyClick(dialog.SearchEdt, Qt::Key_Return);
        ASSERT_EQ(dialog.HitList->topLevelItemCount(), 1);
        const QPoint hit = dialog.HitList->visualItemRect(dialog.HitList->topLevelItem(0)).center();
        QTest::mouseClick(dialog.HitList->viewport(), Qt::LeftButton, {}, hit);
        QTest::mouseDClick(dialog.HitList->viewport(), Qt::LeftButton, {}, hit);
        searched = dialog.isVisible();
        QTest::mouseClick(dialog.CloseBtn, Qt::LeftButton);
    });
    click("SearchSiteBtn");
    EXPECT_TRUE(searched);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Küche|Haus|") + data.nativePath() + QStringLiteral("|E")});
    ASSERT_TRUE(openedAt);
    EXPECT_EQ(openedAt->place, TextPlace::Headline);
    EXPECT_EQ(openedAt->start, 11);
    EXPECT_EQ(openedAt->length, 5);
}

// A page renamed with "Ja" takes along the links to it on the other pages, the users' start pages
// and the group's start page; a page deleted takes the links to it along.
TEST_F(HausGroup, RenamedPageKeepsTheSiteLinkedAndDeletedPageTakesItsLinks)
{
    data.write(QString::fromUtf8("Haus_Küche.SHT"), "@V=HTM100\r\n#001000=K\xFC" "che\r\nFILEVERS=140\r\n#009000=1\r\n"
                                                   "NAVI=Zum Start\x03Start\x0b\r\n#099000\r\n");
    start();
    find<QListWidget>("SiteBox")->setCurrentRow(0);
    pageAnswer = QStringLiteral("Eingang");
    data.write("Haus_Eingang.SHT", "#001000=Eingang\r\n#099000\r\n"); // as the page editor wrote it
    click("WorkSiteBtn");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("– der Link \"Zum Start\" auf der Seite \"Küche\"")));
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("Eingang"), QString::fromUtf8("Küche")}));
    EXPECT_TRUE(data.read(QString::fromUtf8("Haus_Küche.SHT")).contains("Zum Start\x03" "Eingang\x0b"));
    EXPECT_EQ(find<QLineEdit>("StartPageEdt")->text(), QStringLiteral("Eingang"));
    EXPECT_EQ(group().users().value(0).startPage, QStringLiteral("Eingang"));

    messages.clear();
    messages.answers = {Answer::Yes};
    find<QListWidget>("SiteBox")->setCurrentRow(0);
    click("DelSiteBtn");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Soll die Seite \"Eingang\" gelöscht werden? Auf sie verweisen:")));
    EXPECT_EQ(pages(), QStringList{QString::fromUtf8("Küche")});
    EXPECT_FALSE(data.read(QString::fromUtf8("Haus_Küche.SHT")).contains("Zum Start"));
}

// "Seite kopieren…" asks for the name, proposing one, writes the copy at once and selects it; a
// name taken is refused with its reason and writes nothing.
TEST_F(HausGroup, CopyPageWritesTheCopyAtOnce)
{
    data.write(QString::fromUtf8("Haus_Küche.SHT"), "@V=HTM100\r\n#001000=K\xfc" "che\r\nFILEVERS=140\r\n#099000\r\n");
    start();
    auto* siteBox = find<QListWidget>("SiteBox");
    siteBox->setCurrentRow(1);
    nameAnswers = {QStringLiteral("Start")};
    click("CopySiteBtn");
    EXPECT_EQ(proposals.last(), QString::fromUtf8("Küche Kopie"));
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::NameTaken)});
    EXPECT_EQ(pages().size(), 2);

    messages.clear();
    siteBox->setCurrentRow(1);
    nameAnswers = {QStringLiteral("Küche 2")};
    click("CopySiteBtn");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(pages().last(), QStringLiteral("Küche 2"));
    EXPECT_EQ(siteBox->currentItem()->text(), QStringLiteral("Küche 2"));
    EXPECT_EQ(data.read(QStringLiteral("Haus_Küche 2.SHT")),
              QByteArray("@V=HTM100\r\n#001000=K\xfc" "che 2\r\nFILEVERS=140\r\n#099000\r\n"));
    EXPECT_TRUE(group().isChanged()); // the project file lists it once saved
}

// A page name that cannot be a file name (from a project file written elsewhere) never
// becomes a path.
TEST_F(MainWindowTest, PageNameThatIsNoFileNameIsNotOpened)
{
    start();
    ProjectSettings settings = group().project();
    settings.pages = {QStringLiteral("../Fremd")};
    group().setProject(settings);
    click("WorkSiteBtn");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::PageNameNotFileName, {QStringLiteral("../Fremd")})});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainWindowTest, FocusRulesOfTheChangeMark)
{
    start();
    auto* dirDat = find<QLineEdit>("DirDatEdt");
    const struct {
        QWidget* widget;
        QEvent::Type type;
        Qt::FocusReason reason;
        bool marks;
    } cases[] = {
        // The grid marks by its changes (its undo history), not by being entered.
        {find<QTableWidget>("UG"), QEvent::FocusIn, Qt::MouseFocusReason, false},
        {find<QLineEdit>("AuthMsgEdt"), QEvent::FocusIn, Qt::TabFocusReason, true},
        {dirDat, QEvent::FocusOut, Qt::TabFocusReason, true},
        {find<QTableWidget>("UG"), QEvent::FocusIn, Qt::ActiveWindowFocusReason, false},
        {dirDat, QEvent::FocusOut, Qt::PopupFocusReason, false},
        {find<QLineEdit>("StartPageEdt"), QEvent::FocusIn, Qt::TabFocusReason, false},
    };
    for (const auto& c : cases) {
        group().setChanged(false);
        focus(c.widget, c.type, c.reason);
        EXPECT_EQ(group().isChanged(), c.marks) << c.widget->objectName().toStdString() << ' ' << c.reason;
    }

    // Leaving the folder field drops one trailing separator.
    for (const auto& [typed, kept] : {std::pair{"C:\\Daten\\\\", "C:\\Daten\\"},
                                      std::pair{"C:\\Daten\\", "C:\\Daten"},
                                      std::pair{"/srv/web/", "/srv/web"}}) {
        dirDat->setText(QString::fromLatin1(typed));
        focus(dirDat, QEvent::FocusOut);
        EXPECT_EQ(dirDat->text(), QString::fromLatin1(kept));
        EXPECT_EQ(values.DataDir, QString::fromLatin1(kept));
    }
}

// The project file holds Windows-1252 text: a character beyond it is refused when its field is
// left, naming the field, and Save writes nothing while one stands in a field.
TEST_F(MainWindowTest, ProjectTextsTheFileCannotKeepAreRefused)
{
    start();
    const struct {
        const char* field;
        const char* caption;
    } cases[] = {
        {"AuthMsgEdt", "Text für Kennwortabfrage"},
        {"StartPageEdt", "Startseite ohne Benutzeranmeldung"},
    };
    for (const auto& c : cases) {
        auto* field = find<QLineEdit>(c.field);
        field->setText(QStringLiteral("Willkommen → hier"));
        messages.clear();
        focus(field, QEvent::FocusOut);
        QCoreApplication::processEvents();
        const QStringList refused{rs::format(rs::CharacterNotAllowed, {QStringLiteral("\"→\""), QString::fromUtf8(c.caption)})};
        EXPECT_EQ(messages.texts(), refused) << c.field;
        EXPECT_EQ(field->text(), QStringLiteral("Willkommen → hier"));
        messages.clear();
        EXPECT_FALSE(window->Speichern1Click()) << c.field;
        EXPECT_EQ(messages.texts(), refused) << c.field;
        field->setText(QStringLiteral("Willkommen € hier")); // in the code page
        messages.clear();
        focus(field, QEvent::FocusOut);
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.entries.isEmpty()) << c.field;
    }
}

TEST_F(MainWindowTest, AddressListRules)
{
    start();
    auto* edit = find<QLineEdit>("NewIPEd");
    auto* list = find<QListWidget>("FreeIPsLB");
    auto listed = [&] {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    };
    const QString invalid = QString::fromUtf16(rs::InvalidIp);
    EXPECT_EQ(invalid, QStringLiteral("Ungültige IP-Adresse"));
    const QString allQuestion = QString::fromUtf16(rs::AllAddressesQuestion);
    messages.answers = {Answer::No, Answer::Yes};
    const struct {
        QStringList before;
        const char* typed;
        QStringList after;
        const char* fieldAfter;
        QString message; // "beep" for the error sound
    } cases[] = {
        // "ALL" asks first: the first answer is "Nein", the second "Ja".
        {{"10.0.0.1", "10.0.0.2", "10.0.0.3"}, "ALL", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}, "ALL", allQuestion},
        {{"10.0.0.1", "10.0.0.2", "10.0.0.3"}, "ALL", {"ALL"}, "", allQuestion},
        {{"ALL"}, " 192.168.0.5 ", {"192.168.0.5"}, "", {}},
        {{}, "abc", {}, "abc", invalid},
        {{}, "abcd", {"abcd"}, "", {}},
        {{"ALL"}, "ab", {}, "ab", invalid},
        {{"host.local"}, "HOST.local", {"host.local"}, "HOST.local", QStringLiteral("beep")},
    };
    for (const auto& c : cases) {
        group().setFreeIPs(c.before);
        edit->setText(QString::fromLatin1(c.typed));
        messages.clear();
        group().setChanged(false);
        click("AddToListBt");
        EXPECT_EQ(listed(), c.after) << c.typed;
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.fieldAfter)) << c.typed;
        EXPECT_EQ(group().isChanged(), c.after != c.before) << c.typed; // only a changed list marks
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.entries.isEmpty()) << c.typed;
        else if (c.message == QStringLiteral("beep"))
            EXPECT_TRUE(messages.entries.size() == 1 && messages.entries[0].kind == RecordingMessages::Entry::Beep);
        else
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.typed;
    }

    list->clearSelection();
    messages.clear();
    group().setChanged(false);
    click("DeleteIPBt");
    ASSERT_EQ(messages.entries.size(), 1);
    EXPECT_EQ(messages.entries[0].kind, RecordingMessages::Entry::Warning);
    EXPECT_EQ(messages.entries[0].text, QString::fromUtf16(rs::NothingSelected));
    EXPECT_FALSE(group().isChanged());
    list->setCurrentRow(0);
    click("DeleteIPBt");
    EXPECT_EQ(list->count(), 0);
}

TEST_F(MainWindowTest, UsersGridRows)
{
    start();
    auto* grid = find<QTableWidget>("UG");
    auto* add = find<QPushButton>("btAddUser");
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Kennwort"));
    EXPECT_TRUE(add->isHidden());
    grid->setCurrentCell(4, 0);
    EXPECT_TRUE(add->isHidden());
    grid->setCurrentCell(5, 0);
    EXPECT_FALSE(add->isHidden());

    while (add->isEnabled())
        click("btAddUser");
    EXPECT_EQ(grid->rowCount(), 63);

    // Deleting a row moves the rows below it up and allows "+" again.
    grid->item(10, 0)->setText(QStringLiteral("Zehn"));
    grid->item(11, 0)->setText(QStringLiteral("Elf"));
    grid->setCurrentCell(10, 1);
    click("DeleteUserBt");
    EXPECT_EQ(grid->rowCount(), 62);
    EXPECT_EQ(grid->item(10, 0)->text(), QStringLiteral("Elf"));
    EXPECT_TRUE(add->isEnabled());

    // With three user rows left, deleting only empties the row.
    while (grid->rowCount() > 3)
        click("DeleteUserBt");
    grid->item(0, 0)->setText(QStringLiteral("Anna"));
    grid->setCurrentCell(0, 0);
    click("DeleteUserBt");
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(grid->item(0, 0)->text().isEmpty());
    EXPECT_TRUE(group().isChanged());
}

// Typing into the grid as a user does: the key events go where the focus is.
void typeIntoFocus(const QString& text)
{
    for (const QChar ch : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
}

class UsersGridTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        remember(QStringLiteral("Haus"));
        data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Start\r\n*Site=Garten\r\n");
        data.write("Haus_WEBUSERS.USR", "Anna;geheim;Start\r\n");
        start();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
        grid = find<QTableWidget>("UG");
        messages.clear();
    }
    void clickCell(int row, int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Clicks the cell, types the text and leaves the cell with Tab.
    void enter(int row, int column, const QString& text)
    {
        clickCell(row, column);
        typeIntoFocus(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    QTableWidget* grid = nullptr;
};

// "carla" with the password a;b"c would come back as password "a" and start page b"c;...: such
// texts are refused when the cell is left, naming the character, and kept in the cell to mend.
TEST_F(UsersGridTest, TextsTheUsersFileCannotKeepAreRefused)
{
    const struct {
        int column;
        const char* text;
        const char* character; // null: accepted
        const char* field;
    } cases[] = {
        {0, "carla;x", ";", "Benutzer"},
        {0, "car\"la", "\"", "Benutzer"},
        {1, "a;b\"c", ";", "Kennwort"},
        {1, "ab\"c", "\"", "Kennwort"},
        {1, "a\"b;c\"", nullptr, nullptr}, // quoted: read back whole
        {2, "Garten;2", ";", "Startseite"},
        {2, "Gar\"ten", nullptr, nullptr},  // nothing follows the last field (no page: a warning)
        {1, "ge heim", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        messages.clear();
        grid->item(1, 0)->setText(QStringLiteral("carla")); // a user's row: the line is written
        grid->item(1, c.column)->setText(QString()); // no text of the case before
        messages.clear();
        enter(1, c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(grid->item(1, c.column)->text(), QString::fromUtf8(c.text)) << c.text;
        if (!c.character) {
            for (const auto& entry : messages.entries)
                EXPECT_EQ(entry.kind, RecordingMessages::Entry::Warning) << c.text << entry.text.toStdString();
            continue;
        }
        EXPECT_EQ(messages.texts(),
                  QStringList{rs::format(rs::CharacterNotAllowed,
                                         {u'"' + QString::fromUtf8(c.character) + u'"',
                                          QString::fromUtf8(c.field)})})
            << c.text;
        EXPECT_EQ(grid->currentRow(), 1) << c.text; // back in the refused cell
        EXPECT_EQ(grid->currentColumn(), c.column) << c.text;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// The web server lets only one of two users of one name in, letter case aside: the second is
// refused like a character, kept in its cell to mend, and Save refuses it too. A refused text is
// no step: undoing its mending brings back the cell as it was before.
// The start page is chosen from the group's pages in the cell's drop-down; a name that is no
// page is kept, with a warning when the cell is left. The field of the start page without login
// offers the pages too.
TEST_F(UsersGridTest, StartPagesAreChosenFromThePagesAndAnUnknownOneIsSaid)
{
    grid->item(1, 0)->setText(QStringLiteral("Bert"));
    clickCell(1, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* box = grid->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    box->setCurrentIndex(box->findText(QStringLiteral("Garten")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("Garten"));
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();

    enter(1, 2, QStringLiteral("Wohnzimer"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("Wohnzimer"));
    ASSERT_EQ(messages.entries.size(), 1);
    EXPECT_EQ(messages.entries[0].kind, RecordingMessages::Entry::Warning);
    EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("\"Wohnzimer\""))) << messages.entries[0].text.toStdString();

    messages.clear();
    window->findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(0);
    auto* field = find<QLineEdit>("StartPageEdt");
    ASSERT_NE(field->completer(), nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("gar"));
    EXPECT_EQ(field->completer()->completionModel()->rowCount(), 1);
    field->completer()->popup()->hide();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("tn"));
    field->completer()->popup()->hide();
    QTest::keyClick(field, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.entries.size(), 1);
    EXPECT_EQ(messages.entries[0].kind, RecordingMessages::Entry::Warning);
}

TEST_F(UsersGridTest, UserOfANameTakenIsRefusedWithoutAStep)
{
    const int steps = history().count();
    enter(1, 0, QStringLiteral("ANNA"));
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::UserTwice, {QStringLiteral("ANNA")})});
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("ANNA"));
    EXPECT_EQ(history().count(), steps);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    messages.clear();
    group().setChanged(true);
    const QByteArray before = data.read("Haus_WEBUSERS.USR");
    EXPECT_FALSE(window->Speichern1Click());
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::UserTwice, {QStringLiteral("ANNA")})});
    EXPECT_EQ(data.read("Haus_WEBUSERS.USR"), before);

    messages.clear();
    enter(1, 0, QStringLiteral("Ben"));
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(history().count(), steps + 1);
    window->findChild<QAction*>(QStringLiteral("UndoAct"))->trigger();
    EXPECT_EQ(grid->item(1, 0)->text(), QString());
}

TEST_F(UsersGridTest, SaveRefusesAUserTheFileCannotKeep)
{
    const QByteArray before = data.read("Haus_WEBUSERS.USR");
    enter(1, 0, QStringLiteral("carla"));
    enter(1, 1, QStringLiteral("a;b\"c"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    messages.clear();
    group().setChanged(true);
    EXPECT_FALSE(window->Speichern1Click());
    EXPECT_EQ(messages.texts(),
              QStringList{rs::format(rs::CharacterNotAllowed,
                                     {QStringLiteral("\";\""), QStringLiteral("Kennwort")})});
    EXPECT_TRUE(group().isChanged());
    EXPECT_EQ(data.read("Haus_WEBUSERS.USR"), before);
}

// Every character typed reaches the cell, also when the typing begins right after a click into
// the current cell and goes on past the double-click time.
TEST_F(UsersGridTest, TypingRightAfterAClickReachesTheCell)
{
    clickCell(2, 0);
    clickCell(2, 0); // the current cell
    typeIntoFocus(QStringLiteral("Da"));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    typeIntoFocus(QStringLiteral("vid"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("David"));
    EXPECT_EQ(grid->currentColumn(), 1);
}

// Ctrl+Z and Ctrl+Y as a user presses them: where the focus is.
void pressCtrl(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier | more);
    QCoreApplication::processEvents();
}

// Edits, added and deleted rows are taken back one by one: back at the saved state the group is
// unchanged, and a save then writes the users file as it was. Redo brings every step back.
TEST_F(UsersGridTest, UndoAllThenSaveWritesTheUsersFileAsItWas)
{
    const QByteArray before = data.read("Haus_WEBUSERS.USR");
    const QList<WebUser> stored = group().users();
    ASSERT_FALSE(group().isChanged());

    enter(1, 0, QStringLiteral("Bert"));
    enter(1, 1, QStringLiteral("pw"));
    clickCell(5, 0); // shows "+"
    click("btAddUser");
    enter(6, 2, QStringLiteral("Garten"));
    clickCell(0, 1);
    click("DeleteUserBt"); // Anna
    const QList<WebUser> edited = group().users();
    ASSERT_EQ(edited.size(), 6);
    EXPECT_EQ(edited[0].name, QStringLiteral("Bert"));
    EXPECT_EQ(edited[5].startPage, QStringLiteral("Garten"));
    EXPECT_TRUE(group().isChanged());
    EXPECT_EQ(history().count(), 5);

    for (int step = 0; step < 5; ++step) {
        ASSERT_TRUE(group().isChanged()) << step;
        pressCtrl(Qt::Key_Z);
    }
    EXPECT_FALSE(history().canUndo());
    EXPECT_EQ(group().users(), stored);
    EXPECT_FALSE(group().isChanged());
    pressCtrl(Qt::Key_Z); // nothing left to take back
    EXPECT_EQ(group().users(), stored);

    pressCtrl(Qt::Key_Y);
    pressCtrl(Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_TRUE(group().isChanged());
    EXPECT_EQ(group().users()[1].password, QStringLiteral("pw"));
    for (int step = 2; step < 5; ++step)
        pressCtrl(Qt::Key_Y);
    EXPECT_EQ(group().users(), edited);
    EXPECT_FALSE(find<QAction>("RedoAct")->isEnabled());

    for (int step = 0; step < 5; ++step)
        pressCtrl(Qt::Key_Z);
    ASSERT_TRUE(window->Speichern1Click());
    EXPECT_EQ(data.read("Haus_WEBUSERS.USR"), before);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();

    // Saving keeps the history; the saved state is the unchanged one from now on.
    pressCtrl(Qt::Key_Y);
    EXPECT_TRUE(group().isChanged());
    pressCtrl(Qt::Key_Z);
    EXPECT_FALSE(group().isChanged());
}

// In a text field Ctrl+Z takes back the typing there; the window's steps stay as they are.
TEST_F(UsersGridTest, TextFieldsKeepTheirOwnUndo)
{
    enter(1, 0, QStringLiteral("Bert"));
    ASSERT_EQ(history().index(), 1);

    clickCell(2, 0);
    typeIntoFocus(QStringLiteral("Cl"));
    auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cellEditor, nullptr);
    pressCtrl(Qt::Key_Z);
    EXPECT_EQ(cellEditor->text(), QString());
    EXPECT_EQ(history().index(), 1);
    QTest::keyClick(cellEditor, Qt::Key_Escape);

    auto* prompt = find<QLineEdit>("AuthMsgEdt");
    QTest::mouseClick(prompt, Qt::LeftButton);
    typeIntoFocus(QStringLiteral("Hallo"));
    pressCtrl(Qt::Key_Z);
    EXPECT_EQ(prompt->text(), QString());
    EXPECT_EQ(history().index(), 1);
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Bert"));
}

TEST_F(UsersGridTest, AddressesAddedAndDeletedAreTakenBack)
{
    window->findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(2);
    auto* list = find<QListWidget>("FreeIPsLB");
    auto listed = [&] { return group().freeIPs(); };
    auto* edit = find<QLineEdit>("NewIPEd");
    QTest::mouseClick(edit, Qt::LeftButton);
    typeIntoFocus(QStringLiteral("10.0.0.7"));
    QTest::keyClick(edit, Qt::Key_Return);
    typeIntoFocus(QStringLiteral("ALL"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("ALL")});
    ASSERT_TRUE(group().isChanged());

    const QRect first = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    click("DeleteIPBt");
    EXPECT_EQ(listed(), QStringList());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    pressCtrl(Qt::Key_Z);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("ALL")});
    pressCtrl(Qt::Key_Z);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("10.0.0.7")});
    pressCtrl(Qt::Key_Z);
    EXPECT_EQ(listed(), QStringList());
    EXPECT_FALSE(group().isChanged());
    pressCtrl(Qt::Key_Y);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("10.0.0.7")});
    EXPECT_TRUE(group().isChanged());
}

// Opening a group starts its history afresh: no step of the group before reaches it.
TEST_F(UsersGridTest, OpeningAGroupStartsAnEmptyHistory)
{
    enter(1, 0, QStringLiteral("Bert"));
    ASSERT_TRUE(history().canUndo());
    ASSERT_TRUE(window->openGroupFile(data.file("Haus.VWS")));
    EXPECT_FALSE(history().canUndo());
    EXPECT_FALSE(group().isChanged());
}

TEST_F(MainWindowTest, PasswordsAreMaskedUntilShown)
{
    start();
    auto* grid = find<QTableWidget>("UG");
    auto* delegate = qobject_cast<PasswordDelegate*>(grid->itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    const QLocale locale;
    EXPECT_EQ(delegate->displayText(QStringLiteral("geheim"), locale), PasswordDelegate::mask());
    EXPECT_EQ(delegate->displayText(QString(), locale), QString());
    find<QCheckBox>("ShowPasswordsCB")->setChecked(true);
    EXPECT_EQ(delegate->displayText(QStringLiteral("geheim"), locale), QStringLiteral("geheim"));
    EXPECT_EQ(grid->itemDelegateForColumn(0), nullptr);
}

TEST_F(HausGroup, TestModeSwitch)
{
    start();
    auto* label = find<QLabel>("FixWidthLb");
    find<QCheckBox>("AutoHandyDetectCB")->setChecked(false);
    ASSERT_TRUE(label->isEnabled());
    auto color = [&] { return label->palette().color(QPalette::Active, QPalette::WindowText); };
    EXPECT_EQ(color(), QColor(Qt::black));

    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_TRUE(group().project().TestMode);
    EXPECT_EQ(color(), QColor(Qt::red));
    EXPECT_FALSE(group().isChanged());
    trigger("Speichern1");
    EXPECT_TRUE(data.read("Haus.VWS").endsWith("TESTMODE=1\r\n"));

    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(group().project().TestMode);
    EXPECT_EQ(color(), QColor(Qt::black));
}

TEST_F(MainWindowTest, UpdaterStartsOnceAndIsRaisedTheSecondTime)
{
    start();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("WebVexoUpdate.exe");
#else
    const QString name = QStringLiteral("WebVexoUpdate");
#endif
    trigger("UpdateMp");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Datei ") + name + QStringLiteral(" nicht gefunden")});
    EXPECT_TRUE(desktop.started.isEmpty());

    program.write(name, "#!/bin/sh\n");
    trigger("UpdateMp");
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, program.path() + u'/' + name);
    EXPECT_EQ(desktop.started[0].arguments, QStringList{QStringLiteral("m;2.2;200910")});
    EXPECT_EQ(desktop.started[0].workingFolder, program.path() + u'/');

    desktop.windows.insert(QStringLiteral("Update WEB-Server Vexo"), 42);
    trigger("UpdateMp");
    EXPECT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.raised, QList<platform::WindowId>{42});
}

TEST_F(MainWindowTest, ReadingAnExecutionFile)
{
    start();
    writeExecFile(QStringLiteral("Neu.VEX"));
    chosenFile = data.file("Neu.VEX");
    trigger("ReadVEXMn");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(values.ExecFileName, chosenFile);
    EXPECT_EQ(values.Model.ObjectList.count(), 1);
    EXPECT_EQ(session->objectIndex().count(), 1);
    EXPECT_FALSE(group().isChanged());

    const QString label = find<QLabel>("VEXFileLb")->text();
    chosenFile = data.file("Fehlt.VEX");
    trigger("ReadVEXMn");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileNotFoundNamed, {chosenFile})});
    // The file read before stays the model, as the label says.
    EXPECT_EQ(values.ExecFileName, data.file("Neu.VEX"));
    EXPECT_EQ(find<QLabel>("VEXFileLb")->text(), label);
    EXPECT_EQ(values.ModelFile, data.file("Neu.VEX"));
    EXPECT_EQ(values.Model.ObjectList.count(), 1);
    EXPECT_EQ(session->objectIndex().count(), 1);
}

TEST_F(MainWindowTest, WindowAndShortcuts)
{
    start();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Web-Server Vexo[*]"));
    // The designed size to start with; enlarged, the window gives the room to the page list.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QSize central = window->centralWidget()->size();
    EXPECT_GE(central.width(), 497);
    EXPECT_GE(central.height(), 350);
    auto* list = find<QListWidget>("SiteBox");
    const QSize listSize = list->size();
    window->resize(window->size() + QSize(200, 100));
    QApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->size(), central + QSize(200, 100));
    EXPECT_EQ(list->size(), listSize + QSize(200, 100));
    window->hide();
    EXPECT_EQ(find<QAction>("Neu1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(find<QAction>("ffnen1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(find<QAction>("Speichern1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(find<QAction>("Hilfetexte1")->shortcut(), QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(find<QAction>("Beenden1")->text(), QStringLiteral("B&eenden"));
}

// The menus by keyboard alone: Alt+letter from a focused field (which gets no letter), F10 and
// Alt alone; every menu and item has its own access key.
TEST_F(MainWindowTest, MenusByKeyboard)
{
    start();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar* bar = window->menuBar();
    auto accessKey = [](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        return at < 0 ? QChar() : text.at(at + 1).toLower();
    };
    QList<QChar> menuKeys;
    for (QAction* menuAction : bar->actions()) {
        menuKeys.append(accessKey(menuAction->text()));
        QList<QChar> itemKeys;
        for (QAction* item : menuAction->menu()->actions())
            if (!item->isSeparator())
                itemKeys.append(accessKey(item->text()));
        EXPECT_FALSE(itemKeys.contains(QChar())) << menuAction->text().toStdString();
        EXPECT_EQ(QSet<QChar>(itemKeys.begin(), itemKeys.end()).size(), itemKeys.size())
            << menuAction->text().toStdString();
    }
    EXPECT_EQ(menuKeys, (QList<QChar>{u'd', u'h'}));

    auto* field = find<QLineEdit>("StartPageEdt");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(field->text().isEmpty());
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->menu()->objectName(), QStringLiteral("Hilfe1"));
    QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_F10);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->menu()->objectName(), QStringLiteral("Datei1"));
    QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // Alt alone: the menu bar takes the keys, at "Datei".
    field->setFocus();
    QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(field, Qt::Key_Alt);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->menu()->objectName(), QStringLiteral("Datei1"));
}

TEST(ShortPath, DropsLeadingFoldersThenCharacters)
{
    const struct {
        const char* path;
        qsizetype width; // characters that fit
        const char* shown;
    } cases[] = {
        {"C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX", 100, "C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX"},
        {"C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX", 34, "C:\\...\\Anna\\Haus\\Daten\\Projekt.VEX"},
        {"C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX", 29, "C:\\...\\Haus\\Daten\\Projekt.VEX"},
        {"C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX", 18, "C:\\...\\Projekt.VEX"},
        {"C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX", 14, "C:\\...jekt.VEX"},
        {"C:\\Users\\Anna\\Haus\\Daten\\Projekt.VEX", 3, "C:\\..."},
        {"/home/anna/haus/projekt.vex", 20, "/.../projekt.vex"},
        {"Projektdatei.VEX", 10, "...tei.VEX"},
    };
    for (const auto& c : cases) {
        const QString shown = shortenedPath(QString::fromLatin1(c.path),
                                            [&](const QString& text) { return text.size() <= c.width; });
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.path << ' ' << c.width;
    }
}

} // namespace
