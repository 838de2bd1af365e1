#include "PageTestSupport.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

QStringList names(const ObjectIndex& index)
{
    QStringList all;
    for (const auto& item : index.items())
        all.append(item.name);
    return all;
}

TEST(ObjectIndex, WalkDerivesNamedVariablesOnce)
{
    test::SmallProject p; // Heizung (DevCode 55) names variables 0 and 1
    EXPECT_EQ(p.model.ObjectList.count(), 6);
    EXPECT_EQ(names(p.objBox), QStringList({"AllesAus", "Heizung", "Lampe", "Pumpe", "Sollwert", "Temp1"}));
    const TPSObj* pump = p.objBox.find(QStringLiteral("pumpe"));
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->Source, u'V');
    EXPECT_EQ(pump->VarIdx, 21);

    // Filling again without clearing the model appends a second set of derived entries.
    p.objBox.FillObjBox(p.model);
    EXPECT_EQ(p.model.ObjectList.count(), 8);
    EXPECT_EQ(p.objBox.count(), 8);
}

TEST(ObjectIndex, DisplayOrderIgnoresCaseAndKeepsAddingOrderOfEqualNames)
{
    ProjectModel model;
    for (const char* name : {"beta", "Alpha", "BETA", "alpha", "Gamma"})
        model.NewPSObj(QString::fromLatin1(name), 0);
    ObjectIndex index;
    index.FillObjBox(model);
    EXPECT_EQ(names(index), QStringList({"Alpha", "alpha", "beta", "BETA", "Gamma"}));
    EXPECT_EQ(index.find(QStringLiteral("ALPHA")), model.ObjectList.at(1));
    EXPECT_EQ(index.find(QStringLiteral("Beta")), model.ObjectList.at(0));
    EXPECT_EQ(index.find(QStringLiteral("Delta")), nullptr);

    ProjectModel german;
    for (const char* name : {"Zebra", "Äpfel", "Apfel", "Ölpumpe", "Ofen"})
        german.NewPSObj(QString::fromUtf8(name), 0);
    index.FillObjBox(german);
    EXPECT_EQ(names(index), QStringList({"Apfel", "Äpfel", "Ofen", "Ölpumpe", "Zebra"}));
}

} // namespace
