/*
 * Checks the data classes of the project model without reading a file: start values, the named
 * lists, entries derived from variables and the choice of system variable positions. Entries go
 * into the lists of a ProjectModel and are looked up by name or position, while
 * systemVariablePositions works on a single TPSObj. The tests share no state; each builds the
 * objects it needs.
 */
#include "editor/model/GlobalDefs.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

TEST(GlobalDefs, NewEntriesHaveTheirStartValues)
{
    const TPSObj obj;
    EXPECT_EQ(obj.ObjIdx, -1);
    EXPECT_EQ(obj.VType, -1);
    EXPECT_EQ(obj.VTypeIdx, -1);
    EXPECT_EQ(obj.VarKind, -1);
    EXPECT_EQ(obj.VarIdx, 0);
    EXPECT_EQ(obj.minVal, 0.0);
    EXPECT_EQ(obj.maxVal, 999999999.0);
    EXPECT_EQ(obj.Source, QChar(0));
    const TVar var;
    EXPECT_EQ(var.Idx, -1);
    EXPECT_EQ(var.Kind, -1);
    EXPECT_EQ(var.ObjIdx, -1);
    EXPECT_EQ(var.TypeIdx, -1);
    // Unlike the VType of a TPSObj, which starts at -1, that of a variable starts at 0.
    EXPECT_EQ(var.VType, 0);
    EXPECT_EQ(var.VCode, 0);
    EXPECT_EQ(var.NK, 0);
}

TEST(GlobalDefs, DuplicateNamesKeptLookupFindsFirst)
{
    ProjectModel model;
    TPSObj* first = model.NewPSObj(QStringLiteral("Lampe"), 1);
    model.NewPSObj(QStringLiteral("Lampe"), 2);
    ASSERT_EQ(model.ObjectList.count(), 2);
    // The pointer from the first NewPSObj is still used after the second, so adding an entry must
    // not move the earlier ones.
    EXPECT_EQ(model.ObjectList.find(QStringLiteral("Lampe")), first);
    EXPECT_EQ(first->OwnP(), first);
    EXPECT_EQ(model.ObjectList.find(QStringLiteral("lampe")), nullptr);
}

TEST(GlobalDefs, DerivedEntryFromVariable)
{
    ProjectModel model;
    TVar var;
    var.Name = QStringLiteral("Temp");
    var.Idx = 12;
    var.Kind = 3;
    var.VType = 3;
    var.TypeIdx = 4;
    var.VCode = 0x12345;
    model.VariableList.append(QStringLiteral("Temp"), std::move(var));
    // The argument is the position in VariableList, here 0, not the variable's Idx of 12, which
    // arrives as VarIdx.
    const TPSObj* obj = model.PSObjFromVar(0);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Source, u'V');
    EXPECT_EQ(obj->ObjKind, u'N');
    EXPECT_EQ(obj->ObjDescr, u"Temp");
    EXPECT_EQ(obj->Format, 0);
    EXPECT_EQ(obj->VarIdx, 12);
    EXPECT_EQ(obj->VarKind, 3);
    EXPECT_EQ(obj->VTypeIdx, 4);
    EXPECT_EQ(obj->ObjIdx, -1);
    // ValCode keeps the low 16 bits of VCode: 0x12345 becomes 0x2345.
    EXPECT_EQ(obj->ValCode, 0x2345);
    EXPECT_EQ(model.PSObjFromVar(1), nullptr);
    EXPECT_EQ(model.PSObjFromVar(-1), nullptr);
    model.ClearProjectModel();
    EXPECT_TRUE(model.ObjectList.isEmpty());
    EXPECT_TRUE(model.VariableList.isEmpty());
    EXPECT_TRUE(model.TypeList.isEmpty());
}

TEST(GlobalDefs, KindLetterOfDerivedEntries)
{
    const std::pair<int, QChar> cases[] = {{2, u'U'}, {3, u'N'}, {4, u'N'}, {5, u'S'}, {1, QChar(0)}, {6, QChar(0)}};
    for (const auto& [vtype, kind] : cases) {
        ProjectModel model;
        TVar var;
        var.VType = vtype;
        model.VariableList.append(QStringLiteral("v"), std::move(var));
        EXPECT_EQ(model.PSObjFromVar(0)->ObjKind, kind) << vtype;
    }
}

TEST(GlobalDefs, SystemVariablesByDevCode)
{
    struct Case {
        quint16 devCode;
        const char* sysVars;
        QList<qint32> positions;
    };
    // No result holds more than two positions: "3;5;8" loses its 8. A field that is no number is
    // skipped, so "x;5" still gives 5. Codes 10021 and 0 give nothing, whatever the text holds.
    const Case cases[] = {
        {55, "4;7;x;9", {4, 7}},
        {55, "1;2;", {1, 2}},
        {55, "", {}},
        {10015, "3;5", {3, 5}},
        {10010, "3;5;8", {3, 5}},
        {10020, "x;5", {5}},
        {10021, "3;5", {}},
        {0, "3;5", {}},
    };
    for (const auto& c : cases) {
        TPSObj obj;
        obj.DevCode = c.devCode;
        obj.SysVars = QString::fromLatin1(c.sysVars);
        EXPECT_EQ(systemVariablePositions(obj), c.positions) << c.devCode << " " << c.sysVars;
    }
}

} // namespace
