// A page editor over a small host project, with messages recorded, the font and colour dialogs
// answered and the page files in a temporary data folder.
#pragma once

#include "editor/page/PageDefinition.h"
#include "editor/ui/MissingObjectsDialog.h"
#include "editor/ui/SiteDef.h"
#include "shared/Cp1252.h"
#include "shared/Messages.h"
#include "shared/TextLines.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetDriving.h"
#include "widgets/UiMessages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace vexo::test {

// Objects of every kind that the add buttons tell apart.
inline void buildSiteDefProject(ProjectModel& model)
{
    struct Obj {
        const char* name;
        char kind;
        quint16 hdwTyp;
        const char* descr;
    };
    const Obj objects[] = {
        {"Temp1", 'N', 1, "Temperatur"}, // numeric, takes input
        {"Lampe", 'U', 2, "Licht"},      // switch without input: macro allowed
        {"Rollo", 'U', 1, "Rollladen"},  // switch with input: no macro
        {"AllesAus", 'M', 0, "Alles aus"},
        {"Taster", 'B', 0, "Taster"},
        {"Heizung.Modus", 'U', 2, "Modus"},
        {"Leer", 'U', 1, ""}, // no description: takes its name
        {"Klingel", 'U', 2, "Tür@Klingel"}, // a description the page file cannot keep
    };
    qint32 index = 1;
    for (const Obj& o : objects) {
        TPSObj* obj = model.NewPSObj(QString::fromUtf8(o.name), index);
        obj->Source = u'O';
        obj->ObjKind = QChar(o.kind);
        obj->HdwTyp = o.hdwTyp;
        obj->ObjDescr = QString::fromUtf8(o.descr);
        obj->VarIdx = 10 + index;
        obj->DevCode = 7;
        obj->ObjIdx = 100 + index;
        ++index;
    }
    // A device with two variables: Pumpe (kind 3, takes input) and Sollwert (kind 1).
    for (const auto& [name, kind] : {std::pair{"Pumpe", 3}, std::pair{"Sollwert", 1}}) {
        TVar var;
        var.Name = QString::fromLatin1(name);
        var.Kind = kind;
        var.VType = 3;
        var.Idx = 20 + kind;
        const QString key = var.Name;
        model.VariableList.append(key, std::move(var));
    }
    TPSObj* device = model.NewPSObj(QStringLiteral("Heizung"), index);
    device->Source = u'O';
    device->ObjKind = u'S';
    device->DevCode = 55;
    device->SysVars = QStringLiteral("0;1");
}

class SiteDefTest : public ::testing::Test {
protected:
    SiteDefTest()
    {
        buildSiteDefProject(values.Model);
        objBox.FillObjBox(values.Model);
        setUiMessages(&messages);
        window = std::make_unique<TSiteDefF>(values, objBox, doc);
        window->setPageNames([this] { return pages; });
        request.MainName = QStringLiteral("Haus");
        request.DirDat = dir.path();
        window->chooseFont = [this](FontSample& font) {
            if (!fontAnswer)
                return false;
            font.name = fontAnswer->name;
            font.size = fontAnswer->size;
            font.style = fontAnswer->style;
            font.color = fontAnswer->color;
            return true;
        };
        // "Objekte nicht mehr im Projekt" runs modally; the user's steps in it (none: OK).
        window->execMissingObjects = [this](MissingObjectsDialog& dialog) {
            ++missingAsked;
            whenShown(&dialog, [this, &dialog] {
                if (missingSteps)
                    missingSteps(dialog);
                else
                    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
            });
            return dialog.exec();
        };
        window->chooseColor = [this](qint32& color) {
            if (colorAnswer < 0)
                return false;
            color = colorAnswer;
            return true;
        };
    }

    ~SiteDefTest() override
    {
        window.reset();
        setUiMessages(nullptr);
    }

    template <class T = QWidget>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no control " << name;
        return w;
    }

    void openNew() { openAs(QString(), true); }

    void openExisting(const QString& site, const QByteArray& file)
    {
        dir.write(QStringLiteral("Haus_") + site + QStringLiteral(".SHT"), file);
        openAs(site, false);
    }

    // The page, then the opening sequence and the window shown without its modal loop.
    void openAs(const QString& site, bool newPage)
    {
        request.SiteName = site;
        request.NewPage = newPage;
        show();
    }

    // The opening sequence with the request as it stands.
    void show()
    {
        window->setRequest(request);
        window->prepareToShow();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }

    void click(const char* name) { find<QAbstractButton>(name)->click(); }

    // Focus moved by the user, as Tab would move it.
    static void focusIn(QWidget* w)
    {
        QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &event);
    }
    static void focusOut(QWidget* w)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &event);
    }

    // Selects an entry of "Objekte des Projekts" by its name.
    void selectObject(const QString& name)
    {
        auto* box = find<QAbstractItemView>("ObjBox");
        const QAbstractItemModel* model = box->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name) {
                // The selection as a plain click makes it, whatever modifier keys the keyboard
                // of the test still reports.
                box->selectionModel()->setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                                 | QItemSelectionModel::Rows);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
    }

    void addObject(const QString& name)
    {
        selectObject(name);
        click("SelectObjBtn");
    }
    void addMacro(const QString& name)
    {
        selectObject(name);
        click("SelectMakroBtn");
    }

    // Confirms with the page name and returns the written file's lines.
    QStringList confirm(const QString& name)
    {
        find<QLineEdit>("PageNameEdt")->setText(name);
        click("OKBtn");
        return fileLines(name);
    }

    QStringList fileLines(const QString& site) const
    {
        return decodeLines(dir.read(QStringLiteral("Haus_") + site + QStringLiteral(".SHT")));
    }

    static QByteArray pageFile(const QStringList& lines) { return encodeLines(lines); }

    EditorValues values;
    ObjectIndex objBox; // as the session fills it from the model
    PageDocument doc;   // the page the window shows, as the session holds it
    RecordingMessages messages;
    TempDir dir;
    QStringList pages;
    PageEditorRequest request; // of the next opening
    std::optional<FontSample> fontAnswer;
    qint32 colorAnswer = -1;
    int missingAsked = 0;
    std::function<void(MissingObjectsDialog&)> missingSteps;
    std::unique_ptr<TSiteDefF> window;
};

// The lines of a page file that start with the text.
inline QStringList linesStartingWith(const QStringList& lines, const QString& start)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(start))
            found.append(line);
    return found;
}

} // namespace vexo::test
