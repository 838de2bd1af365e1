#include "Messages.h"

#include "platform/StdStreams.h"

namespace vexo {

namespace {

void writeLine(const QString& text)
{
    platform::writeStderr((text + u'\n').toUtf8());
}

} // namespace

void StderrMessages::error(const QString& text)
{
    ++errors_;
    writeLine(text);
}

void StderrMessages::warning(const QString& text)
{
    writeLine(text);
}

Messages::Answer StderrMessages::ask(const QString& text, Buttons buttons)
{
    writeLine(text);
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
