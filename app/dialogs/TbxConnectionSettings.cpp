/*
 * Reads, writes and checks connection settings without holding any state: callers pass in the
 * address history and, if they want to report bad values, a TbxSettingsNumbers. Stored values go
 * through Read and Write or the number readers, all on one settings group. The history keeps the
 * newest address in front and each address once, an order that LoadAddressHistory, PutFirst and
 * SaveSettings preserve between them.
 */
#include "dialogs/TbxConnectionSettings.h"

#include "shared/TbxDialogDefs.h"
#include "shared/TbxSettingsKeys.h"

#include "util/ConvertUtils.h"
#include "util/INIAgent.h"
#include "util/QRegexEx.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxSettingsNumbers.h"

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

// Each part has four alternatives, for 0-99, 100-199, 200-249 and 250-255, so 256 does not match.
// Leading zeros pass in two digits (01) but not in three (001).
const char *const TbxConnectionSettings::IPV4_PATTERN =
    "^(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])\\.(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])\\."
    "(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])\\.(\\d{1,2}|1\\d\\d|2[0-4]\\d|25[0-5])$";

int TbxConnectionSettings::ReadCommWay(int count, TbxSettingsNumbers *notes)
{
    // A way that is no number of the list is the first.
    TbxSettingsNumbers own;
    // A caller without notes gets the same reading with a throw-away collector. With count 3 the
    // valid range is 0 to 2, so a stored 5 becomes 0.
    return (notes ? *notes : own).ReadInt(TBX_INI_GROUP_COMMUNICATION, TBX_INI_KEY_COMM_WAY, 0, count - 1, 0);
}

void TbxConnectionSettings::LoadAddressHistory(AddressHistory &history, TbxSettingsNumbers *notes)
{
    TbxSettingsNumbers own;
    // Every slot is tried, since an empty or malformed one does not end the list.
    for (int i = 0; i < HISTORY_LIMIT; ++i) {
        const QString key = TBX_INI_KEY_NETWORK_SET + QString::number(i);
        const QString value = Read(key, QString());
        const int colon = value.indexOf(TBX_NETWORK_ADDRESS_SEPARATOR);
        if (colon < 0)
            continue;
        const QString address = value.left(colon).trimmed();
        int port = int(DEFAULT_PORT);
        (notes ? *notes : own)
            .ReadPart(value.mid(colon + 1).trimmed(), QStringLiteral("%1/%2 port").arg(TBX_INI_GROUP_COMMUNICATION, key),
                      port, TbxFiniteNumber::PREFIXED);
        // The first occurrence wins. Slots are stored newest first, so this keeps the most recent
        // port of an address.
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
    // The history may hold more than HISTORY_LIMIT entries after PutFirst; those at the end, the
    // oldest, are not written. Slots past the end of a shorter history are left as they are.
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

bool TbxConnectionSettings::ReadRememberFlag(TbxSettingsNumbers *notes)
{
    TbxSettingsNumbers own;
    // The full int range is allowed, so a stored number other than 0 counts as set; a missing or
    // unreadable flag counts as not set.
    return (notes ? *notes : own)
               .ReadInt(TBX_INI_GROUP_COMMUNICATION, TBX_INI_KEY_REMEMBER, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max(), 0)
           != 0;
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
    quint32 number = 0;
    // Both checks come before either output is assigned, which is what leaves them unchanged on
    // failure. The number is not held to the port range here; that is the job of IsValidPort.
    if (!ConvertUtils::ReadInteger(text.mid(colon + 1).trimmed(), number))
        return false;
    address = text.left(colon).trimmed();
    port = int(number);
    return true;
}

// Moving B to the front of A, B, C gives B, A, C, and a new address simply lengthens the list. The
// address must not refer to an entry of history itself, because erasing shifts the entries.
void TbxConnectionSettings::PutFirst(AddressHistory &history, const QString &address, int port)
{
    for (auto it = history.begin(); it != history.end(); ++it) {
        if (it->first == address) {
            history.erase(it);
            // erase invalidates the iterator, so the loop has to end here; one removal is enough
            // because addresses are unique.
            break;
        }
    }
    history.emplace(history.begin(), address, port);
}

bool TbxConnectionSettings::IsValidAddress(const QString &address)
{
    QRegexEx regex;
    // A pattern that fails to initialise makes each address invalid instead of letting it through.
    return regex.Init(QString::fromLatin1(IPV4_PATTERN)) && regex.Match(address);
}

bool TbxConnectionSettings::IsValidPort(quint32 port)
{
    return port != 0 && port <= HIGHEST_PORT;
}

quint32 TbxConnectionSettings::PortFromText(const QString &text)
{
    quint32 port = 0; // 0, no valid port, for a text that is no number
    // The full 32-bit range is accepted so that 70000 comes back as 70000 and is refused by
    // IsValidPort, not altered here.
    TbxFiniteNumber::ReadUInt(text, 0, std::numeric_limits<quint32>::max(), port);
    return port;
}

QStringList TbxConnectionSettings::SerialPortNames()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // An empty list is a normal result for callers; the serial box can still take a typed name.
    if (ports.isEmpty()) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("Get serialPort error!"));
        return names;
    }
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}
