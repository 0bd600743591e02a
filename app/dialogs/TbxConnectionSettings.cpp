#include "dialogs/TbxConnectionSettings.h"

#include "shared/TbxDialogDefs.h"
#include "shared/TbxSettingsKeys.h"

#include "util/ConvertUtils.h"
#include "util/INIAgent.h"
#include "util/QRegexEx.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <QtSerialPort/QSerialPortInfo>

#include <limits>

namespace {

QString Read(const QString &key, const QString &def)
{
    return INIAgent::ReadIni(TBX_INI_GROUP_COMMUNICATION, key, def, 1, QString());
}

void Write(const QString &key, const QString &value)
{
    INIAgent::WriteIni(TBX_INI_GROUP_COMMUNICATION, key, value, QString());
}

} // namespace

const char *const TbxConnectionSettings::IPV4_PATTERN =
    "^(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])\\.(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])\\."
    "(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])\\.(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])$";

int TbxConnectionSettings::ReadCommWay(int count)
{
    // A way that is no number of the list is the first.
    int way = 0;
    return TbxFiniteNumber::ReadInt(Read(TBX_INI_KEY_COMM_WAY, QStringLiteral("0")), 0, count - 1, way) ? way : 0;
}

void TbxConnectionSettings::LoadAddressHistory(AddressHistory &history)
{
    for (int i = 0; i < HISTORY_LIMIT; ++i) {
        const QString value = Read(TBX_INI_KEY_NETWORK_SET + QString::number(i), QString());
        QString address;
        int port = 0;
        if (!SplitAddress(value, address, port))
            continue;
        bool known = false;
        for (const auto &entry : history)
            known = known || entry.first == address;
        if (!known)
            history.emplace_back(address, port);
    }
}

void TbxConnectionSettings::SaveSettings(int commWay, const AddressHistory &history, int serialPort,
                                         const QString &serialPortName, int uvcDevice)
{
    Write(TBX_INI_KEY_COMM_WAY, QString::number(commWay));
    for (int i = 0; i < int(history.size()) && i < HISTORY_LIMIT; ++i) {
        const auto &entry = history[size_t(i)];
        Write(TBX_INI_KEY_NETWORK_SET + QString::number(i),
              QString::fromLatin1(entry.first.toLatin1()) + TBX_NETWORK_ADDRESS_SEPARATOR
                  + QString::number(quint32(entry.second)));
    }
    Write(TBX_INI_KEY_SERIAL_PORT, QString::number(serialPort));
    Write(TBX_INI_KEY_SERIAL_PORT_NAME, serialPortName.trimmed());
    Write(TBX_INI_KEY_UVC_DEVICE, QString::number(uvcDevice));
}

QString TbxConnectionSettings::ReadSerialPortName()
{
    return Read(TBX_INI_KEY_SERIAL_PORT_NAME, QString()).trimmed();
}

bool TbxConnectionSettings::ReadRememberFlag()
{
    int flag = 0;
    return TbxFiniteNumber::ReadInt(Read(TBX_INI_KEY_REMEMBER, QStringLiteral("0")), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max(), flag)
           && flag != 0;
}

void TbxConnectionSettings::WriteRememberFlag(bool remember)
{
    Write(TBX_INI_KEY_REMEMBER, remember ? TBX_INI_TRUE : TBX_INI_FALSE);
}

bool TbxConnectionSettings::SplitAddress(const QString &text, QString &address, int &port)
{
    const int colon = text.indexOf(TBX_NETWORK_ADDRESS_SEPARATOR);
    if (colon < 0)
        return false;
    address = text.left(colon).trimmed();
    port = int(ConvertUtils::StrToInteger(text.mid(colon + 1).trimmed(), true));
    return true;
}

void TbxConnectionSettings::PutFirst(AddressHistory &history, const QString &address, int port)
{
    for (auto it = history.begin(); it != history.end(); ++it) {
        if (it->first == address) {
            history.erase(it);
            break;
        }
    }
    history.emplace(history.begin(), address, port);
}

bool TbxConnectionSettings::IsValidAddress(const QString &address)
{
    QRegexEx regex;
    return regex.Init(QString::fromLatin1(IPV4_PATTERN)) && regex.Match(address);
}

bool TbxConnectionSettings::IsValidPort(quint32 port)
{
    return port != 0 && port <= HIGHEST_PORT;
}

quint32 TbxConnectionSettings::PortFromText(const QString &text)
{
    quint32 port = 0; // 0, no valid port, for a text that is no number
    TbxFiniteNumber::ReadUInt(text, 0, std::numeric_limits<quint32>::max(), port);
    return port;
}

QStringList TbxConnectionSettings::SerialPortNames()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty()) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("Get serialPort error!"));
        return names;
    }
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}
