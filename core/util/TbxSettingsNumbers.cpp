/*
 * Reads whole numbers from an INI file and collects a message for each text that does not parse.
 * ReadInt fetches a setting and passes its text to ReadPart, which on failure appends the message
 * to m_refused and logs it. Tell shows what was collected in one warning, so it belongs after the
 * reads.
 */
#include "util/TbxSettingsNumbers.h"

#include "util/INIAgent.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include <limits>
#include <utility>

namespace {

const QString kDefaultFile = QStringLiteral("./Config.ini");

} // namespace

TbxSettingsNumbers::TbxSettingsNumbers(QString file)
    : m_file(std::move(file))
{
}

int TbxSettingsNumbers::ReadInt(const QString &group, const QString &key, int min, int max, int fallback,
                                TbxFiniteNumber::Base base)
{
    const QString text = INIAgent::ReadIni(group, key, QString(), 1, m_file);
    int value = fallback;
    if (text.isEmpty() || !ReadPart(text, QStringLiteral("%1/%2").arg(group, key), value, base))
        return fallback;
    // A number outside min..max is replaced but not noted: with 0..255 and a fallback of 10, a
    // stored 300 gives 10 and Tell does not mention it.
    return value >= min && value <= max ? value : fallback;
}

bool TbxSettingsNumbers::ReadPart(const QString &text, const QString &field, int &value, TbxFiniteNumber::Base base)
{
    QString error;
    const TbxFiniteNumber::Field where(field, m_file.isEmpty() ? kDefaultFile : m_file);
    // The whole int range is accepted here; the field's own limits are ReadInt's.
    if (TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), where,
                                   value, error, base))
        return true;
    m_refused.append(error);
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, error + QLatin1Char('\n'));
    return false;
}

void TbxSettingsNumbers::Tell(QWidget *parent) const
{
    if (m_refused.isEmpty())
        return;
    TbxMessageBox::Warning(QStringLiteral("Warning"),
                           QStringLiteral("These settings are not numbers; their fields start from their defaults:\n%1")
                               .arg(m_refused.join(QLatin1Char('\n'))),
                           QMessageBox::Ok, QMessageBox::NoButton, parent);
}
