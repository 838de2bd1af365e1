// The page editor's preview folders: a recognisable name per editor process, and the clean-up at
// start-up that removes the folders of editors that were killed, and nothing else.
#include "editor/settings/PreviewFolders.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// The id of a process that has ended: this test program, started once to run no test.
qint64 endedProcess()
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=-*")});
    if (!process.waitForStarted())
        return 0;
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

TEST(PreviewFolders, NamedAfterTheirEditorsProcess)
{
    test::TempDir root;
    const auto folder = makePreviewFolder(root.path());
    ASSERT_TRUE(folder->isValid());
    EXPECT_EQ(QFileInfo(folder->path()).absolutePath(), QFileInfo(root.path()).absoluteFilePath());
    EXPECT_EQ(previewFolderProcess(QFileInfo(folder->path()).fileName()), QCoreApplication::applicationPid());

    const struct {
        const char* name;
        qint64 process;
    } names[] = {
        {"WEBServerVexo-preview-4711-a1B2c3", 4711},
        {"WEBServerVexo-preview-4711-", 0},
        {"WEBServerVexo-preview--a1B2c3", 0},
        {"WEBServerVexo-preview-x4711-a1B2c3", 0},
        {"WEBServerVexo-preview-0-a1B2c3", 0},
        {"WEBServerVexo-preview-99999999999999999999-a", 0},
        {"webservervexo-preview-4711-a1B2c3", 0},
        {"Vorschau-4711-a1B2c3", 0},
    };
    for (const auto& n : names)
        EXPECT_EQ(previewFolderProcess(QString::fromLatin1(n.name)), n.process) << n.name;
}

TEST(PreviewFolders, StartUpRemovesTheFoldersOfEditorsThatNoLongerRunAndNothingElse)
{
    const qint64 ended = endedProcess();
    ASSERT_GT(ended, 0);
    const QString dead = QString::number(ended);
    const QString self = QString::number(QCoreApplication::applicationPid());
    test::TempDir root;
    test::TempDir elsewhere;
    elsewhere.write(QStringLiteral("keep.txt"), "x");
    const auto folder = [&](const QString& name) {
        QDir(root.path()).mkpath(name + QStringLiteral("/Bilder"));
        root.write(name + QStringLiteral("/Vorschau.html"), "<html></html>");
        root.write(name + QStringLiteral("/Bilder/a.gif"), "GIF89a");
    };
    const struct {
        QString name;
        bool folder;
        bool stays;
    } entries[] = {
        {QStringLiteral("WEBServerVexo-preview-") + dead + QStringLiteral("-a1B2c3"), true, false},
        {QStringLiteral("WEBServerVexo-preview-") + dead + QStringLiteral("-zzzzzz"), true, false},
        {QStringLiteral("WEBServerVexo-preview-") + self + QStringLiteral("-a1B2c3"), true, true}, // this editor's
        {QStringLiteral("WEBServerVexo-preview-") + dead + QStringLiteral("-file"), false, true},  // a file
        {QStringLiteral("WEBServerVexo-preview-x") + dead + QStringLiteral("-a1B2c3"), true, true},
        {QStringLiteral("Vorschau-") + dead + QStringLiteral("-a1B2c3"), true, true},
    };
    for (const auto& e : entries) {
        if (e.folder)
            folder(e.name);
        else
            root.write(e.name, "x");
    }
#ifndef Q_OS_WIN
    // A link of the pattern is never followed: what it leads to stays whole.
    const QString link = QStringLiteral("WEBServerVexo-preview-") + dead + QStringLiteral("-link");
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.file(link)));
#endif

    CleanUpPreviewFolders(root.path());
    for (const auto& e : entries)
        EXPECT_EQ(root.exists(e.name), e.stays) << e.name.toStdString();
    EXPECT_TRUE(elsewhere.exists(QStringLiteral("keep.txt")));
    CleanUpPreviewFolders(root.path() + QStringLiteral("/none")); // no such folder: nothing happens
}

} // namespace
