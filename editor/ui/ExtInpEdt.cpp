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

// Mode 2's extra characters: the German umlauts and ß.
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

// The modes with character rules. Codes 97 to 255 (modes 4, 5) take in the lower-case letters,
// "{|}~", code 127 and all of 128 to 255; nothing above 255 is in any set.
const ModeRules* rulesFor(qint16 mode)
{
    static const ModeRules mode1{isLetter, [](char16_t c) {
                                     return c == u' ' || isDigit(c) || isLetter(c);
                                 }};
    static const ModeRules mode2{nullptr, [](char16_t c) {
                                     return isDigit(c) || isLetter(c) || isGermanLetter(c);
                                 }};
    static const ModeRules mode3{nullptr, [](char16_t c) { return isDigit(c) || isLetter(c); }};
    static const ModeRules mode4{isLetter, [](char16_t c) {
                                     return c == u' ' || isDigit(c) || isUpper(c) || c == u'_'
                                         || inRange(c, 97, 255);
                                 }};
    static const ModeRules mode5{isLetter, [](char16_t c) {
                                     return c == u' ' || c == u'-' || isDigit(c) || isUpper(c)
                                         || c == u'_' || inRange(c, 97, 255);
                                 }};
    static const ModeRules mode6{nullptr, [](char16_t c) { return c == u'-' || isDigit(c); }};
    static const ModeRules mode9{nullptr, [](char16_t c) {
                                     return c == u',' || c == u'-' || c == u'.' || isDigit(c);
                                 }};
    static const ModeRules mode10{isLetter, [](char16_t c) {
                                      return isDigit(c) || isLetter(c) || c == u'_';
                                  }};
    static const ModeRules mode11{nullptr, [](char16_t c) {
                                      return isDigit(c) || inRange(c, u'A', u'F') || inRange(c, u'a', u'f');
                                  }};
    static const ModeRules mode12{[](char16_t c) {
                                      return isLetter(c) || c == u'_' || inRange(c, 127, 255);
                                  },
                                  [](char16_t c) {
                                      return isDigit(c) || isLetter(c) || c == u'_' || inRange(c, 127, 255);
                                  }};
    switch (mode) {
    case 1: return &mode1;
    case 2: return &mode2;
    case 3: return &mode3;
    case 4: return &mode4;
    case 5: return &mode5;
    case 6: return &mode6;
    case 9: return &mode9;
    case 10: return &mode10;
    case 11: return &mode11;
    case 12: return &mode12;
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
    connect(this, &QLineEdit::textChanged, this, &TExtInpEdt::correctText);
}

void TExtInpEdt::Init(qint16 InputID, qint16 cnt, quint8 AMode, quint8 /*CCase*/, QObject* receiver)
{
    Mode = AMode;
    maxcnt = cnt;
    InpID = InputID;
    if (receiverConnection_)
        disconnect(receiverConnection_);
    receiverConnection_ = {};
    receiver_ = receiver;
    if (!receiver)
        return;
    const QMetaObject* meta = receiver->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod slot = meta->method(i);
        if (slot.methodType() == QMetaMethod::Slot && slot.name() == "onNotice2936") {
            receiverConnection_ = connect(this, QMetaMethod::fromSignal(&TExtInpEdt::notice2936),
                                          receiver, slot, Qt::DirectConnection);
            return;
        }
    }
}

void TExtInpEdt::sendNotice(int code)
{
    Q_EMIT notice2936(InpID, code);
}

void TExtInpEdt::correctText()
{
    if (AktError)
        sendNotice(NoticeClear);

    const QString current = text();
    if (maxcnt > 0 && current.size() > maxcnt) {
        sendNotice(NoticeTooLong);
        beep();
        setText(current.left(maxcnt));
        setCursorPosition(maxcnt);
        AktError = true;
        return;
    }
    AktError = false;
    if (current.isEmpty())
        return;

    if (Mode >= 1 && Mode <= 5 && isDigit(current.front().unicode())) {
        setText(current.mid(1));
        setCursorPosition(0);
        beep();
        sendNotice(NoticeBadChar);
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
            sendNotice(NoticeBadChar);
            setCursorPosition(0);
            AktError = true;
            return;
        }
        from = 1;
    }
    for (qsizetype i = from; i < current.size(); ++i) {
        if (rules->other(current.at(i).unicode()))
            continue;
        beep();
        sendNotice(NoticeBadChar);
        setText(current.left(i) + current.mid(i + 1, kTailLimit));
        setCursorPosition(int(i));
        AktError = true;
        return;
    }
}

} // namespace vexo
