/*
 * Evaluates a capture's gain and black models on its own frame size and compares truths field by
 * field. The comparisons use exact equality, so a truth that went through text matches only if its
 * numbers come back unchanged.
 */
#include "CaptureTruth.h"

namespace synthcap {

// The fields are listed by hand here and in the two comparisons below; a new field that is not
// added would be ignored without notice.
bool PatchTruth::operator==(const PatchTruth &o) const
{
    return index == o.index && rect == o.rect && patch == o.patch && xyzD65 == o.xyzD65 && xyzLight == o.xyzLight &&
           labD50 == o.labD50 && labD65 == o.labD65 && srgbLinear == o.srgbLinear && ir == o.ir &&
           scene == o.scene && means == o.means && clipped == o.clipped && target8 == o.target8;
}

bool WhiteTruth::operator==(const WhiteTruth &o) const
{
    return xyz == o.xyz && sensor == o.sensor && rg == o.rg && bg == o.bg && gainR == o.gainR &&
           gainB == o.gainB && signalG == o.signalG;
}

double CaptureTruth::GainAt(int channel, int x, int y) const
{
    return gain.AtSample(channel, x, y, format.width, format.height);
}

double CaptureTruth::BlackAt(int channel, int x, int y) const
{
    return black.At(channel, x, y, format.width, format.height);
}

double CaptureTruth::MeanActiveBlack(int channel) const
{
    double sum = 0.0;
    long long count = 0;
    // Starts below the first obRows rows: with obRows 2 and height 8, rows 2 to 7 are averaged.
    // Each call scans all of these rows, so keep the result instead of calling it per sample.
    for (int y = black.obRows; y < format.height; ++y) {
        for (int x = 0; x < format.width; ++x) {
            if (format.Channel(x, y) != channel)
                continue;
            sum += BlackAt(channel, x, y);
            ++count;
        }
    }
    // A channel with no sample in these rows gives 0 instead of a division by zero.
    return count ? sum / count : 0.0;
}

bool CaptureTruth::operator==(const CaptureTruth &o) const
{
    return format == o.format && target == o.target && name == o.name && kind == o.kind && rawFile == o.rawFile &&
           roiFile == o.roiFile && targetFile == o.targetFile && iso == o.iso && seed == o.seed &&
           light == o.light && exposure == o.exposure && fullScale == o.fullScale &&
           signalScale == o.signalScale && cameraMatrix == o.cameraMatrix && adaptation == o.adaptation &&
           chartCols == o.chartCols && chartRows == o.chartRows && patches == o.patches && white == o.white &&
           ccm == o.ccm && gain == o.gain && black == o.black && noise == o.noise && aberration == o.aberration &&
           ir == o.ir && checker == o.checker;
}

} // namespace synthcap
