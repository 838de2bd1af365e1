// libFuzzer target: the project file and the users file readers on any bytes.
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"
#include "shared/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = vexo::decodeLines(bytes);
    vexo::ProjectSettings settings;
    vexo::readProjectLines(lines, settings, vexo::ServerLines::Read);
    vexo::projectFileLines(settings);
    QList<vexo::WebUser> users;
    vexo::readUsersLines(lines, users);
    vexo::usersFileLines(users);
    return 0;
}
