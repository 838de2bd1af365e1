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

// However often devices name a variable, it is derived once per filling: its entries would be
// alike in every field, and a device list that names one variable a million times would make
// a million of them.
TEST(ObjectIndex, VariableNamedByManyDevicesIsDerivedOnce)
{
    ProjectModel model;
    for (const char* name : {"Pumpe", "Sollwert"}) {
        TVar var;
        var.Name = QString::fromLatin1(name);
        const QString key = var.Name;
        model.VariableList.append(key, std::move(var));
    }
    const auto device = [&](const char* name, quint16 devCode, const QString& sysVars) {
        TPSObj* obj = model.NewPSObj(QString::fromLatin1(name), 1);
        obj->Source = u'O';
        obj->DevCode = devCode;
        obj->SysVars = sysVars;
    };
    device("Heizung", 55, QStringLiteral("1;1;0;") + QStringLiteral("1;").repeated(100000));
    device("Kessel", 55, QStringLiteral("0;1"));
    device("Regler", 10012, QStringLiteral("0;7")); // 7 lies outside the variables
    ObjectIndex objBox;
    objBox.FillObjBox(model);
    EXPECT_EQ(names(objBox), QStringList({"Heizung", "Kessel", "Pumpe", "Regler", "Sollwert"}));
    EXPECT_EQ(model.ObjectList.count(), 5);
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
    // Accents set apart what letter case does not.
    EXPECT_EQ(index.find(QString::fromUtf8("äPFEL")), german.ObjectList.at(1));
    EXPECT_EQ(index.find(QStringLiteral("APFEL")), german.ObjectList.at(2));
    EXPECT_EQ(index.find(QStringLiteral("Olpumpe")), nullptr);
}

TEST(ObjectIndex, NamesSharingALongStartSortAndAreFoundByTheWholeName)
{
    ProjectModel model;
    for (const char* name : {"Wohnzimmer_Licht_Decke_B", "wohnzimmer_licht_decke_a", "Wohnzimmer_Licht_Decke",
                             "Wohnzimmer_Licht_Decke_A"})
        model.NewPSObj(QString::fromLatin1(name), 0);
    ObjectIndex index;
    index.FillObjBox(model);
    EXPECT_EQ(names(index), QStringList({"Wohnzimmer_Licht_Decke", "wohnzimmer_licht_decke_a",
                                         "Wohnzimmer_Licht_Decke_A", "Wohnzimmer_Licht_Decke_B"}));
    EXPECT_EQ(index.find(QStringLiteral("WOHNZIMMER_LICHT_DECKE_A")), model.ObjectList.at(1));
    EXPECT_EQ(index.find(QStringLiteral("Wohnzimmer_Licht_Deck")), nullptr);
    EXPECT_EQ(index.find(QStringLiteral("Wohnzimmer_Licht_Decke_C")), nullptr);

    // Letters beyond U+00FF, which the quick comparison cannot tell apart.
    ProjectModel greek;
    for (const char* name : {"Ωb", "zz", "Ωa", "Ω", "þ"})
        greek.NewPSObj(QString::fromUtf8(name), 0);
    index.FillObjBox(greek);
    EXPECT_EQ(names(index), QStringList({"zz", QString::fromUtf8("þ"), QString::fromUtf8("Ω"),
                                         QString::fromUtf8("Ωa"), QString::fromUtf8("Ωb")}));
    EXPECT_EQ(index.find(QString::fromUtf8("ωA")), greek.ObjectList.at(2));
}

TEST(ObjectIndex, HundredsOfEqualNamesKeepTheirAddingOrder)
{
    // Enough equal names that a sort which does not keep equal elements in place shows it.
    const QStringList spellings = {QStringLiteral("LICHT"), QStringLiteral("Licht"), QStringLiteral("licht"),
                                   QStringLiteral("Lampe"), QString::fromUtf8("Lícht"), QStringLiteral("Licht Flur")};
    ProjectModel model;
    quint32 seed = 7;
    for (int i = 0; i < 900; ++i) {
        seed = seed * 1103515245u + 12345u;
        model.NewPSObj(spellings[int(seed >> 16) % spellings.size()], 0);
    }
    ObjectIndex index;
    index.FillObjBox(model);
    ASSERT_EQ(index.count(), 900);

    QHash<const TPSObj*, qsizetype> added;
    QHash<QString, qsizetype> firstAdded;
    for (qsizetype i = 0; i < model.ObjectList.count(); ++i) {
        added.insert(model.ObjectList.at(i), i);
        const QString folded = model.ObjectList.name(i).toCaseFolded();
        if (!firstAdded.contains(folded))
            firstAdded.insert(folded, i);
    }
    QHash<QString, qsizetype> lastSeen;
    for (const ObjBoxItem& item : index.items()) {
        const QString folded = item.name.toCaseFolded();
        EXPECT_LT(lastSeen.value(folded, -1), added.value(item.entry)) << qPrintable(item.name);
        lastSeen.insert(folded, added.value(item.entry));
    }
    EXPECT_EQ(index.find(QStringLiteral("lIcHt")), model.ObjectList.at(firstAdded.value(QStringLiteral("licht"))));
    EXPECT_EQ(index.find(QString::fromUtf8("LÍCHT")), model.ObjectList.at(firstAdded.value(QString::fromUtf8("lícht"))));
    EXPECT_EQ(index.find(QStringLiteral("licht flur")), model.ObjectList.at(firstAdded.value(QStringLiteral("licht flur"))));
}

TEST(ObjectIndex, FilterFindsWhatTheNamesContainWithoutRegardToCase)
{
    ProjectModel model;
    for (const char* name : {"Küche", "KÜCHE Süd", "Straße", "STRASSE", "Ωmega", "ωMEGA", "Licht Flur", "İnsel", "Isel"})
        model.NewPSObj(QString::fromUtf8(name), 0);
    ObjectIndex index;
    index.FillObjBox(model);
    for (const char* text : {"kü", "Ü", "ß", "ss", "Ω", "ω", "T F", "i", "İ", "ı", "x", "e", "", "e\nK", "ga", "rs"}) {
        const QString filter = QString::fromUtf8(text);
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < index.count(); ++i)
            if (index.at(i).name.contains(filter, Qt::CaseInsensitive))
                expected.push_back(i);
        EXPECT_EQ(index.positionsContaining(filter), expected) << text;
    }
    const auto kitchens = index.positionsContaining(QString::fromUtf8("KÜ"));
    ASSERT_EQ(kitchens.size(), 2u);
    EXPECT_EQ(index.at(kitchens[0]).name, QString::fromUtf8("Küche"));
    EXPECT_EQ(index.at(kitchens[1]).name, QString::fromUtf8("KÜCHE Süd"));
}

} // namespace
