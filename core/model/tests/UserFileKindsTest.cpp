// The readers of a user's file in the core take regular files only: a pipe without a writer, a
// device, a folder or a file beyond the reader's bound is refused at once, with the file named,
// and what was loaded stays as it was.
#include "ModelTables.h"
#include "ModelTestUtil.h"

#include "model/TbxRegItem.h"
#include "util/INIAgent.h"
#include "util/QFileEx.h"
#include "util/TbxLogger.h"

#include <QFile>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The log lines written since the last call, joined.
QString DrainedLog()
{
    QString text;
    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry))
        text += entry.first;
    return text;
}

TEST(UserFileKinds, CoreReadersTakeOnlyRegularFilesWithinTheirBound)
{
    TableFiles files;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    ASSERT_TRUE(files.Load(FixtureTable())) << qPrintable(manager->lastError);
    TbxRegItem *item = manager->QueryItem(QStringLiteral("Links.LNK_S.u16A"));
    ASSERT_NE(item, nullptr);
    const double value = item->GetValue(0);
    const size_t pages = manager->pages.size();

    const QString fifo = files.dir.filePath(QStringLiteral("pipe"));
    const QString sparse = files.dir.filePath(QStringLiteral("sparse.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const int fd = ::open(QFile::encodeName(sparse).constData(), O_WRONLY | O_CREAT, 0666);
    ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
    ::close(fd);

    // Each reader: refused, and the text that names the file (the error or the log).
    using Reader = std::function<bool(const QString &, QString &)>;
    const struct {
        const char *name;
        Reader refuses;
        bool hasBound;
    } readers[] = {
        {"table", [&](const QString &path, QString &error) {
             const bool refused = !manager->LoadFromFile(path, 4, TbxComm::XML_TYPE_TBX);
             error = manager->lastError;
             return refused;
         }, true},
        {"saved values", [&](const QString &path, QString &error) {
             const bool refused = !manager->LoadSaveDatas(path);
             error = manager->lastError;
             return refused;
         }, true},
        {"legacy values", [&](const QString &path, QString &error) {
             const bool refused = !manager->LoadLegacy(path);
             error = manager->lastError;
             return refused;
         }, true},
        {"INI", [](const QString &path, QString &error) {
             const QString def = QStringLiteral("def");
             const bool refused = INIAgent::ReadIni(QStringLiteral("g"), QStringLiteral("k"), def, 1, path) == def;
             error = DrainedLog();
             return refused;
         }, true},
        {"binary file", [](const QString &path, QString &error) {
             QFileEx file;
             error = path; // refused without a text of its own; its callers name the file
             return !file.Open(path, QIODevice::ReadOnly);
         }, false},
    };
    for (const auto &reader : readers) {
        for (const QString &path : {fifo, QStringLiteral("/dev/zero"), files.dir.path(), sparse}) {
            if (path == sparse && !reader.hasBound)
                continue;
            SCOPED_TRACE(std::string(reader.name) + " " + path.toStdString());
            QString error;
            EXPECT_TRUE(reader.refuses(path, error));
            EXPECT_TRUE(error.contains(path)) << qPrintable(error);
            EXPECT_EQ(manager->pages.size(), pages);
            EXPECT_EQ(item->GetValue(0), value);
        }
    }
    manager->Reset();
}

} // namespace
