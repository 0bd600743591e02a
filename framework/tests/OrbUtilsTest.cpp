/*
 * Checks the utility classes: buffer ownership, the CRC function, conversion between char arrays
 * and strings, paths and file lists, settings kept in INI files, the component scan and library
 * naming. Conversions and names use tables of cases, one row per input with its expected result.
 * The file list tests work in temporary folders. The path, settings and scan tests use folders
 * beside the executable that outlive a run, so leftovers there are deleted or overwritten before
 * they could change a result.
 */
#include "MB_CRC32.h"
#include "OrbBuffer.h"
#include "OrbComponentManager.h"
#include "OrbConfigManager.h"
#include "OrbConfigMap.h"
#include "OrbFrameworkDefs.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"
#include "OrbPlatform.h"
#include "OrbStringUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Creates a one-byte file, or replaces the content of an existing one. The parent folder must
// exist. The file is closed when the QFile goes out of scope, before the caller goes on.
bool WriteFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Keeps the order of the list, so tests can compare order as well as content. Links are not
// resolved: a file reached through a link would show the link's name in its path.
QStringList RelativeNames(const QList<QFileInfo> &files, const QDir &root)
{
    QStringList names;
    for (const QFileInfo &info : files)
        names << root.relativeFilePath(info.absoluteFilePath());
    return names;
}

} // namespace

TEST(OrbBuffer, AllocZeroFillsFreeEmptiesAndMovesHandOver)
{
    // Checked at compile time: two buffers holding the same pointer would both release it, so
    // copying must not compile.
    static_assert(!std::is_copy_constructible<OrbBuffer<unsigned char>>::value, "no copies");
    static_assert(!std::is_copy_assignable<OrbBuffer<unsigned char>>::value, "no copies");

    OrbBuffer<unsigned short> samples;
    EXPECT_EQ(samples.data, nullptr);
    EXPECT_EQ(samples.count, 0u);
    ASSERT_TRUE(samples.Alloc(5));
    ASSERT_NE(samples.data, nullptr);
    EXPECT_EQ(samples.count, 5u);
    for (quint32 i = 0; i < samples.count; ++i)
        EXPECT_EQ(samples.data[i], 0u);
    samples.data[4] = 0xBEEF;

    // Allocating zero elements succeeds and empties the buffer, dropping the five it held.
    EXPECT_TRUE(samples.Alloc(0));
    EXPECT_EQ(samples.data, nullptr);
    EXPECT_EQ(samples.count, 0u);

    OrbBuffer<unsigned char> bytes(3);
    ASSERT_EQ(bytes.count, 3u);
    unsigned char *raw = bytes.data;
    OrbBuffer<unsigned char> moved(std::move(bytes));
    EXPECT_EQ(moved.data, raw);
    EXPECT_EQ(moved.count, 3u);
    // Reading the moved-from buffer is intended: the class promises to leave it empty, with a null
    // pointer and a count of 0.
    EXPECT_EQ(bytes.data, nullptr);
    EXPECT_EQ(bytes.count, 0u);

    // The target already holds 7 elements, so the assignment replaces a live buffer and takes over
    // the same pointer: the count goes from 7 to 3.
    OrbBuffer<unsigned char> target(7);
    target = std::move(moved);
    EXPECT_EQ(target.data, raw);
    EXPECT_EQ(target.count, 3u);
    EXPECT_EQ(moved.data, nullptr);
    EXPECT_EQ(moved.count, 0u);

    target.Free();
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.count, 0u);
    // Freeing an empty buffer again must do nothing.
    target.Free();
}

TEST(MB_CRC32, MatchesTheZlibCrc)
{
    struct Case
    {
        const char *text;
        quint32 crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case &c : cases) {
        const auto *data = reinterpret_cast<const unsigned char *>(c.text);
        EXPECT_EQ(MB_CRC32(data, static_cast<quint32>(std::strlen(c.text))), c.crc) << c.text;
    }
    // A null pointer gives 0 even with a length of 4, so the data must not be read.
    EXPECT_EQ(MB_CRC32(nullptr, 4), 0u);
}

TEST(OrbStringUtils, FromCharArrayNeedsTheTerminatorWithinLength)
{
    struct Case
    {
        const char *bytes;
        quint64 length;
        bool ok;
        const char *expected;
    };
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    // The zero has to lie within length: "abc" has it at index 3, so length 4 is enough and length
    // 3 is refused. With length 16 the scan must stop at the zero, because the literal ends there.
    // The last row is UTF-8, six bytes that become four characters.
    const Case cases[] = {
        {"abc", 4, true, "abc"},
        {"abc", 16, true, "abc"},
        {"", 1, true, ""},
        {"abc", 3, false, nullptr},
        {unterminated, sizeof unterminated, false, nullptr},
        {"abc", 0, false, nullptr},
        {nullptr, 8, false, nullptr},
        {"gr\xC3\xBC\xC3\x9F", 8, true, "gr\xC3\xBC\xC3\x9F"},
    };
    for (const Case &c : cases) {
        // Preset so that a refused conversion can be seen to leave the output as it was.
        QString out = QStringLiteral("unchanged");
        EXPECT_EQ(OrbStringUtils::FromCharArray(c.bytes, c.length, out), c.ok) << c.length;
        EXPECT_EQ(out, c.ok ? QString::fromUtf8(c.expected) : QStringLiteral("unchanged"));
    }
}

TEST(OrbStringUtils, ToCharArrayCopiesWithoutTerminatorWhenItFits)
{
    struct Case
    {
        QString text;
        quint64 size;
        bool ok;
        QByteArray written;
    };
    // size counts UTF-8 bytes, not characters: the single character in the last two rows takes two
    // bytes, so it is refused at 1 and fits at 2. An empty text fits even into size 0.
    const Case cases[] = {
        {QStringLiteral("abc"), 3, true, "abc"},
        {QStringLiteral("abc"), 8, true, "abc"},
        {QStringLiteral("abcd"), 3, false, ""},
        {QString(), 0, true, ""},
        {QString::fromUtf8("\xC3\xBC"), 1, false, ""},
        {QString::fromUtf8("\xC3\xBC"), 2, true, "\xC3\xBC"},
    };
    for (const Case &c : cases) {
        char buffer[8];
        // The filler shows where writing stopped. For "abc" with size 8, index 3 must still be
        // '#', so the rest is neither terminated nor padded. The longest expected text has 3
        // bytes, which keeps that index inside the buffer.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(OrbStringUtils::ToCharArray(c.text, buffer, c.size), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(QByteArray(buffer, c.written.size()), c.written);
            EXPECT_EQ(buffer[c.written.size()], '#'); // no terminating zero
        }
    }
    EXPECT_FALSE(OrbStringUtils::ToCharArray(QStringLiteral("abc"), nullptr, 8));
}

TEST(OrbPathManager, GetPathCreatesTheFolderBesideTheExecutable)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // Removed first, so that finding the folder afterwards shows that getPath created it.
    QDir(appDir + QStringLiteral("/out")).removeRecursively();
    OrbPathManager *paths = OrbPathManager::getInstance();
    const QString path = paths->getPath(ORB_FOLDER_OUT);
    // The path ends in a slash, so callers can append a file name directly.
    EXPECT_EQ(path, appDir + QStringLiteral("/out/"));
    EXPECT_TRUE(QDir(path).exists());
    EXPECT_EQ(paths->base, appDir + QStringLiteral("/"));
}

TEST(OrbPathManager, GetFileListListsFilesDepthFirstInNameOrder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("sub/deeper")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("Z")));
    for (const char *file : {"b.txt", "A.txt", "sub/c.txt", "sub/deeper/d.txt", "Z/e.txt"})
        ASSERT_TRUE(WriteFile(root.filePath(QString::fromLatin1(file))));

    OrbPathManager *paths = OrbPathManager::getInstance();
    // The files of a folder come before those of its subfolders. Names are ordered without regard
    // to case: sub comes before Z, while plain byte order would put Z first.
    EXPECT_EQ(RelativeNames(paths->GetFileList(temp.path()), root),
              QStringList({"A.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt", "Z/e.txt"}));
    // A missing folder gives an empty list.
    EXPECT_TRUE(paths->GetFileList(root.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(OrbPathManager, GetFileListEndsOnSymbolicLinkCycles)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir root(temp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("A.txt"))));
    ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("sub/c.txt"))));
    // sub/loop -> the root folder, sub/self -> sub, and a link to a file.
    ASSERT_TRUE(QFile::link(temp.path(), root.filePath(QStringLiteral("sub/loop"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("sub")), root.filePath(QStringLiteral("sub/self"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("A.txt")), root.filePath(QStringLiteral("link.txt"))));

    // Following sub/loop or sub/self would lead back into the same folders again and again. The
    // link to a file is left out too, so A.txt appears once and link.txt does not.
    EXPECT_EQ(RelativeNames(OrbPathManager::getInstance()->GetFileList(temp.path()), root),
              QStringList({"A.txt", "sub/c.txt"}));
}

TEST(OrbConfigManager, MapsAreSharedByNameAndWriteTheirIniAtOnce)
{
    const QString confDir = OrbPathManager::getInstance()->getPath(ORB_FOLDER_CONF);
    // A Width left by an earlier run would make the check for a missing value below fail.
    QFile::remove(confDir + QStringLiteral("MapOne.ini"));
    QFile::remove(confDir + QStringLiteral("MapTwo.ini"));

    OrbConfigManager manager;
    OrbConfigMap *one = manager.getMap(QStringLiteral("MapOne"));
    EXPECT_EQ(manager.getMap(QStringLiteral("MapOne")), one);
    OrbConfigMap *two = manager.getMap(QStringLiteral("MapTwo"));
    EXPECT_NE(two, one);
    EXPECT_EQ(one->name, QStringLiteral("MapOne"));
    EXPECT_EQ(OrbConfigMap::GetConfigPath(QStringLiteral("General"), QStringLiteral("Width")),
              QStringLiteral("General/Width"));

    // A key that was never set gives an invalid QVariant, which differs from a stored 0.
    EXPECT_FALSE(one->GetConfig(QStringLiteral("General"), QStringLiteral("Width")).isValid());
    one->SetConfig(QStringLiteral("General"), QStringLiteral("Width"), 3);
    two->SetConfig(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("v"));
    EXPECT_EQ(one->GetConfig(QStringLiteral("General"), QStringLiteral("Width")).toInt(), 3);

    // Read while the manager and its maps are still alive, so the value was written by SetConfig
    // and not by a destructor.
    QFile file(confDir + QStringLiteral("MapOne.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("[General]\nWidth=3\n"))) << content.toStdString();
    EXPECT_TRUE(QFile::exists(confDir + QStringLiteral("MapTwo.ini")));

    // A file whose General group was written as Qt's [%General] section still reads.
    QFile older(confDir + QStringLiteral("MapThree.ini"));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly | QIODevice::Truncate));
    older.write("[%General]\nHeight=5\n");
    // Closed before getMap, so that the content is in the file when the new map reads it.
    older.close();
    OrbConfigMap *three = manager.getMap(QStringLiteral("MapThree"));
    EXPECT_EQ(three->GetConfig(QStringLiteral("General"), QStringLiteral("Height")).toInt(), 5);
}

TEST(OrbComponentManager, ScanCreatesAMissingPluginsFolderAndWarnsWhenItCannot)
{
    const QString pluginDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Plugins");
    QDir(pluginDir).removeRecursively();
    // An earlier run that stopped halfway may have left a plain file under this name, which
    // removing a folder does not cover.
    QFile::remove(pluginDir);
    QSignalSpy log(OrbLoggingManager::getInstance()->GetLogger(QStringLiteral("System")),
                   SIGNAL(NewLogReceived(OrbLogLevel, QString)));
    OrbComponentManager manager;

    manager.ScanComponents();
    EXPECT_TRUE(QDir(pluginDir).exists());
    EXPECT_TRUE(manager.components.isEmpty());
    // A folder that was missing but could be created is no reason for a warning: the opening
    // message is the only entry.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).at(1).toString().endsWith("[I] Loading components defInition...\n"));

    // A file in the folder's place: the folder cannot be created.
    ASSERT_TRUE(QDir(pluginDir).removeRecursively());
    ASSERT_TRUE(WriteFile(pluginDir));
    // Starts the count again, so in the second scan entry 0 is the opening message and entry 1 the
    // warning.
    log.clear();
    manager.ScanComponents();
    EXPECT_TRUE(manager.components.isEmpty());
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(1).at(0).value<OrbLogLevel>(), ORB_LOG_WARNING);
    EXPECT_TRUE(log.at(1).at(1).toString().endsWith("[W] Components directory does not exist, ignore.\n"));
    // Cleared away so that a later scan can create the folder again.
    QFile::remove(pluginDir);
}

TEST(OrbPlatform, LibraryNamesAndPathJoining)
{
    // A .dll ending is replaced in either case, and a name without one gets the suffix added. The
    // lib prefix goes on the file name, not on the folder: components/LinkSerial.dll becomes
    // components/libLinkSerial.so.
    const std::pair<const char *, const char *> libraries[] = {
        {"calcMeshShading.dll", "libcalcMeshShading.so"},
        {"calcMeshShading", "libcalcMeshShading.so"},
        {"Tunebench.DLL", "libTunebench.so"},
        {"components/LinkSerial.dll", "components/libLinkSerial.so"},
    };
    for (const auto &c : libraries)
        EXPECT_EQ(OrbPlatform::LibraryFileName(QString::fromLatin1(c.first)), QString::fromLatin1(c.second));
    EXPECT_EQ(OrbPlatform::LibrarySuffix(), QStringLiteral(".so"));

    // One slash joins the parts, whether neither, one or both bring their own: "a/" and "/b" give
    // "a/b". An empty side adds no slash.
    const std::tuple<const char *, const char *, const char *> joins[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"a/", "/b", "a/b"}, {"", "b", "b"}, {"a", "", "a"},
    };
    for (const auto &c : joins) {
        EXPECT_EQ(OrbPlatform::JoinPath(QString::fromLatin1(std::get<0>(c)), QString::fromLatin1(std::get<1>(c))),
                  QString::fromLatin1(std::get<2>(c)));
    }
}
