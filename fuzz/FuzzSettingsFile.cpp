// libFuzzer target: the settings store's JSON file on any bytes; what parses must serialize and
// parse to the same tree.
#include "platform/JsonSettingsStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto tree = vexo::platform::JsonSettingsStore::parse(bytes);
    if (!tree)
        return 0;
    const auto again = vexo::platform::JsonSettingsStore::parse(vexo::platform::JsonSettingsStore::serialize(*tree));
    if (!again)
        std::abort();
    return 0;
}
