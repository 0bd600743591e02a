#include "OrbLogger.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"

#include <QDateTime>
#include <QTextCodec>

namespace {
const char *const kLevelLetters[] = {"K", "I", "W", "E"};
}

OrbLogger::OrbLogger() = default;

OrbLogger::~OrbLogger()
{
    stream.setDevice(nullptr);
    file.close();
}

void OrbLogger::Init(const QString &loggerName)
{
    stream.setDevice(nullptr);
    file.close();
    file.setFileName(OrbPathManager::getInstance()->getPath(ORB_FOLDER_LOGS) + loggerName
                     + QStringLiteral(".log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        stream.setDevice(&file);
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
    }
    name = loggerName;
    fileOutput = true;
}

void OrbLogger::PushLog(OrbLogLevel level, const QString &message)
{
    if (level < ORB_LOG_LOWEST || level > ORB_LOG_ERROR)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral("<%1> [%2] %3\n")
                             .arg(now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")),
                                  QLatin1String(kLevelLetters[level]), message);
    if (stream.device() && fileOutput) {
        // The file keeps the CR LF line ends of the Windows build, so both write the same files.
        stream << QStringView(line).chopped(1) << QLatin1String("\r\n");
        stream.flush();
    }
    emit NewLogReceived(level, line);
    if (level == ORB_LOG_ERROR)
        emit ErrorLog();
}
