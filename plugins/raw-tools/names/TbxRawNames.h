#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace RawTools {

// File dialogs of the RAW utilities ("|"-separated filter lists).
inline const QString kRawFileFilter = QStringLiteral("RAW Files (*.raw)|*.raw||");
inline const QString kRawFileSuffix = QStringLiteral(".raw");
inline const QString kTextFileFilter = QStringLiteral("Text File (*.txt)|*.txt||");
inline const QString kTextFileSuffix = QStringLiteral(".txt");
// A RAW file's name is cut into fields at this text.
inline const QString kNameSeparator = QStringLiteral("_");

constexpr quint32 kWdrModeCount = 8;
constexpr quint32 kBitDepthCount = 4;
constexpr quint32 kBayerCount = 4;

// Display names indexed by a record's mode, bit-depth and Bayer index.
const QStringList &WdrModeNames();
const QStringList &BitDepthNames();
const QStringList &BayerNames();
// The name at index, empty outside the list.
QString NameAt(const QStringList &names, quint32 index);
// Exposures one frame holds in a WDR mode (1 for modes outside the list).
quint32 ExposuresOf(quint32 modeIndex);
// Bits per sample of a bit-depth index (8 for indexes outside the list).
quint32 BitsOf(quint32 bitDepthIndex);

// The ISP values that the loaded register table limits, and where it keeps them.
enum class RegisterValue { ExposureTime, AnalogueGain, DigitalGain, IspDigitalGain, WdrRatio, BlackLevel, Iso };

struct RegisterPath {
    QString page;
    QString group;
    QString member;
    // False where the table style of the platform has no names for the value: the lookup finds nothing.
    bool valid = false;
};

// The page, group and member of value in a table of the given device platform (0 or 1; ISO also for
// any platform but 0).
RegisterPath RegisterNames(RegisterValue value, qint32 platform);

} // namespace RawTools
