/*
 * Reads, writes and removes one text per group under a key of the current user; reading and
 * writing derive the value's name from the project file's path through the same helper, so they
 * meet at the same entry.
 */
#include "editor/settings/NewPageTemplates.h"

#include <QDir>

namespace vexo {

namespace {

using platform::Hive;

// One group, one name, however its path was spelled when it was opened.
QString valueName(const QString& projectFile)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(projectFile).absolutePath()));
}

} // namespace

QString readNewPageTemplate(platform::SettingsStore& store, const QString& projectFile)
{
    QString page;
    // Any status but Ok empties page again, so a failed read looks like no entry.
    if (const auto key = store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::NewPageTemplates), false))
        if (key->readString(valueName(projectFile), page) != platform::ReadStatus::Ok)
            page.clear();
    return page;
}

bool writeNewPageTemplate(platform::SettingsStore& store, const QString& projectFile, const QString& page)
{
    const QString keyPath = QString::fromUtf16(settingskeys::NewPageTemplates);
    if (page.isEmpty()) {
        const auto key = store.openKey(Hive::CurrentUser, keyPath, false);
        // A missing key or value counts as removed; false means deleteValue failed.
        return !key || !key->valueExists(valueName(projectFile)) || key->deleteValue(valueName(projectFile));
    }
    const auto key = store.openKey(Hive::CurrentUser, keyPath, true);
    return key && key->writeString(valueName(projectFile), page);
}

} // namespace vexo
