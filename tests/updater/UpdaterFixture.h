// What the session's and the window's tests share: a loopback update server, a settings store
// with the host product installed, a recording desktop and messages, the updater's folder, and
// update information pages made from markers.
#pragma once

#include "platform/MemorySettingsStore.h"
#include "shared/Messages.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/TempDir.h"
#include "tests/updater/LoopbackHttpServer.h"
#include "updater/UpdateSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vexo::test {

inline QString q(const char* s)
{
    return QString::fromUtf8(s);
}

inline QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

using Markers = QList<QPair<QString, QString>>;

// An update information page: the markers in their order, amid some HTML.
inline QByteArray pageOf(const Markers& markers)
{
    QString page = q("<html><body>\r\n");
    for (const auto& m : markers)
        page += q("<!") + m.first + u'=' + m.second + q("!>\r\n");
    return (page + q("</body></html>")).toUtf8();
}

class UpdaterFixture : public ::testing::Test {
protected:
    static inline const QString kEditorKey = q("Software\\Tavemark\\WEBSERVERVEXO\\INITALL");
    static inline const QString kOrvanisKey = q("Software\\Tavemark\\OrvanisVexo\\INITALL");
    static inline const QString kInstaller = q("UpdateWEBServerVexo.exe");
    static inline const QString kPcInstaller = q("UpdateWEBServerVexoPC.exe");
    static inline const QString kNewVersion = q("Es steht eine neue Version zur Verfügung, Sie können nun updaten");
    static inline const QString kNoNewVersion = q("Es steht keine neue Version zur Verfügung");
    static inline const QString kDownloadFailed = q("Fehler beim Download");
    static inline const QString kOffline = q("Keine Verbindung zum Update-Server");

    // Short deadlines, so that a hostile server ends a test in a fraction of a second.
    static updater::UpdateSession::Deadlines quickDeadlines()
    {
        updater::UpdateSession::Deadlines d;
        d.idleMs = 1000;
        d.requestMs = 1000; // under wine a flooded loopback socket takes its time
        d.progressWindowMs = 200;
        d.minimumBytes = 1024;
        d.handOverPauseMs = 20;
        d.unsizedBytes = 16 * 1024 * 1024;
        d.settingsLockMs = 300;
        return d;
    }

    void SetUp() override
    {
        platform::setDesktop(&desktop);
        store.openKey(platform::Hive::CurrentUser, kOrvanisKey, true);
        putText(q("UPDATEURL"), server.base());
        putText(q("DOWNLOADURL"), q("https://www.example.org/download/vexo-software.html"));
    }
    void TearDown() override { platform::setDesktop(nullptr); }

    void putText(const QString& name, const QString& value)
    {
        ASSERT_TRUE(store.openKey(platform::Hive::CurrentUser, kEditorKey, true)->writeString(name, value));
    }
    const platform::SettingsValue* stored(const QString& name) const
    {
        return store.tree().value(platform::SettingsTree::fullPath(platform::Hive::CurrentUser, kEditorKey), name);
    }

    // On the fixture's store unless another is given.
    std::unique_ptr<updater::UpdateSession> newSession(const QString& argument = q("m;2.2;200910"),
                                                       platform::SettingsStore* settings = nullptr)
    {
        auto session = std::make_unique<updater::UpdateSession>(settings ? *settings : store, messages, argument,
                                                                dir.path() + u'/');
        session->setDeadlines(quickDeadlines());
        return session;
    }

    void servePage(const Markers& markers) { server.serve("/updates/UpdateWSVexo.php", pageOf(markers)); }

    // A page offering installers (one or both) with their digests.
    void offer(const QString& ufile, const QString& digests, const QString& size = QString())
    {
        Markers markers = {
            {q("VERSION"), q("2.3 / 200910")},
            {q("ULINK"), server.base() + q("/files/")},
            {q("UFILE"), ufile},
            {q("SHA256"), digests},
            {q("RDUR"), q("14")},
        };
        if (!size.isNull())
            markers.append({q("SIZE"), size});
        servePage(markers);
    }
    // The server holds the installer, and the page offers it with its digest and size.
    void offerOne(const QByteArray& bytes)
    {
        server.serve("/files/" + kInstaller.toLatin1(), bytes);
        offer(kInstaller, sha(bytes), QString::number(bytes.size()));
    }

    // An installer that arrives a byte every 5 ms: a download that runs long enough to be
    // stopped midway.
    void offerTricklingInstaller()
    {
        const QByteArray installer(100000, 'I');
        LoopbackHttpServer::Response trickle{200, installer};
        trickle.trickleMs = 5;
        server.route("/files/" + kInstaller.toLatin1(), trickle);
        offer(kInstaller, sha(installer), QString::number(installer.size()));
    }

    QString updateFolder() const { return dir.file(q("_updatetemp")); }
    QStringList folderContents() const
    {
        return QDir(updateFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList errors() const
    {
        QStringList all;
        for (const auto& e : messages.entries)
            if (e.kind == RecordingMessages::Entry::Error)
                all.append(e.text);
        return all;
    }
    static bool waitForState(const updater::UpdateSession& session, updater::UpdateSession::State state,
                             int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return session.state() == state; }, milliseconds);
    }

    LoopbackHttpServer server;
    platform::MemorySettingsStore store;
    FakeDesktop desktop;
    RecordingMessages messages;
    TempDir dir;
};

} // namespace vexo::test
