// The noise library's exported interface: the version by its plain name, the rest with C++ linkage.

#include "ExportedSymbols.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <algorithm>

// Checks the built library from two sides: first the list of its symbol names, then a real load
// that resolves the version function by its unmangled name and calls it.
TEST(NoiseLibrary, ExportsItsOperationsAndNothingElse)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(NOISE_LIBRARY));
    // Names with a leading double underscore are dropped first, so neither the search for
    // forbidden names nor the count below sees them.
    symbols.erase(std::remove_if(symbols.begin(), symbols.end(), [](const QString &s) { return s.startsWith("__"); }),
                  symbols.end());
    for (const char *expected :
         {"NRCalib_Version", "iso_num_cur", "GetNRCurIsoNum()", "NrCalibMainCall2Raw_wrap(nr_calibration*, nr_calibration_res*)",
          "NrCalib_conv(nr_calibration_convin*, nr_calibration_convout*)",
          "parse_noise_profile(std::vector<float, std::allocator<float> >)",
          "get_score_from_sensor(int, int, noise_profile, int)", "get_kb_maxrange_iso(int, int, noise_profile)",
          "nr_calib_checkcalibparm(nr_calibration const*, nr_calibration_res*)", "get_os08a_noiseprofile()"})
        EXPECT_TRUE(symbols.contains(QString::fromLatin1(expected))) << expected;
    for (const QString &symbol : symbols)
        EXPECT_FALSE(symbol.contains(QStringLiteral("std::vector<double, std::allocator<double> >::")) ||
                     symbol.contains(QStringLiteral("nrcalib::")) || symbol.contains(QStringLiteral("Eigen")))
            << symbol.toStdString();
    // Only names with a parameter list hold a parenthesis, so NRCalib_Version and iso_num_cur are
    // outside this count. Exporting one more C++ function, or hiding one, changes it.
    EXPECT_EQ(symbols.filter(QStringLiteral("(")).size(), 45);

    QLibrary library(QStringLiteral(NOISE_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto version = reinterpret_cast<int (*)(char *)>(library.resolve("NRCalib_Version"));
    // A fatal check, because the next step calls through this pointer.
    ASSERT_NE(version, nullptr);
    char text[128];
    EXPECT_EQ(version(text), 0);
    EXPECT_STREQ(text, "V1.1.1");
}
