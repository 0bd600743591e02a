/*
 * Formats a frame header as key=value text in two kinds of block. The caller puts Common() in
 * front of the first frame's block and passes Frame() the running number, since nothing is
 * remembered here between calls.
 */
#include "raw/RawInfoText.h"

#include <QString>

namespace TbxGrab {

namespace RawInfoText {

namespace {

// The 64-bit parameter takes Pts whole, and the 32-bit fields widen into it without change.
void Line(QString &text, const char *key, quint64 value)
{
    text += QStringLiteral("%1=%2\n").arg(QLatin1String(key)).arg(value);
}

// Entries are numbered from 0, so three ratios become Ratio_0, Ratio_1 and Ratio_2.
void Lines(QString &text, const char *key, const quint32 *values, int n)
{
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("%1_%2=%3\n").arg(QLatin1String(key)).arg(i).arg(values[i]);
}

} // namespace

QByteArray Common(const RawFrameHead &head)
{
    QString text = QStringLiteral("[common]\n");
    Line(text, "Width", head.width);
    Line(text, "Height", head.height);
    Line(text, "Bits", quint64(head.Bits()));
    text += QStringLiteral("Bayer=%1\n").arg(head.BayerName());
    Line(text, "SensorID", head.sensorId);
    Line(text, "Sensor_Mode", head.sensorMode);
    Line(text, "BlackLevel_R", head.black[0]);
    Line(text, "BlackLevel_Gr", head.black[1]);
    Line(text, "BlackLevel_Gb", head.black[2]);
    Line(text, "BlackLevel_B", head.black[3]);
    Line(text, "WDR_Mode", head.wdrMode);
    Line(text, "FrameOffset", 0);
    return text.toLatin1();
}

QByteArray Frame(const RawFrameHead &head, quint32 number)
{
    // The leading line break leaves an empty line between this block and the one before it.
    QString text = QStringLiteral("\n[Frame%1]\n").arg(number);
    Line(text, "VC_Number", head.vcNumber);
    Line(text, "F_Number", head.fNumber);
    Line(text, "ISO", head.iso);
    Lines(text, "Exposure_Time", head.exposure, 4);
    Lines(text, "ISP_D_Gain", head.ispDGain, 4);
    Lines(text, "A_Gain", head.aGain, 4);
    Lines(text, "D_Gain", head.dGain, 4);
    Lines(text, "Ratio", head.ratio, 3);
    Line(text, "Isp_NR_Strength", head.nrStrength);
    Line(text, "Pts", head.pts);
    return text.toLatin1();
}

} // namespace RawInfoText

} // namespace TbxGrab
