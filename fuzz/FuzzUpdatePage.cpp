// libFuzzer target: the update information page's markers, the installer choice and the
// installer name rule on any page.
#include "updater/UpdateLogic.h"

#include <cstdlib>

// Decodes the input as an HTML page and takes its markers through to the installer choice, in both
// modes. It aborts if one of the seven marker values exceeds 1024 characters; apart from that,
// only a failure inside the called functions stops a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString page = vexo::updater::decodePage(body, QStringLiteral("text/html"));
    for (const char* key : {"INFO", "VERSION", "SIZE", "ULINK", "UFILE", "SHA256", "RDUR"})
        if (vexo::updater::markerValue(page, QString::fromLatin1(key)).size() > 1024)
            std::abort();
    vexo::updater::sizeValue(vexo::updater::markerValue(page, QStringLiteral("SIZE")));
    for (const bool pcMode : {false, true}) {
        const auto choice = vexo::updater::chooseInstaller(vexo::updater::markerValue(page, QStringLiteral("UFILE")),
                                                  vexo::updater::markerValue(page, QStringLiteral("SHA256")), pcMode);
        // The result is dropped: the check only has to cope with whatever name was chosen.
        vexo::updater::installerNameProblem(choice.name);
    }
    return 0;
}
