// The validated input field: the character rules of every mode, the length limit, the nested
// correction runs with their beeps and notices, and where the notices go.
#include "editor/ui/ExtInpEdt.h"
#include "tests/gui/TypeText.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using vexo::TExtInpEdt;

namespace {

// One field with everything it does recorded: notices (code and identifier) and beeps.
class Field {
public:
    // The recorder is installed before the field is set up and the signal is connected last, so
    // the lists hold only notices sent after mode and limit are in place. The receiver is
    // program-wide: a second Field alive at the same time would take over the beeps of the first.
    explicit Field(qint16 mode, qint16 maxcnt = 0)
    {
        vexo::setUiMessages(&messages);
        edit.setInputMode(vexo::InputMode(mode));
        edit.setLengthLimit(maxcnt);
        QObject::connect(&edit, &TExtInpEdt::inputNotice, [this](qint16 id, vexo::InputNotice code) {
            notices.append(int(code));
            ids.append(id);
        });
    }
    // Runs before the members are destroyed, so the program-wide pointer never outlives the
    // recorder it points to. It sets null and does not restore an earlier receiver.
    ~Field() { vexo::setUiMessages(nullptr); }

    int beeps() const
    {
        int n = 0;
        for (const auto& e : messages.entries)
            n += e.kind == vexo::RecordingMessages::Entry::Beep;
        return n;
    }
    // Empties the record only. Text, caret and a pending correction stay in the field, so the next
    // change can still send a clearing 0.
    void forget()
    {
        notices.clear();
        ids.clear();
        messages.clear();
    }

    // Declared before the field, so it is built earlier and destroyed later.
    vexo::RecordingMessages messages;
    TExtInpEdt edit;
    QList<int> notices;
    QList<qint16> ids;
};

QString text(const char16_t* s) { return QString::fromUtf16(s); }

struct ModeCase {
    qint16 mode;
    // It must also stay acceptable with any character of acceptedFirst put before it, and keep its
    // own first character when a refusedFirst one is removed.
    const char16_t* valid;         // a text the mode keeps as it is
    const char16_t* accepted;      // each kept behind the valid text's first character
    const char16_t* refused;       // each removed behind the valid text's first character
    const char16_t* acceptedFirst; // each kept as the first character
    const char16_t* refusedFirst;  // each removed as the first character
};

// Every mode. "€" (above 255) is refused wherever a mode has a character set.
const ModeCase kModes[] = {
    {1, u"ab", u" 09AZaz", u"_-.{ä€", u"Zq", u"7 _ä€"},
    {2, u"ab", u"09AZazÄÖÜäöüß", u" _-éÉ€", u"Äßz", u"7 _€"},
    {3, u"ab", u"09AZaz", u" _-ä€", u"Zq", u"7_ä€"},
    {4, u"ab", u" 09AZ_az{|}~\u007f\u0080éÿ", u"-.@[`€", u"Zq", u"7_ é€"},
    {5, u"ab", u" -09AZ_az{~éÿ", u".,@`€", u"Zq", u"7-_é€"},
    {6, u"1-2", u"-09", u"a .+€", u"-7", u"a+€"},
    {9, u"1,5", u",-.09", u"ae +€", u".-7,", u"a €"},
    {10, u"ab", u"09AZaz_", u" -ä€", u"Zq", u"7_ ä€"},
    {11, u"af", u"09AFaf", u"gG x€", u"7F", u"g€"},
    {12, u"ab", u"09AZaz_\u007féÿ", u" -.{~€", u"_\u007féZ", u"7 {€"},
    // No character rules at all.
    {0, u"ab", u" 7_-€{é\u2713", u"", u"7€ -", u""},
    {7, u"ab", u" 7_-€", u"", u"7€", u""},
    {8, u"ab", u" 7_-€", u"", u"7€", u""},
    {13, u"ab", u" 7_-€", u"", u"7€", u""},
    {-1, u"ab", u" 7_-€", u"", u"7€", u""},
};

// A new Field for each character keeps the checks apart: a correction left pending by one would
// add a clearing 0 to the notices of the next.
TEST(ExtInpEdt, EveryModeKeepsItsSetAndRemovesTheRest)
{
    for (const ModeCase& c : kModes) {
        const QString valid = text(c.valid);
        const QString head = valid.left(1);
        const QString tail = valid.mid(1);
        {
            Field f(c.mode);
            // The accepted characters go in together, because none may cause a correction: mode 1
            // gets "ab 09AZaz" and must return it whole, silently.
            const QString all = valid + text(c.accepted);
            f.edit.setText(all);
            EXPECT_EQ(f.edit.text(), all) << "mode " << c.mode;
            EXPECT_TRUE(f.notices.isEmpty()) << "mode " << c.mode;
            EXPECT_EQ(f.beeps(), 0) << "mode " << c.mode;
        }
        for (QChar ch : text(c.acceptedFirst)) {
            Field f(c.mode);
            f.edit.setText(ch + valid);
            EXPECT_EQ(f.edit.text(), ch + valid) << "mode " << c.mode << " first " << int(ch.unicode());
            EXPECT_TRUE(f.notices.isEmpty());
        }
        for (QChar ch : text(c.refused)) {
            Field f(c.mode);
            // In mode 2 the character "-" makes "a-b", which must shrink to "ab" with one notice 1
            // and one beep.
            f.edit.setText(head + ch + tail);
            EXPECT_EQ(f.edit.text(), valid) << "mode " << c.mode << " char " << int(ch.unicode());
            // The caret ends where the removed character stood, not at the end of the text where
            // setText puts it.
            EXPECT_EQ(f.edit.cursorPosition(), 1) << "mode " << c.mode << " char " << int(ch.unicode());
            EXPECT_EQ(f.notices, QList<int>{1}) << "mode " << c.mode << " char " << int(ch.unicode());
            EXPECT_EQ(f.beeps(), 1) << "mode " << c.mode << " char " << int(ch.unicode());
        }
        for (QChar ch : text(c.refusedFirst)) {
            Field f(c.mode);
            // Being refused here does not mean being refused everywhere: mode 2 keeps 0 and 9
            // further back, yet "7ab" becomes "ab".
            f.edit.setText(ch + valid);
            EXPECT_EQ(f.edit.text(), valid) << "mode " << c.mode << " first " << int(ch.unicode());
            EXPECT_EQ(f.edit.cursorPosition(), 0) << "mode " << c.mode << " first " << int(ch.unicode());
            EXPECT_EQ(f.notices, QList<int>{1}) << "mode " << c.mode << " first " << int(ch.unicode());
            EXPECT_EQ(f.beeps(), 1) << "mode " << c.mode << " first " << int(ch.unicode());
        }
    }
}

TEST(ExtInpEdt, LengthLimitCutsWithCaretAtTheEnd)
{
    // A limit of 0 or -1 means no limit, so 2000 characters stay. Characters are counted, not
    // bytes: "a€cd" with limit 3 keeps "a€c". In the last case "ab cde" is cut to "ab c" with
    // notice 2, then loses its blank with notice 1 and ends shorter than the limit.
    const struct {
        qint16 mode;
        qint16 maxcnt;
        QString input;
        QString expected;
        QList<int> notices;
    } cases[] = {
        {2, 32, QString(33, u'x'), QString(32, u'x'), {2}},
        {0, 3, QStringLiteral("a€cd"), QStringLiteral("a€c"), {2}},
        {0, 0, QString(2000, u'x'), QString(2000, u'x'), {}},
        {2, -1, QString(2000, u'x'), QString(2000, u'x'), {}},
        // The cut text is itself checked, nested: the blank goes in a second run.
        {2, 4, QStringLiteral("ab cde"), QStringLiteral("abc"), {2, 1}},
    };
    for (const auto& c : cases) {
        Field f(c.mode, c.maxcnt);
        f.edit.setText(c.input);
        EXPECT_EQ(f.edit.text(), c.expected) << c.input.toStdString();
        EXPECT_EQ(f.notices, c.notices) << c.input.toStdString();
        // One beep per notice holds because no case here sends a clearing 0, which is silent.
        EXPECT_EQ(f.beeps(), c.notices.size()) << c.input.toStdString();
        // Only a pure cut leaves the caret at the limit; where a character is removed afterwards
        // its position is not checked.
        if (c.notices == QList<int>{2}) {
            EXPECT_EQ(f.edit.cursorPosition(), c.maxcnt);
        }
    }
}

TEST(ExtInpEdt, TypingInModeTwoLikeTheGroupNameQuestion)
{
    Field f(2, 32);
    vexo::test::typeText(&f.edit, QStringLiteral("1"));
    EXPECT_EQ(f.edit.text(), QString());
    EXPECT_EQ(f.notices, QList<int>{1});
    EXPECT_EQ(f.beeps(), 1);

    f.forget();
    vexo::test::typeText(&f.edit, QStringLiteral("Hä"));
    EXPECT_EQ(f.edit.text(), QStringLiteral("Hä"));
    EXPECT_EQ(f.notices, QList<int>{0}) << "the change after a correction clears it, once";

    f.forget();
    // The blank is removed with notice 1 and a beep; the "u" is the next change and sends 0
    // without one.
    vexo::test::typeText(&f.edit, QStringLiteral(" u"));
    EXPECT_EQ(f.edit.text(), QStringLiteral("Häu"));
    EXPECT_EQ(f.notices, (QList<int>{1, 0}));
    EXPECT_EQ(f.beeps(), 1);

    // Typing in the middle: the refused character goes, the caret stays where it stood.
    f.forget();
    // The caret stands between "H" and "ä". Typing moves it to 2, and the removal must bring it
    // back to 1.
    f.edit.setCursorPosition(1);
    vexo::test::typeText(&f.edit, QStringLiteral("-"));
    EXPECT_EQ(f.edit.text(), QStringLiteral("Häu"));
    EXPECT_EQ(f.edit.cursorPosition(), 1);

    // This text fits the limit exactly, and setting it also clears the correction left by the "-".
    // Without that, the "z" below would send 0 before its 2.
    f.edit.setText(QString(32, u'ß'));
    f.forget();
    f.edit.end(false);
    vexo::test::typeText(&f.edit, QStringLiteral("z"));
    EXPECT_EQ(f.edit.text(), QString(32, u'ß'));
    EXPECT_EQ(f.edit.cursorPosition(), 32);
    EXPECT_EQ(f.notices, (QList<int>{2}));
}

TEST(ExtInpEdt, PastedTextIsCleanedOneCharacterPerNestedRun)
{
    {
        Field f(2, 32);
        // The blank goes first, which makes "1" the first character, so it is refused too although
        // mode 2 takes digits further back. No 0 comes between the two runs.
        QApplication::clipboard()->setText(QStringLiteral(" 1ab"));
        f.edit.paste();
        EXPECT_EQ(f.edit.text(), QStringLiteral("ab"));
        EXPECT_EQ(f.notices, (QList<int>{1, 1}));
        EXPECT_EQ(f.beeps(), 2);
    }
    {
        Field f(3);
        // The insertion arrives as one change, but "-", the blank, "." and "€" go one by one,
        // giving four notices and four beeps.
        f.edit.insert(QStringLiteral("a-b c.d€"));
        EXPECT_EQ(f.edit.text(), QStringLiteral("abcd"));
        EXPECT_EQ(f.notices, (QList<int>{1, 1, 1, 1}));
        EXPECT_EQ(f.beeps(), 4);
    }
    {
        // Leading digits in a row, each its own run.
        Field f(1);
        f.edit.setText(QStringLiteral("123Abc"));
        EXPECT_EQ(f.edit.text(), QStringLiteral("Abc"));
        EXPECT_EQ(f.notices, (QList<int>{1, 1, 1}));
        EXPECT_EQ(f.beeps(), 3);
    }
}

TEST(ExtInpEdt, ChangeAfterCorrectionFirstSendsTheClearingNotice)
{
    Field f(3, 5);
    f.edit.setText(QStringLiteral("a b"));
    // The steps below need a pending correction, so the test stops here if there is none.
    ASSERT_EQ(f.notices, QList<int>{1});
    ASSERT_TRUE(f.edit.correcting());

    f.forget();
    f.edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(f.notices, QList<int>{0});
    EXPECT_FALSE(f.edit.correcting());

    f.forget();
    f.edit.setText(QStringLiteral("abcd"));
    EXPECT_TRUE(f.notices.isEmpty()) << "no correction pending, nothing to clear";

    // A cut while a correction is pending: the cut text's own run clears again, since the
    // flag is still set when it runs.
    f.edit.setText(QStringLiteral("ab-"));
    f.forget();
    f.edit.setText(QStringLiteral("abcdef"));
    EXPECT_EQ(f.edit.text(), QStringLiteral("abcde"));
    // The 0 clears the correction of "ab-", the 2 reports six characters cut to five, and the last
    // 0 comes from the nested run on "abcde". The cut then counts as a correction itself, so the
    // flag is set again at the end.
    EXPECT_EQ(f.notices, (QList<int>{0, 2, 0}));
    EXPECT_TRUE(f.edit.correcting());
}

TEST(ExtInpEdt, TextBehindARemovedCharacterIsKeptUpTo1023Characters)
{
    {
        Field f(3);
        f.edit.setText(QStringLiteral("a-") + QString(2000, u'b'));
        // The 1023 counts only what stands behind the removed character; the "a" before it comes
        // on top, making 1024. Text in which nothing is removed is not shortened this way, as the
        // length limit cases with 2000 characters show.
        EXPECT_EQ(f.edit.text(), QStringLiteral("a") + QString(1023, u'b'));
    }
    {
        Field f(10);
        f.edit.setText(QStringLiteral("_") + QString(2000, u'b'));
        // With the refused character in front nothing precedes the kept part, so 1023 is the whole
        // length.
        EXPECT_EQ(f.edit.text(), QString(1023, u'b'));
    }
}

} // namespace

// A window that receives notices the way the input dialog does.
class NoticeReceiver : public QObject {
    Q_OBJECT
public:
    QList<QPair<qint16, int>> received;
public Q_SLOTS:
    // The test never connects this slot itself; handing the object to Init is enough for notices
    // to arrive.
    void onInputNotice(qint16 inpId, vexo::InputNotice code) { received.append({inpId, int(code)}); }
};

TEST(ExtInpEdt, InitSetsTheFieldsAndTheReceiverOfTheNotices)
{
    vexo::RecordingMessages messages;
    vexo::setUiMessages(&messages);
    TExtInpEdt edit;
    NoticeReceiver first;
    NoticeReceiver second;

    edit.setText(QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("9")) << "mode 0 before Init";

    edit.Init(7, 4, vexo::InputMode::LettersDigits, 1, &first);
    EXPECT_EQ(edit.inputMode(), vexo::InputMode(3));
    EXPECT_EQ(edit.lengthLimit(), 4);
    EXPECT_EQ(edit.inputId(), 7);
    // Four characters just fit the limit, so the only notice is the 1 for "-". It leaves a
    // correction pending.
    edit.setText(QStringLiteral("ab-c"));
    EXPECT_EQ(first.received, (QList<QPair<qint16, int>>{{7, 1}}));

    edit.Init(8, 2, vexo::InputMode::Free, 0, &second);
    edit.setText(QStringLiteral("xyz"));
    EXPECT_EQ(first.received.size(), 1) << "the earlier receiver hears nothing more";
    // The pending correction survives the second Init, so the new receiver gets the clearing 0
    // under the new identifier 8. Then "xyz" is cut to two characters with 2, and the nested run
    // clears once more.
    EXPECT_EQ(second.received, (QList<QPair<qint16, int>>{{8, 0}, {8, 2}, {8, 0}}));

    // The cut has left a correction pending, so the next change has something to clear; with no
    // receiver given, the second one must stay at three entries.
    edit.Init(9, 0, vexo::InputMode::Free, 0, nullptr);
    edit.setText(QStringLiteral("q"));
    EXPECT_EQ(second.received.size(), 3);
    // The recorder is a local object, so the program-wide pointer must be reset before the test
    // returns. The checks above are EXPECTs, which do not leave the function on failure, so this
    // line is still reached.
    vexo::setUiMessages(nullptr);
}

#include "ExtInpEdtTest.moc"
