// The four shading and aberration libraries as other deliverables see them: only their
// entry points exported, and the version functions the about box resolves by name.

#include "TbxCalcLibraryTable.h"

#include "ExportedSymbols.h"
#include "OrbPlatform.h"

#include <QLibrary>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Takes the name without an extension and adds .dll, the form the dllName keys of the second test
// have, before LibraryFileName turns it into the file name to look for.
QString LibraryPath(const char *name)
{
    return OrbPlatform::JoinPath(QStringLiteral(SHADING_LIBRARY_DIR),
                                 OrbPlatform::LibraryFileName(QString::fromLatin1(name) + QStringLiteral(".dll")));
}

TEST(ShadingLibraries, ExportOnlyTheirEntryPoints)
{
    // The colour library's entries carry parameter lists because its functions have C++ linkage,
    // where the parameter types are part of the symbol; the other three libraries are listed by
    // bare names. Adjacent literals join, so an entry split over two lines is still one symbol.
    // The keys compare as pointers, not as text, which does not matter because the map is only
    // walked.
    const std::map<const char *, QStringList> expected = {
        {"calcColorShading",
         {"acs_calc_light_index(isp_acs_calibration_cfg const*, acs_light_fusion const*, short*, int)",
          "acs_multi_light_fusion(isp_acs_calibration_cfg const*, acs_light_avg const*, acs_src_valid const*, "
          "acs_light_fusion*, int)",
          "acs_single_light_average(isp_acs_calibration_cfg const*, acs_light_avg*, int)",
          "mpi_isp_acs_calibration(isp_acs_calibration_cfg const*, isp_cmos_acs*, isp_acs_light_coordinate*)",
          "mpi_isp_acs_version(char*)",
          "mpi_isp_y_shading_calibration(isp_acs_calibration_cfg const*, isp_cmos_acs*)",
          "resample_image(isp_acs_calibration_cfg const*, acs_light_fusion const*, isp_lsc_grid_step const*, "
          "isp_cmos_acs*)",
          "resample_image_map(cv::Mat&, cv::Mat&, isp_lsc_grid_step const*)",
          "resample_y_image(isp_acs_calibration_cfg const*, double const*, double const*, isp_lsc_grid_step const*, "
          "isp_cmos_acs*)",
          "y_shading_calibration(isp_acs_calibration_cfg const*, double*, double*, short&, short&)"}},
        {"calcMeshShading",
         {"lsc_fisheye_calibration", "lsc_generate_grid_info", "mpi_isp_mlsc_calibration", "mpi_isp_mlsc_correction",
          "mpi_isp_mlsc_version", "rlsc_generate_gain_info", "zxisp_lsc_hw"}},
        {"calcRadialShading",
         {"isp_radial_shading_calibration", "isp_rlsc_correction", "mpi_isp_rlsc_calibration",
          "mpi_isp_rlsc_correction", "mpi_isp_rlsc_version"}},
        {"calcChromaAberration",
         {"allocate_buffer", "allocate_interp_buffer", "bmp_show", "cac_ind_sci5x5", "cac_white_balance",
          "clear_buffer", "clear_interp_buffer", "gcac_calib", "gcac_cor", "gcac_interp", "gcac_raw_extend",
          "gcac_version", "get_cac_filter_value", "mirror_cac_calib", "separate_rgb", "variance_cal"}},
    };
    for (const auto &[library, symbols] : expected) {
        // Both lists are sorted so that the names decide and not their order in the library; an
        // extra name fails the test just as a missing one does.
        QStringList sorted = symbols;
        sorted.sort();
        // Sanitizer builds add their own interface symbols.
        QStringList exported = ExportedSymbols(LibraryPath(library));
        exported.sort();
        // remove_if keeps the order of what stays, so the list is still sorted after the filter.
        exported.erase(std::remove_if(exported.begin(), exported.end(),
                                      [](const QString &s) { return s.startsWith(QStringLiteral("__")); }),
                       exported.end());
        EXPECT_EQ(exported, sorted) << library << ":\n" << exported.join('\n').toStdString();
    }
}

// The about box's table: each library found by its file name, its version function
// resolved by name and called the way the table says.
TEST(ShadingLibraries, AboutBoxFindsTheirVersions)
{
    const std::map<std::string, std::string> versions = {
        {"calcMeshShading.dll", "V4.6.1"}, {"calcRadialShading.dll", "V1.4.1"}, {"calcChromaAberration.dll", "V4.4.1"}};
    // Counts the matched rows, so that a library dropped from the table fails the test instead of
    // being passed over.
    int found = 0;
    for (const TbxCalcLibrary &entry : CALC_LIBRARY_TABLE) {
        const auto version = versions.find(entry.dllName);
        if (version == versions.end())
            continue;
        ++found;
        QLibrary library(OrbPlatform::JoinPath(QStringLiteral(SHADING_LIBRARY_DIR),
                                               OrbPlatform::LibraryFileName(QLatin1String(entry.dllName))));
        ASSERT_TRUE(library.load()) << entry.dllName << ": " << library.errorString().toStdString();
        QFunctionPointer function = library.resolve(entry.versionFunction);
        ASSERT_NE(function, nullptr) << entry.versionFunction;
        char buffer[128];
        // No byte is zero after this fill, so the text comparison below holds only if the function
        // writes its own terminator.
        memset(buffer, 0x7F, sizeof(buffer));
        // A resolved symbol carries no type, so takesBufferSize selects the signature to cast to;
        // it has to agree with the function's real parameters.
        const int result = entry.takesBufferSize
                               ? reinterpret_cast<int (*)(char *, unsigned int)>(function)(buffer, sizeof(buffer))
                               : reinterpret_cast<int (*)(char *)>(function)(buffer);
        EXPECT_EQ(result, 0) << entry.dllName;
        EXPECT_STREQ(buffer, version->second.c_str()) << entry.dllName;
        // Unloading waits until after the call, because function points into the library's code.
        library.unload();
    }
    EXPECT_EQ(found, 3);

    // The colour shading library's version (bound at link time, C++ linkage).
    QLibrary colour(LibraryPath("calcColorShading"));
    ASSERT_TRUE(colour.load()) << colour.errorString().toStdString();
    // The mangled name spells the signature: 19 is the length of mpi_isp_acs_version and Pc its
    // char * parameter. The plain name would not resolve, and a change of parameters or linkage
    // changes this string.
    auto version = reinterpret_cast<int (*)(char *)>(colour.resolve("_Z19mpi_isp_acs_versionPc"));
    ASSERT_NE(version, nullptr);
    char text[256];
    EXPECT_EQ(version(text), 0);
    EXPECT_STREQ(text, "V1.0.0");
}

} // namespace
