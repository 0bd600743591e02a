#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

QString LogFilePath(const QString &name)
{
    return OrbPathManager::getInstance()->getPath(QStringLiteral("logs")) + name
           + QStringLiteral(".log");
}

void FreshLogFile(const QString &name)
{
    QFile::remove(LogFilePath(name));
}

QByteArray ReadLogFile(const QString &name)
{
    QFile file(LogFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

const QRegularExpression kLinePattern(
    QStringLiteral("^<\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}> \\[([KIWE])\\] ([^\\r\\n]*)\\r?\\n$"));

// Records the order of the error-path signals.
class SignalOrder : public QObject
{
    Q_OBJECT

public slots:
    void OnNewLog(OrbLogLevel, const QString &) { order.push_back("NewLogReceived"); }
    void OnErrorLog() { order.push_back("ErrorLog"); }
    void OnErrorLogOccur() { order.push_back("ErrorLogOccur"); }

public:
    std::vector<std::string> order;
};

} // namespace

TEST(OrbLogger, ErrorLineIsWrittenToTheLoggersFileAndSignalledInOrder)
{
    const QString name = QStringLiteral("FormatTest");
    FreshLogFile(name);
    OrbLoggingManager manager;
    OrbLogger *logger = manager.GetLogger(name);
    ASSERT_TRUE(logger->fileOutput);
    EXPECT_EQ(logger->name, name);

    SignalOrder order;
    QObject::connect(logger, SIGNAL(NewLogReceived(OrbLogLevel, QString)), &order,
                     SLOT(OnNewLog(OrbLogLevel, QString)));
    QObject::connect(logger, SIGNAL(ErrorLog()), &order, SLOT(OnErrorLog()));
    QObject::connect(&manager, SIGNAL(ErrorLogOccur()), &order, SLOT(OnErrorLogOccur()));
    QSignalSpy lines(logger, SIGNAL(NewLogReceived(OrbLogLevel, QString)));

    logger->PushLog(ORB_LOG_ERROR, QStringLiteral("x"));

    const QByteArray content = ReadLogFile(name);
    const QRegularExpressionMatch match = kLinePattern.match(QString::fromUtf8(content));
    ASSERT_TRUE(match.hasMatch()) << content.constData();
    EXPECT_EQ(match.captured(1), QStringLiteral("E"));
    EXPECT_EQ(match.captured(2), QStringLiteral("x"));
    EXPECT_TRUE(content.endsWith("> [E] x\r\n")) << "the file keeps CR LF line ends";

    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).at(0).value<OrbLogLevel>(), ORB_LOG_ERROR);
    EXPECT_EQ(lines.at(0).at(1).toString().toUtf8(), QByteArray(content).replace("\r\n", "\n"));
    // The line comes first; the manager forwards ErrorLog as ErrorLogOccur.
    ASSERT_EQ(order.order.size(), 3u);
    EXPECT_EQ(order.order[0], "NewLogReceived");
    std::vector<std::string> errors(order.order.begin() + 1, order.order.end());
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, std::vector<std::string>({"ErrorLog", "ErrorLogOccur"}));
}

TEST(OrbLogger, EachLevelHasItsLetterAndOnlyErrorsRaiseTheErrorSignal)
{
    struct Case
    {
        int level;
        const char *letter;
        bool error;
    };
    const Case cases[] = {{0, "K", false}, {1, "I", false}, {2, "W", false}, {3, "E", true}};
    const QString name = QStringLiteral("LevelTest");
    FreshLogFile(name);
    OrbLoggingManager manager;
    OrbLogger *logger = manager.GetLogger(name);

    for (const Case &c : cases) {
        QSignalSpy lines(logger, SIGNAL(NewLogReceived(OrbLogLevel, QString)));
        QSignalSpy errors(logger, SIGNAL(ErrorLog()));
        logger->PushLog(static_cast<OrbLogLevel>(c.level), QStringLiteral("100% done"));
        ASSERT_EQ(lines.size(), 1) << c.level;
        const QRegularExpressionMatch match = kLinePattern.match(lines.at(0).at(1).toString());
        ASSERT_TRUE(match.hasMatch()) << c.level;
        EXPECT_EQ(match.captured(1), QLatin1String(c.letter));
        EXPECT_EQ(match.captured(2), QStringLiteral("100% done"));
        EXPECT_EQ(errors.size(), c.error ? 1 : 0) << c.level;
    }

    // Levels outside 0..3 are not accepted.
    QSignalSpy lines(logger, SIGNAL(NewLogReceived(OrbLogLevel, QString)));
    logger->PushLog(static_cast<OrbLogLevel>(4), QStringLiteral("bad"));
    logger->PushLog(static_cast<OrbLogLevel>(-1), QStringLiteral("bad"));
    EXPECT_EQ(lines.size(), 0);
    EXPECT_EQ(ReadLogFile(name).count('\n'), 4);
}

TEST(OrbLogger, DisabledFileOutputWritesNothingButStillSignals)
{
    const QString name = QStringLiteral("DisabledTest");
    FreshLogFile(name);
    OrbLoggingManager manager;
    OrbLogger *logger = manager.GetLogger(name);
    logger->fileOutput = false;
    QSignalSpy lines(logger, SIGNAL(NewLogReceived(OrbLogLevel, QString)));

    logger->PushLog(ORB_LOG_INFO, QStringLiteral("hidden"));
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(ReadLogFile(name).isEmpty());
}

TEST(OrbLogger, ALaterRunAppendsToTheExistingFile)
{
    const QString name = QStringLiteral("AppendTest");
    FreshLogFile(name);
    for (const char *message : {"first run", "second run"}) {
        OrbLogger logger;
        logger.Init(name);
        logger.PushLog(ORB_LOG_WARNING, QString::fromLatin1(message));
    }
    const QList<QByteArray> lines = ReadLogFile(name).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("[W] first run\r"));
    EXPECT_TRUE(lines[1].endsWith("[W] second run\r"));
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST(OrbLoggingManager, GetLoggerCreatesEachNameOnceAndTracksTheLastLogger)
{
    OrbLoggingManager manager;
    QSignalSpy created(&manager, SIGNAL(NewLoggerCreated(OrbLogger *)));

    // Before any logger exists the last logger is the "System" logger.
    OrbLogger *system = manager.GetLastLogger();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->name, QStringLiteral("System"));

    OrbLogger *first = manager.GetLogger(QStringLiteral("Twice"));
    OrbLogger *second = manager.GetLogger(QStringLiteral("Twice"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(created.size(), 2);
    EXPECT_EQ(created.at(1).at(0).value<OrbLogger *>(), first);
    EXPECT_EQ(manager.loggers, QList<OrbLogger *>({system, first}));
    EXPECT_EQ(manager.GetLastLogger(), first);

    manager.GetLogger(QStringLiteral("System"));
    EXPECT_EQ(manager.GetLastLogger(), system);
    EXPECT_EQ(created.size(), 2);
}

TEST(OrbLoggingManager, ResetStartsOverWithoutLoggers)
{
    OrbLoggingManager manager;
    manager.GetLogger(QStringLiteral("System"))->fileOutput = false;
    manager.GetLogger(QStringLiteral("Other"));
    manager.Reset();
    EXPECT_TRUE(manager.loggers.isEmpty());
    QSignalSpy created(&manager, SIGNAL(NewLoggerCreated(OrbLogger *)));
    OrbLogger *system = manager.GetLastLogger();
    EXPECT_EQ(system->name, QStringLiteral("System"));
    EXPECT_TRUE(system->fileOutput);
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(manager.loggers, QList<OrbLogger *>({system}));
}

TEST(OrbLogger, AnUnopenableFileStillAnnouncesLines)
{
    // A folder in place of the log file cannot be opened for writing.
    const QString name = QStringLiteral("BlockedTest");
    QFile::remove(LogFilePath(name));
    ASSERT_TRUE(QDir().mkpath(LogFilePath(name)));
    OrbLogger logger;
    logger.Init(name);
    QSignalSpy lines(&logger, SIGNAL(NewLogReceived(OrbLogLevel, QString)));
    logger.PushLog(ORB_LOG_INFO, QStringLiteral("still here"));
    EXPECT_EQ(lines.size(), 1);
    QDir().rmdir(LogFilePath(name));
}

#include "OrbLoggingTest.moc"
