#include "Messages.h"

#include <cstdio>

namespace vexo {

void StderrMessages::error(const QString& text)
{
    ++errors_;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void StderrMessages::warning(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

Messages::Answer StderrMessages::ask(const QString& text, Buttons buttons)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

} // namespace vexo
