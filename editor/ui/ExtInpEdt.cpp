// The input field's correction run and the character rules of its modes.
#include "editor/ui/ExtInpEdt.h"

#include "widgets/UiMessages.h"

#include <QMetaMethod>

namespace vexo {

namespace {

// Letters are the 52 of ASCII only; accented letters come in through the code ranges.
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool inRange(char16_t c, char16_t from, char16_t to) { return c >= from && c <= to; }

// The extra characters of LettersDigitsUmlauts: the German umlauts and ß.
bool isGermanLetter(char16_t c)
{
    switch (c) {
    case u'Ä': case u'Ö': case u'Ü': case u'ä': case u'ö': case u'ü': case u'ß': return true;
    default: return false;
    }
}

using CharTest = bool (*)(char16_t);

struct ModeRules {
    CharTest first; // rule for position 1; nullptr: position 1 follows `other` like the rest
    CharTest other;
};

// The modes with character rules. Codes 97 to 255 (LetterThenText...) take in the lower-case letters,
// "{|}~", code 127 and all of 128 to 255; nothing above 255 is in any set.
const ModeRules* rulesFor(InputMode mode)
{
    // The rule sets are static because callers receive a pointer to them.
    static const ModeRules letterThenWords{isLetter, [](char16_t c) {
                                     return c == u' ' || isDigit(c) || isLetter(c);
                                 }};
    static const ModeRules lettersDigitsUmlauts{nullptr, [](char16_t c) {
                                     return isDigit(c) || isLetter(c) || isGermanLetter(c);
                                 }};
    static const ModeRules lettersDigits{nullptr, [](char16_t c) { return isDigit(c) || isLetter(c); }};
    static const ModeRules letterThenText{isLetter, [](char16_t c) {
                                     return c == u' ' || isDigit(c) || isUpper(c) || c == u'_'
                                         || inRange(c, 97, 255);
                                 }};
    static const ModeRules letterThenTextHyphen{isLetter, [](char16_t c) {
                                     return c == u' ' || c == u'-' || isDigit(c) || isUpper(c)
                                         || c == u'_' || inRange(c, 97, 255);
                                 }};
    // Integer and Decimal test single characters, not the form of a number: "1-2" passes as
    // Integer and "1,2.3" as Decimal, so a caller that needs a number still has to parse the text.
    static const ModeRules integer{nullptr, [](char16_t c) { return c == u'-' || isDigit(c); }};
    static const ModeRules decimal{nullptr, [](char16_t c) {
                                     return c == u',' || c == u'-' || c == u'.' || isDigit(c);
                                 }};
    static const ModeRules identifier{isLetter, [](char16_t c) {
                                      return isDigit(c) || isLetter(c) || c == u'_';
                                  }};
    static const ModeRules hex{nullptr, [](char16_t c) {
                                      return isDigit(c) || inRange(c, u'A', u'F') || inRange(c, u'a', u'f');
                                  }};
    // Takes codes 127 to 255 at position 1 too: "Öl" stays whole here, while Identifier removes
    // the "Ö".
    static const ModeRules wideIdentifier{[](char16_t c) {
                                      return isLetter(c) || c == u'_' || inRange(c, 127, 255);
                                  },
                                  [](char16_t c) {
                                      return isDigit(c) || isLetter(c) || c == u'_' || inRange(c, 127, 255);
                                  }};
    switch (mode) {
    case InputMode::LetterThenWords: return &letterThenWords;
    case InputMode::LettersDigitsUmlauts: return &lettersDigitsUmlauts;
    case InputMode::LettersDigits: return &lettersDigits;
    case InputMode::LetterThenText: return &letterThenText;
    case InputMode::LetterThenTextHyphen: return &letterThenTextHyphen;
    case InputMode::Integer: return &integer;
    case InputMode::Decimal: return &decimal;
    case InputMode::Identifier: return &identifier;
    case InputMode::Hex: return &hex;
    case InputMode::WideIdentifier: return &wideIdentifier;
    // No rule set means no test of characters; correctText then stops after its length and leading
    // digit checks.
    default: return nullptr;
    }
}

// What is kept of the text behind a removed character.
constexpr qsizetype kTailLimit = 1023;

void beep() { uiMessages().beep(); }

} // namespace

TExtInpEdt::TExtInpEdt(QWidget* parent)
    : QLineEdit(parent)
{
    // textChanged also fires for setText, so values set by the program are corrected like typed
    // ones. It also means that each setText inside correctText runs correctText again before it
    // returns.
    connect(this, &QLineEdit::textChanged, this, &TExtInpEdt::correctText);
}

void TExtInpEdt::Init(qint16 InputID, qint16 cnt, InputMode AMode, quint8 /*CCase*/, QObject* receiver)
{
    // Text already in the field is not checked against the new mode and length here; that happens
    // at the next change.
    Mode = AMode;
    maxcnt = cnt;
    InpID = InputID;
    // Without this, a field initialised again would go on notifying its former receiver, or the
    // same one twice.
    if (receiverConnection_)
        disconnect(receiverConnection_);
    receiverConnection_ = {};
    receiver_ = receiver;
    if (!receiver)
        return;
    const QMetaObject* meta = receiver->metaObject();
    // Looks the slot up by name, inherited ones included, so the field need not know the
    // receiver's class. A receiver without such a slot is left unconnected and gets no notices.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod slot = meta->method(i);
        if (slot.methodType() == QMetaMethod::Slot && slot.name() == "onInputNotice") {
            receiverConnection_ = connect(this, QMetaMethod::fromSignal(&TExtInpEdt::inputNotice),
                                          receiver, slot, Qt::DirectConnection);
            return;
        }
    }
}

void TExtInpEdt::sendNotice(InputNotice code)
{
    Q_EMIT inputNotice(InpID, code);
}

void TExtInpEdt::correctText()
{
    // AktError is still set from the last correction, so the next change to the text first
    // withdraws the notice.
    if (AktError)
        sendNotice(InputNotice::Clear);

    const QString current = text();
    // The length comes first; the characters of the shortened text are tested by the nested run
    // that setText starts. With maxcnt 5, "Hallenbad" becomes "Halle".
    if (maxcnt > 0 && current.size() > maxcnt) {
        sendNotice(InputNotice::TextCut);
        beep();
        setText(current.left(maxcnt));
        setCursorPosition(maxcnt);
        AktError = true;
        return;
    }
    AktError = false;
    if (current.isEmpty())
        return;

    // Compares the enum's numbers, so the order of InputMode decides which modes refuse a leading
    // digit. Each run drops one: in LetterThenWords "12ab" becomes "2ab", and the nested run makes
    // it "ab".
    if (Mode >= InputMode::LetterThenWords && Mode <= InputMode::LetterThenTextHyphen
        && isDigit(current.front().unicode())) {
        setText(current.mid(1));
        setCursorPosition(0);
        beep();
        sendNotice(InputNotice::CharacterRemoved);
        AktError = true;
        return;
    }

    const ModeRules* rules = rulesFor(Mode);
    if (!rules)
        return;

    qsizetype from = 0;
    if (rules->first) {
        if (!rules->first(current.front().unicode())) {
            setText(current.mid(1, kTailLimit));
            beep();
            sendNotice(InputNotice::CharacterRemoved);
            setCursorPosition(0);
            AktError = true;
            return;
        }
        // Position 1 has passed its own rule and is not held against the general one. Without a
        // first rule the loop starts at 0 and covers it.
        from = 1;
    }
    for (qsizetype i = from; i < current.size(); ++i) {
        if (rules->other(current.at(i).unicode()))
            continue;
        beep();
        sendNotice(InputNotice::CharacterRemoved);
        // Removes one character and leaves the rest to the nested run. As Integer, "1a2b" becomes
        // "12b" here and "12" one level down.
        setText(current.left(i) + current.mid(i + 1, kTailLimit));
        // setText leaves the caret at the end, so it is put back where the character stood. The
        // outermost run does this last, so in "1a2b" the caret ends at 1, the place of the "a".
        setCursorPosition(int(i));
        // Set only after setText: were it set before, the nested run would send Clear and wipe the
        // notice just shown.
        AktError = true;
        return;
    }
}

} // namespace vexo
