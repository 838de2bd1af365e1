/*
 * Puts messages on stderr: errors, warnings and questions each get a line feed and pass through
 * write, which escapes control characters before encoding as UTF-8. Nothing waits for input, since
 * the answer follows from the buttons alone.
 */
#include "Messages.h"

#include "platform/StdStreams.h"

namespace vexo {

QString withVisibleControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // The category covers U+0080 to U+009F as well as the codes below U+0020, so a tab comes
        // out as "<09>".
        if (c.category() == QChar::Other_Control && c != u'\n')
            shown += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

void StderrMessages::write(QStringView text)
{
    platform::writeStderr(withVisibleControls(text).toUtf8());
}

void StderrMessages::error(const QString& text)
{
    ++errors_;
    write(text + u'\n');
}

void StderrMessages::warning(const QString& text)
{
    write(text + u'\n');
}

Messages::Answer StderrMessages::ask(const QString& text, Buttons buttons)
{
    write(text + u'\n');
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    }
    return Answer::Cancel;
}

} // namespace vexo
