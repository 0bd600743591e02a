#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TbxSettingsNumbers;

// What the connection dialog and the start-up guide share: the connection settings in
// the default settings file (group "Communication"), the remembered network addresses,
// the address check and the serial port list.
class TbxConnectionSettings
{
public:
    // Remembered network addresses (address, port), most recent first.
    using AddressHistory = std::vector<std::pair<QString, int>>;

    static constexpr int HISTORY_LIMIT = 20;
    static constexpr quint32 DEFAULT_PORT = 4321;
    static constexpr quint32 HIGHEST_PORT = 65535;
    // Whole-text ECMAScript pattern of a dotted IPv4 address.
    static const char *const IPV4_PATTERN;

    // The readers below note in notes, where given, a stored value that is no number; the
    // field then takes its default.
    // "CommWay" as an index into a list of count entries; 0 when stored out of range.
    static int ReadCommWay(int count, TbxSettingsNumbers *notes = nullptr);
    // "NetworkSet0" .. "NetworkSet19" appended to history; values without ":" and
    // repeated addresses are skipped; a port that is no number is DEFAULT_PORT.
    static void LoadAddressHistory(AddressHistory &history, TbxSettingsNumbers *notes = nullptr);
    // "CommWay", at most HISTORY_LIMIT addresses, "SerialPort" (the index in the list),
    // "SerialPortName" (the port as chosen or typed) and "UvcDevice".
    static void SaveSettings(int commWay, const AddressHistory &history, int serialPort,
                             const QString &serialPortName, int uvcDevice);
    static QString ReadSerialPortName();
    static bool ReadRememberFlag(TbxSettingsNumbers *notes = nullptr);
    static void WriteRememberFlag(bool remember);
    // Splits "address:port" at the first ":"; false, outputs as they were, when there is none or
    // the port is no 32-bit whole number.
    static bool SplitAddress(const QString &text, QString &address, int &port);
    // Moves address to the front of history with the new port.
    static void PutFirst(AddressHistory &history, const QString &address, int port);
    static bool IsValidAddress(const QString &address);
    // A TCP port: 1 to 65535 (a larger number would reach another port).
    static bool IsValidPort(quint32 port);
    // Unsigned decimal; 0 when the text does not convert.
    static quint32 PortFromText(const QString &text);
    // Names of the serial ports present; logs an error when there is none.
    static QStringList SerialPortNames();
};
