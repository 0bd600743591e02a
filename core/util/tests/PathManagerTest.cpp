/*
 * Checks how PathManager derives its folder paths from a root, which of those folders it creates,
 * and how it remembers the folder of the last used path. Most checks use local objects, so they
 * don't alter the shared instance. The first test works in the real folder of the test program,
 * the second in a temporary one.
 */
#include "util/PathManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PathManager, InitPathsDerivesFoldersAndCreatesOnlyTmp)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // A tmp folder left by an earlier run would hide a failure to create it, so it is removed
    // first.
    QDir(appDir + QStringLiteral("/tmp")).removeRecursively();
    const QStringList untouched = {QStringLiteral("bin"), QStringLiteral("content"), QStringLiteral("logs")};
    QStringList absentBefore;
    for (const QString &name : untouched) {
        // Some of these folders may rightly exist beside the program. Only those absent beforehand
        // can prove that InitPaths did not create them.
        if (!QFileInfo::exists(appDir + QLatin1Char('/') + name))
            absentBefore << name;
    }

    PathManager paths;
    EXPECT_TRUE(paths.GetRootPath().isEmpty());
    EXPECT_EQ(paths.GetLastPath(), QStringLiteral("./"));
    ASSERT_TRUE(paths.InitPaths());

    const QString root = appDir + QLatin1Char('/');
    EXPECT_EQ(paths.GetRootPath(), root);
    EXPECT_EQ(paths.GetBinPath(), root + QStringLiteral("bin/"));
    EXPECT_EQ(paths.GetContentPath(), root + QStringLiteral("content/"));
    EXPECT_EQ(paths.GetLogsPath(), root + QStringLiteral("logs/"));
    EXPECT_EQ(paths.GetTmpPath(), root + QStringLiteral("tmp/"));
    EXPECT_TRUE(QFileInfo(paths.GetTmpPath()).isDir());
    for (const QString &name : absentBefore)
        EXPECT_FALSE(QFileInfo::exists(root + name)) << name.toStdString();

    // The second call finds tmp already there; that must count as success and leave the paths the
    // same.
    EXPECT_TRUE(paths.InitPaths());
    EXPECT_EQ(paths.GetTmpPath(), root + QStringLiteral("tmp/"));
    EXPECT_EQ(PathManager::GetInstance(), &PathManager::instance);
}

TEST(PathManager, InitPathsAtUsesTheGivenFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PathManager paths;
    ASSERT_TRUE(paths.InitPathsAt(dir.path()));
    const QString root = dir.path() + QLatin1Char('/');
    EXPECT_EQ(paths.GetRootPath(), root);
    EXPECT_EQ(paths.GetTmpPath(), root + QStringLiteral("tmp/"));
    EXPECT_TRUE(QFileInfo(paths.GetTmpPath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("logs")));
    // An empty folder name is refused.
    EXPECT_FALSE(paths.InitPathsAt(QString()));
}

TEST(PathManager, SaveLastPathKeepsTheFolderPart)
{
    struct Case {
        const char *path;
        const char *lastFolder;
    };
    // Everything up to and including the last slash is kept, so rel/a.txt gives rel/ and a path
    // ending in a slash stays whole. Without a slash the result is the current folder, ./.
    const Case cases[] = {
        {"a.txt", "./"},
        {"", "./"},
        {"/data/raw/a.raw", "/data/raw/"},
        {"/data/raw/", "/data/raw/"},
        {"rel/a.txt", "rel/"},
        {"/a.txt", "/"},
    };
    PathManager paths;
    for (const Case &c : cases) {
        paths.SaveLastPath(QString::fromUtf8(c.path));
        EXPECT_EQ(paths.GetLastPath(), QString::fromUtf8(c.lastFolder)) << c.path;
    }
}

} // namespace
