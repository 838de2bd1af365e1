// libFuzzer target: the execution file reader on any bytes, read from memory.
#include "editor/model/ReadExecFile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    vexo::ProjectModel model;
    vexo::RecordingMessages messages;
    vexo::ReadExecFile(buffer, QStringLiteral("fuzz.VEX"), model, messages);
    for (const auto& item : model.ObjectList)
        vexo::systemVariablePositions(item.entry);
    return 0;
}
