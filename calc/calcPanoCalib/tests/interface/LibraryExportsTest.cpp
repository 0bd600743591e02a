#include "ExportedSymbols.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(CalcPanoCalibLibrary, ExportsItsEntryPointsAndNothingElse)
{
    // Nothing of the internals, not even the standard library's templates instantiated over them.
    const QStringList entry_points = ExportedEntryPoints(QStringLiteral(PANO_CALIB_LIBRARY));
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(),
              "rad_uvu_create_osd rad_uvu_lut_from_calibration rad_uvu_mask_transform rad_uvu_model_calibration "
              "rad_uvu_version voz_izu_dirazezavur");
}
