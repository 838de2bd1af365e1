// libFuzzer target: the execution file reader on any bytes. The reader takes a path, so each
// input goes through one scratch file of this process.
#include "editor/model/ReadExecFile.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("vexo-fuzz-exec-%1.VEX").arg(::getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    vexo::ProjectModel model;
    vexo::RecordingMessages messages;
    vexo::ReadExecFile(path, model, messages);
    for (const auto& item : model.ObjectList)
        vexo::systemVariablePositions(*item.entry);
    return 0;
}
