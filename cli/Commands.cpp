#include "cli/Commands.h"

#include <cstdio>

namespace vexo::cli {

int usageError(const char* command, const QString& problem)
{
    for (const auto& c : commands()) {
        if (qstrcmp(c.name, command) == 0) {
            std::fprintf(stderr, "vexoweb %s: %s\nAufruf: vexoweb %s %s\n", command,
                         problem.toLocal8Bit().constData(), c.name, c.usage);
            return 2;
        }
    }
    std::fprintf(stderr, "vexoweb %s: %s\n", command, problem.toLocal8Bit().constData());
    return 2;
}

void printOut(const QByteArray& utf8)
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace vexo::cli
