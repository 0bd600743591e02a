/*
 * Reads and writes the analyser's settings through INIAgent, all in one fixed group, and turns
 * stored text into numbers, with a message for what cannot be read.
 */
#include "dialogs/AnalyserSettings.h"

#include "util/INIAgent.h"
#include "util/TbxFiniteNumber.h"

#include <limits>

namespace TbxFrame::AnalyserSettings {

namespace {

const char kGroup[] = "RAW YUV Analyzer";

} // namespace

QString Read(const char *key, const char *def)
{
    return INIAgent::ReadIni(QString::fromLatin1(kGroup), QString::fromLatin1(key), QString::fromLatin1(def), 1,
                             QString());
}

void Write(const char *key, const QString &value)
{
    INIAgent::WriteIni(QString::fromLatin1(kGroup), QString::fromLatin1(key), value, QString());
}

bool ReadWhole(const char *key, const char *def, qint64 lo, qint64 hi, qint64 &value, QString &error)
{
    const QString text = Read(key, def);
    // Parsed against the full qint64 range first, so with lo 0 and hi 3 a stored 7 still succeeds
    // and the caller decides.
    if (TbxFiniteNumber::ReadWhole(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), value))
        return true;
    const TbxFiniteNumber::Field field(QStringLiteral("%1/%2").arg(QLatin1String(kGroup), QLatin1String(key)),
                                       QStringLiteral("./Config.ini"));
    // This second parse only words the message; its result goes to a dummy to leave value alone.
    qint64 unused = 0;
    TbxFiniteNumber::ReadWholeIn(text, lo, hi, field, unused, error);
    return false;
}

void AppendError(QString &errors, const QString &error)
{
    if (error.isEmpty())
        return;
    if (!errors.isEmpty())
        errors += QLatin1Char('\n');
    errors += error;
}

} // namespace TbxFrame::AnalyserSettings
