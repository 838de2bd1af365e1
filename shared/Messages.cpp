#include "Messages.h"

#include <cstdio>

namespace vexo {

void StderrMessages::error(const QString& text)
{
    ++errors_;
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

void StderrMessages::warning(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

Messages::Answer StderrMessages::ask(const QString& text, Buttons buttons)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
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
