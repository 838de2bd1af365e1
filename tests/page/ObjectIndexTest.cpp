#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

using namespace vexo;

namespace {

// What decides a name's place before the order of adding: the name folded and without accents,
// then folded.
std::pair<QString, QString> definedOrder(const QString& name)
{
    const QString folded = name.toCaseFolded();
    QString base = folded.normalized(QString::NormalizationForm_D);
    base.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return std::pair(base, folded);
}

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

// Devices naming variables among objects of the same names, more than are filled on one thread:
// each variable's entry follows the first device naming it in the order of adding, which decides
// between equal names; the descriptions found are those a look at every entry finds.
TEST(ObjectIndex, VariablesEntriesFollowTheirFirstDeviceAmongEqualNames)
{
    const QStringList pool = {QStringLiteral("Pumpe"), QStringLiteral("PUMPE"), QString::fromUtf8("Licht Küche"),
                              QString::fromUtf8("licht kuche"), QStringLiteral("Sollwert"), QString::fromUtf8("Straße")};
    constexpr int kVariables = 3000;
    constexpr int kEntries = 9000;
    // Which variables each own entry names, in the order of adding; empty for a plain object.
    std::vector<std::vector<int>> named(kEntries);
    const auto fill = [&](ProjectModel& model) {
        quint32 seed = 5;
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        for (int v = 0; v < kVariables; ++v) {
            TVar var;
            var.Name = pool[next(int(pool.size()))] + (next(3) == 0 ? QString() : QString::number(v % 40));
            var.Idx = v;
            const QString key = var.Name;
            model.VariableList.append(key, std::move(var));
        }
        for (int i = 0; i < kEntries; ++i) {
            TPSObj* obj = model.NewPSObj(pool[next(int(pool.size()))] + QString::number(next(40)), i);
            obj->Source = u'O';
            const QString descriptions[] = {QString(), obj->ObjName, QString::fromUtf8("Keller Süd"), QStringLiteral("Dach")};
            obj->ObjDescr = descriptions[next(4)];
            named[size_t(i)].clear();
            if (next(3) == 0) {
                obj->DevCode = 55;
                for (int n = next(3) + 1; n > 0; --n) {
                    named[size_t(i)].push_back(next(kVariables));
                    obj->SysVars += QString::number(named[size_t(i)].back()) + u';';
                }
            }
        }
    };
    ProjectModel model;
    fill(model);
    ObjectIndex index;
    index.FillObjBox(model);

    // The order of adding: the variables' entries lie in the model in the order they were
    // derived, each after the own entry that named it first.
    std::vector<const TPSObj*> adding;
    std::vector<bool> seen(kVariables, false);
    qsizetype derived = kEntries;
    for (int i = 0; i < kEntries; ++i) {
        adding.push_back(model.ObjectList.at(i));
        for (const int v : named[size_t(i)])
            if (!seen[size_t(v)]) {
                seen[size_t(v)] = true;
                adding.push_back(model.ObjectList.at(derived++));
            }
    }
    ASSERT_EQ(derived, model.ObjectList.count());
    ASSERT_EQ(qsizetype(adding.size()), index.count());
    std::vector<const TPSObj*> shown = adding;
    std::stable_sort(shown.begin(), shown.end(), [](const TPSObj* a, const TPSObj* b) {
        return definedOrder(a->ObjName) < definedOrder(b->ObjName);
    });
    for (qsizetype i = 0; i < index.count(); ++i)
        ASSERT_EQ(index.at(i).entry, shown[size_t(i)]) << i << " " << qPrintable(index.at(i).name);

    ProjectModel same;
    fill(same);
    ObjectIndex searchable;
    searchable.FillObjBox(same, ObjectIndex::Descriptions::Searchable);
    for (const char* text : {"süd", "DACH", "ller", "e"}) {
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < index.count(); ++i) {
            const QString& description = index.at(i).entry->ObjDescr;
            if (description != index.at(i).name && description.contains(QString::fromUtf8(text), Qt::CaseInsensitive))
                expected.push_back(i);
        }
        EXPECT_FALSE(expected.empty()) << text;
        EXPECT_EQ(searchable.positionsDescribing(QString::fromUtf8(text)), expected) << text;
    }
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

// The descriptions kept searchable give what a look at every entry gives: the entries whose
// description, where it is not their very name, contains the text without regard to case.
TEST(ObjectIndex, SearchableDescriptionsFindWhatALookAtEachFinds)
{
    const char* described[][2] = {
        {"Licht Küche", "Deckenlampe über dem Esstisch"}, {"Licht Flur", "Licht Flur"}, {"Rollo", ""},
        {"Heizung", "STRASSENSEITE"}, {"Tor", "Straße"}, {"Ωmega", "ωMEGA 😀"}, {"Insel", "İnsel"},
        {"Pumpe", "Ölpumpe Keller"}, {"Zähler", "zähler"}, {"Lampe", "Lampe\tAußen"},
    };
    const auto fill = [&](ProjectModel& model) {
        for (const auto& [name, description] : described)
            model.NewPSObj(QString::fromUtf8(name), 0)->ObjDescr = QString::fromUtf8(description);
    };
    ProjectModel model;
    fill(model);
    ObjectIndex looked;
    looked.FillObjBox(model);
    ProjectModel same;
    fill(same);
    ObjectIndex searchable;
    searchable.FillObjBox(same, ObjectIndex::Descriptions::Searchable);
    for (const char* text : {"ü", "ÜBER", "ss", "ß", "Ω", "😀", "i", "İ", "ı", "keller", "e", "\t", "x", "e\nl"}) {
        const QString filter = QString::fromUtf8(text);
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < looked.count(); ++i) {
            const QString& description = looked.at(i).entry->ObjDescr;
            if (description != looked.at(i).name && description.contains(filter, Qt::CaseInsensitive))
                expected.push_back(i);
        }
        std::vector<qsizetype> found = searchable.positionsDescribing(filter);
        EXPECT_EQ(found, expected) << text;
        // The look at each entry finds the descriptions that are names too.
        found = looked.positionsDescribing(filter);
        EXPECT_TRUE(std::includes(found.begin(), found.end(), expected.begin(), expected.end())) << text;
    }
}

// The order's definition: folded, then without accents; that decides first, the folded name
// next, the adding order last. The index of the model follows it, and finds every name.
void expectOrderOfDefinition(ProjectModel& model)
{
    const auto definition = definedOrder;
    ObjectIndex index;
    index.FillObjBox(model);
    ASSERT_EQ(index.count(), model.ObjectList.count());
    QHash<const TPSObj*, qsizetype> position;
    for (qsizetype i = 0; i < model.ObjectList.count(); ++i)
        position.insert(model.ObjectList.at(i), i);
    for (qsizetype i = 1; i < index.count(); ++i) {
        const auto before = std::tuple_cat(definition(index.at(i - 1).name), std::tuple(position[index.at(i - 1).entry]));
        const auto after = std::tuple_cat(definition(index.at(i).name), std::tuple(position[index.at(i).entry]));
        EXPECT_LT(before, after) << qPrintable(index.at(i - 1).name) << " " << qPrintable(index.at(i).name);
    }
    for (qsizetype i = 0; i < index.count(); ++i)
        EXPECT_EQ(index.find(index.at(i).name)->ObjName.toCaseFolded(), index.at(i).name.toCaseFolded());
}

} // namespace

// Names as a home project holds them, and a few letters of neighbouring languages, in the order
// the list has always shown them: umlauts beside their base letter, ß after ss, letter case and
// accents deciding only between names that are otherwise equal, a shorter name before the longer
// one it begins, letters without a base letter (Æ, µ) after z.
TEST(ObjectIndex, HomeNamesKeepTheirDisplayOrder)
{
    const char* added[] = {
        "Licht Küche Süd 2", "licht küche süd 10", "Licht Kuche Sud 1", "LICHT KÜCHE SÜD 2", "Licht Küche",
        "Lüftung Bad", "Luftung Bad", "Lüfter Bad", "Straße Licht", "Strasse Licht", "Strase", "Straßenlampe",
        "Öl Tank", "Ol Tank", "ÖL TANK", "Olpumpe", "Ölpumpe", "Äußere Tür", "Ausser", "außen", "Außen",
        "Tür Flur", "Tur Flur", "Tür_Flur", "Tür-Flur", "Tür.Flur", "Tür Flur 1", "Türe", "Ébène", "Ebene",
        "Garage Tor", "garage tor", "Garage  Tor", "Garage Tor ", "Zähler", "Zahler", "ZÄHLER", "Zählerstand",
        "Heizung Süd", "Heizung Sud", "Heizung süd", "1. OG Licht", "10 OG", "2. OG Licht", "Ä", "a", "A", "ä",
        "Œuvre", "Oeuvre", "Ærø", "Aero", "Åland", "Aland", "Ñandu", "Nandu", "Ÿ", "Y", "µ Wert", "Mu Wert",
        "Ĳssel", "Ijssel", "İstanbul", "Istanbul", "ı", "i",
    };
    const char* shown[] = {
        "1. OG Licht", "10 OG", "2. OG Licht", "İstanbul", "a", "A", "Ä", "ä", "Aero", "Aland", "Åland",
        "Ausser", "außen", "Außen", "Äußere Tür", "Ebene", "Ébène", "Garage  Tor", "Garage Tor", "garage tor",
        "Garage Tor ", "Heizung Sud", "Heizung Süd", "Heizung süd", "i", "Ijssel", "Istanbul", "Licht Küche",
        "Licht Kuche Sud 1", "licht küche süd 10", "Licht Küche Süd 2", "LICHT KÜCHE SÜD 2", "Lüfter Bad",
        "Luftung Bad", "Lüftung Bad", "Mu Wert", "Nandu", "Ñandu", "Oeuvre", "Ol Tank", "Öl Tank", "ÖL TANK",
        "Olpumpe", "Ölpumpe", "Strase", "Strasse Licht", "Straße Licht", "Straßenlampe", "Tur Flur",
        "Tür Flur", "Tür Flur 1", "Tür-Flur", "Tür.Flur", "Tür_Flur", "Türe", "Y", "Ÿ", "Zahler", "Zähler",
        "ZÄHLER", "Zählerstand", "Ærø", "ı", "Ĳssel", "Œuvre", "µ Wert",
    };
    ProjectModel model;
    for (const char* name : added)
        model.NewPSObj(QString::fromUtf8(name), 0);
    ObjectIndex index;
    index.FillObjBox(model);
    QStringList expected;
    for (const char* name : shown)
        expected.append(QString::fromUtf8(name));
    EXPECT_EQ(names(index).join(u'|').toStdString(), expected.join(u'|').toStdString());
    for (const QString& name : expected)
        EXPECT_EQ(index.find(name)->ObjName.toCaseFolded(), name.toCaseFolded()) << qPrintable(name);

    // Every Latin letter alone and before others.
    ProjectModel letters;
    for (char16_t c = 0x20; c < 0x250; ++c) {
        letters.NewPSObj(QString(QChar(c)), 0);
        letters.NewPSObj(QString(QChar(c)) + QStringLiteral("b"), 0);
    }
    expectOrderOfDefinition(letters);
}

// Many names that share long starts and end alike, in random order, with the names that test
// the ends of a key: empty, a NUL letter, one name the start of the next, letters beyond the
// Latin ones and beyond the Basic Multilingual Plane. As many as make a list that is filled on
// two threads.
TEST(ObjectIndex, ManyNamesSharingLongStartsFollowTheDefinition)
{
    const QStringList starts = {QStringLiteral("Licht "), QStringLiteral("LICHT "), QStringLiteral("Licht_"),
                                QStringLiteral("Lic"), QString()};
    const QStringList rooms = {QString::fromUtf8("Küche"), QStringLiteral("Kuche"), QString::fromUtf8("KÜCHE"),
                               QString::fromUtf8("Straße"), QStringLiteral("Strasse"), QStringLiteral("Str"),
                               QString::fromUtf8("Ωmega"), QString::fromUtf8("Ａbc"), QString::fromUtf8("😀"),
                               QString(QChar(0)) + QStringLiteral("x"), QString()};
    const QStringList ends = {QString::fromUtf8(" Süd 1"), QStringLiteral(" Sud 1"), QStringLiteral(" Sud 10"),
                              QStringLiteral(" Sud"), QString::fromUtf8(" \uFFFD"), QString()};
    ProjectModel model;
    quint32 seed = 11;
    const auto next = [&seed](qsizetype n) {
        seed = seed * 1103515245u + 12345u;
        return qsizetype(seed >> 16) % n;
    };
    for (int i = 0; i < 6000; ++i)
        model.NewPSObj(starts[next(starts.size())] + rooms[next(rooms.size())] + ends[next(ends.size())], 0);
    expectOrderOfDefinition(model);

    // The filter over names kept in another order than the one shown: its hits in display order.
    ObjectIndex index;
    index.FillObjBox(model);
    for (const char* text : {"süd 1", "T K", "STR", "😀", "\xef\xbf\xbd", "1", "lic"}) {
        const QString filter = QString::fromUtf8(text);
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < index.count(); ++i)
            if (index.at(i).name.contains(filter, Qt::CaseInsensitive))
                expected.push_back(i);
        EXPECT_FALSE(expected.empty()) << text;
        EXPECT_EQ(index.positionsContaining(filter), expected) << text;
    }

    // A lookup by any spelling of a name: the first entry shown of that name without regard to
    // case, whichever of the names sharing its start or its hash lie around it.
    QHash<QString, const TPSObj*> firstOfFolded;
    for (qsizetype i = index.count() - 1; i >= 0; --i)
        firstOfFolded.insert(index.at(i).name.toCaseFolded(), index.at(i).entry);
    const auto firstShown = [&](const QString& name) { return firstOfFolded.value(name.toCaseFolded(), nullptr); };
    QStringList queries;
    for (qsizetype i = 0; i < index.count(); i += 7) {
        for (const QString& name : {index.at(i).name, index.at(i).name.toUpper(), index.at(i).name + u' ',
                                    index.at(i).name.chopped(qMin<qsizetype>(1, index.at(i).name.size()))}) {
            EXPECT_EQ(index.find(name), firstShown(name)) << qPrintable(name);
            queries << name;
        }
    }
    // The same names looked up all at once, as a page's rows are.
    const std::vector<QStringView> views(queries.begin(), queries.end());
    const std::vector<qsizetype> first = index.firstPositions(views);
    ASSERT_EQ(first.size(), size_t(queries.size()));
    for (qsizetype k = 0; k < queries.size(); ++k)
        EXPECT_EQ(first[size_t(k)] < 0 ? nullptr : index.at(first[size_t(k)]).entry, firstShown(queries[k]))
            << qPrintable(queries[k]);
}
