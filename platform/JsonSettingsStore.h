// The settings store in one JSON file, for systems without a registry. The editor and the
// updater share the file, so every write locks it, re-reads it, changes one thing and replaces it.
#pragma once

#include "platform/MemorySettingsStore.h"

#include <optional>

namespace vexo::platform {

// $VEXO_SETTINGS_FILE when set, else "Tavemark/vexo-settings.json" in the user's configuration
// folder. Shared by every program of the system, so it does not depend on the program's name.
QString defaultSettingsFilePath();

class JsonSettingsStore : public TreeSettingsStore {
public:
    explicit JsonSettingsStore(QString filePath, DamagedSettingsHandler onDamaged = {});

    const QString& filePath() const { return path_; }

    const SettingsTree* current() override;
    bool change(const std::function<bool(SettingsTree&)>& edit) override;
    void setLockWait(int milliseconds) override { lockWaitMs_ = milliseconds; }

    // A lock is held for one read-change-write; a holder that has died is noticed at once, so a
    // longer wait means a hung program and the write gives up.
    static constexpr int kDefaultLockWaitMs = 10000;

    // The file's layout, both ways. An empty or blank text is an empty tree; a text that does
    // not follow the layout in every detail gives nullopt.
    static std::optional<SettingsTree> parse(const QByteArray& json);
    static QByteArray serialize(const SettingsTree& tree);

private:
    bool readBytes(QByteArray& bytes) const;
    bool setAside(const QByteArray& damaged);
    void remember(const SettingsTree& tree, const QByteArray& bytes);

    QString path_;
    DamagedSettingsHandler onDamaged_;
    SettingsTree cache_;       // the tree that cachedBytes_ stand for
    QByteArray cachedBytes_;
    bool cacheValid_ = false;
    QByteArray stuckDamage_;   // damaged content already reported but not moved aside
    int lockWaitMs_ = kDefaultLockWaitMs;
};

} // namespace vexo::platform
