// Writes COUNT numbers named PREFIX0, PREFIX1, ... into one key of the settings file FILE, with
// short random pauses, as another program sharing the file would. Exit 0 when every write held.
#include "platform/JsonSettingsStore.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

using namespace vexo::platform;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString prefix = args[2];
    const int count = args[3].toInt();

    bool damaged = false;
    JsonSettingsStore store(args[1], [&](const QString&, const QString&) { damaged = true; });
    for (int i = 0; i < count; ++i) {
        const auto key =
            store.openKey(Hive::CurrentUser, QStringLiteral("Software\\Shared\\Key"), true);
        if (!key || !key->writeDWord(prefix + QString::number(i), quint32(i)))
            return 1;
        QThread::usleep(QRandomGenerator::global()->bounded(2000));
    }
    return damaged ? 3 : 0;
}
