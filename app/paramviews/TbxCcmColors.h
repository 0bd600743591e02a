#pragma once

#include "toolkit/ColorTypes.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One colour of the CCM picker: linear and sRGB values, its hue, saturation and lightness,
// and where it lies in the hue-saturation picture (picture and widget pixels).
struct TbxCcmNode
{
    TUNEBENCH::rgb linear{0, 0, 0};
    // 0..255, not rounded.
    TUNEBENCH::rgb srgb{0, 0, 0};
    // Hue in degrees, HSL saturation, lightness L* / 100.
    TUNEBENCH::hsv hsv{0, 0, 0};
    TUNEBENCH::zxBMP_COORDINATE pos{0, 0};
    TUNEBENCH::zxBMP_COORDINATE viewPos{0, 0};
};
Q_DECLARE_METATYPE(TbxCcmNode)

// The colours of the CCM picker: its eight hue zones with their default colours, the range
// test, colour records from values and picker points, and the hue-saturation picture, a disc
// whose angle is the hue and whose distance from the centre is 1 / 1.17 of the saturation
// (lightness 0.5).
class TbxCcmColors
{
public:
    static constexpr int ZONES = 8;
    static constexpr double SATURATION_SCALE = 1.17;

    // How a picture channel becomes a byte: rounded (the CCM view) or truncated (the CLUT view).
    enum Rounding { ROUND = 0, TRUNCATE = 1 };

    // The zone boundary angles in degrees; zone k (1..7) holds the hues above boundary k - 1
    // up to boundary k, zone 0 the rest.
    static double Boundary(int k);
    static int HueToZone(const TUNEBENCH::hsv &colour);
    // Saturation above 0.2 and lightness strictly between 0.16 and 0.98.
    static bool IsHsvInRange(const TUNEBENCH::hsv &colour);
    // The default sRGB colour (0..255) of a zone.
    static TUNEBENCH::rgb DefaultColor(int zone);

    static TbxCcmNode NodeFromSrgb(const TUNEBENCH::rgb &srgb, int radius, double scale);
    static TbxCcmNode NodeFromRgb(const TUNEBENCH::rgb &linear, int radius, double scale);
    // The picture colour under a widget point.
    static TbxCcmNode NodeFromPoint(int x, int y, int radius, double scale);
    // The sRGB colour (0..255) and hue, saturation and lightness of one picture pixel.
    static void HsPictureColor(int column, int row, int radius, TUNEBENCH::rgb &srgb, TUNEBENCH::hsv &colour);

    // The picture of that side as bitmap rows, top row first: blue, green, red bytes, each row
    // padded to four bytes. Computed once per side and rounding in the process.
    static const QByteArray &HsPicture(int side, Rounding rounding);
    // The same computed anew.
    static QByteArray ComputeHsPicture(int side, Rounding rounding);
    // Writes the picture as a 24-bit bitmap file into the temporary folder; its full path, or
    // an empty text when it could not be written.
    static QString CreateHsvBitmap(const QString &name, int side, Rounding rounding = ROUND);
    // The same into a folder (ending with a separator).
    static QString CreateHsvBitmap(const QString &folder, const QString &name, int side, Rounding rounding);
};
