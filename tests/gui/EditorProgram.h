// The editor as its main() builds it (the settings store of the user, the session and its
// start-up, then the main window, the input dialog, the page editor and the info dialog, created
// in that order), and the steps of a first
// day that the session tests share: the host project "Haus", the group's name typed into the
// question of the first start, and the page "Wohnen" with an object and a macro.
#pragma once

#include "editor/settings/EditorSettings.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/ExtInpEdt.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindow.h"
#include "editor/ui/SiteDef.h"
#include "tests/support/WidgetDriving.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace vexo::test {

struct EditorProgram {
    explicit EditorProgram(Messages& messages)
        : settings(openEditorSettings(messages)), session(values, *settings, messages),
          window((session.start(), session)), input(&window),
          pageEditor(values, session.objectIndex(), session.page(), &window), info(&window)
    {
        window.setDialogs(&input, &pageEditor, &info);
    }
    std::unique_ptr<platform::SettingsStore> settings;
    EditorValues values;
    EditorSession session;
    TWEBServerDefMainF window;
    TEingabeF input;
    TSiteDefF pageEditor;
    TInfoF info;
};

// The host project: the object "Temperatur Küche" and the macro "Licht Flur". Empty on success,
// else the writer's message.
inline QString writeHausExecFile(const QString& path)
{
    return execwriter::ExecFileWriter(0x35).write(
        path, {QStringLiteral("@OBJECT=1"), QStringLiteral("NA=Temperatur Küche"), QStringLiteral("OK=N"),
               QStringLiteral("OF=1"), QStringLiteral("MI=0"), QStringLiteral("MA=40"), QStringLiteral("@ENDOBJ"),
               QStringLiteral("@OBJECT=2"), QStringLiteral("NA=Licht Flur"), QStringLiteral("OK=U"),
               QStringLiteral("HT=2"), QStringLiteral("@ENDOBJ")});
}

// Types the group's name into the input dialog once it asks, and confirms with Return.
inline void answerGroupName(EditorProgram& editor, const QString& name)
{
    TEingabeF& input = editor.input;
    whenShown(&input, [&input, name] {
        QLineEdit* field = input.EingFeld;
        field->selectAll();
        typeInto(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    });
}

// In the page editor of a new page: the name "Wohnen", then the object and the macro chosen with
// the mouse from the project's list.
inline void fillWohnenPage(TSiteDefF& page)
{
    auto* name = child<QLineEdit>(&page, "PageNameEdt");
    QTest::mouseClick(name, Qt::LeftButton);
    typeInto(name, QStringLiteral("Wohnen"));
    clickTab(child<QTabWidget>(&page, "PageControl"), 1);
    auto* list = child<QAbstractItemView>(&page, "ObjBox");
    clickItem(list, QStringLiteral("Temperatur Küche"));
    QTest::mouseClick(child<QPushButton>(&page, "SelectObjBtn"), Qt::LeftButton);
    clickItem(list, QStringLiteral("Licht Flur"));
    EXPECT_TRUE(child<QPushButton>(&page, "SelectMakroBtn")->isEnabled());
    QTest::mouseClick(child<QPushButton>(&page, "SelectMakroBtn"), Qt::LeftButton);
}

} // namespace vexo::test
