// The reader of the host product's execution file (.VEX, .VEP): unscrambles its lines and fills
// the host project model with the types, variables and objects they describe.
#pragma once

#include "editor/model/GlobalDefs.h"
#include "shared/Messages.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>

namespace vexo {

// Reads the execution file at path into the model's lists, adding to what they hold. True when
// the whole file was read; then model.ExecFileDate is the file's modification time. A failure is
// reported through messages (nothing for an empty path) and keeps every entry appended before
// the failing line.
bool ReadExecFile(const QString& path, ProjectModel& model, Messages& messages);

// Told after each piece of the file how many of its bytes are read and how many it has; returns
// false to stop the reading there, which then ends false without a message.
using ExecFileProgress = std::function<bool(qint64 done, qint64 total)>;
bool ReadExecFile(const QString& path, ProjectModel& model, Messages& messages, const ExecFileProgress& progress);

// The same from a device open for reading (a buffer in memory, say); name stands for the file in
// messages, and ExecFileDate stays as it is.
bool ReadExecFile(QIODevice& device, const QString& name, ProjectModel& model, Messages& messages);

namespace execfile {

// The key character's code minus this offset is the key, so a header whose last-but-one
// character is "A" scrambles with key 0. Whatever writes execution files uses the same value.
inline constexpr int kKeyOffset = 65;

// The key that the header line carries in its last-but-one character; 0 for a header shorter
// than two characters.
quint8 keyOfHeader(QStringView header);

// For every byte of a scrambled line, the character it stands for once unscrambled (before the
// line is reversed).
using UnscrambleTable = std::array<char16_t, 256>;
UnscrambleTable unscrambleTable(quint8 key);

} // namespace execfile

} // namespace vexo
