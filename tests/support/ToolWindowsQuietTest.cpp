// Every tool window opened as the plug-in list opens it (created, fitted to the screen and centred
// over the shell, shown) writes nothing to standard error.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "FixtureTable.h"
#include "TableFile.h"
#include "util/TbxFormFit.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

const QRect kScreen(0, 0, 1920, 1080);

// What the process writes to its standard error (file descriptor 2) between construction and
// Take, whoever writes it.
class StderrCapture
{
public:
    explicit StderrCapture(const QString &path)
        : m_path(path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "w");
        if (file) {
            ::dup2(::fileno(file), STDERR_FILENO);
            std::fclose(file);
        }
    }

    ~StderrCapture() { Restore(); }

    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QByteArray Take()
    {
        Restore();
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(capture file unreadable)");
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QString m_path;
    int m_saved = -1;
};

// The lines the offscreen platform itself writes for what a desktop's window system does (size
// hints of a shown window): the platform's, not a tool's.
QByteArray WithoutPlatformNotes(const QByteArray &written)
{
    QByteArray kept;
    for (const QByteArray &line : written.split('\n')) {
        if (line.isEmpty())
            continue;
        if (QGuiApplication::platformName() == QLatin1String("offscreen") && line.startsWith("This plugin does not support ")
            && line.endsWith("()"))
            continue;
        kept += line + '\n';
    }
    return kept;
}

} // namespace

TEST(ToolWindowsQuiet, OpeningEveryToolWritesNothingToStandardError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Qt's own note about a missing runtime folder is the machine's, not a tool's.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const FixtureTable table = FixtureTable(QStringLiteral("KV530")).Page({QStringLiteral("Empty"), QString(), {}, {}});
    ASSERT_TRUE(LoadTable(dir, table.Xml().toStdString()));

    OrbComponentManager manager;
    manager.ScanComponents();
    ASSERT_EQ(manager.components.size(), 19); // every tool of the Plugins folder
    QWidget shell;
    shell.setGeometry(400, 200, 1100, 600);
    shell.show();
    QApplication::processEvents();
    for (OrbComponentInternal *record : manager.components) {
        OrbComponent *component = record->component;
        SCOPED_TRACE(component->name.toStdString());
        ASSERT_TRUE(component->Initialize());
        QByteArray written;
        {
            StderrCapture capture(dir.filePath(QStringLiteral("stderr.txt")));
            QPointer<QWidget> window = record->OpenWindow(&shell);
            if (window) {
                TbxFormFit::PlaceWindow(*window, &shell, kScreen);
                window->showNormal();
                QApplication::processEvents();
                window->close();
                QApplication::processEvents();
            }
            written = WithoutPlatformNotes(capture.Take());
            ASSERT_FALSE(window.isNull());
        }
        EXPECT_EQ(written.toStdString(), std::string());
        component->Release();
    }
    manager.UnloadComponents();
}
