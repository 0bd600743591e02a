// Started from a folder that holds a "Plugins" tree, the program loads nothing from it.

#include "ShellTestSupport.h"

#include "shell/TbxProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTimer>

namespace {

bool Recorded(const QString &record)
{
    return QFile::exists(record);
}

TEST(ProgramLibraryPathTest, APluginsTreeInTheCurrentFolderIsNotLoaded)
{
    WorkFolder work;
    ASSERT_TRUE(work.IsValid());
    StoreShowGuide(false);
    const QString formats = work.FilePath(QStringLiteral("Plugins/imageformats"));
    ASSERT_TRUE(QDir().mkpath(formats));
    // Qt looks for image plug-ins in the "imageformats" folder of each library path, so the
    // recorder would be found if "Plugins" were one of them.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TB_LOAD_RECORDER), formats + QStringLiteral("/libtbrecord.so")));
    const QString record = work.FilePath(QStringLiteral("loaded.txt"));
    // Set before the run, as the recorder would be loaded into this same process.
    qputenv("TB_LOAD_RECORD", QFile::encodeName(record));

    QStringList paths;
    // The call is queued now and runs once the program's event loop has started.
    QTimer::singleShot(0, [&]() {
        paths = QCoreApplication::libraryPaths();
        // Asking for the formats makes Qt look through its image plug-ins.
        QImageReader::supportedImageFormats();
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(TbxProgram::Run(*qApp), 0);
    EXPECT_FALSE(Recorded(record));
    for (const QString &path : paths)
        EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
    EXPECT_TRUE(paths.contains(QCoreApplication::applicationDirPath()));

    // The recorder does record a load from a library path.
    QCoreApplication::addLibraryPath(work.FilePath(QStringLiteral("Plugins")));
    QImageReader::supportedImageFormats();
    // Without this counter-check, a recorder that never writes would also satisfy the test.
    EXPECT_TRUE(Recorded(record));
}

} // namespace
