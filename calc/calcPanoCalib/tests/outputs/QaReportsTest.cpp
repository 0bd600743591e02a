/*
 * Checks the quality reports of a calibration: distance histograms, the ratios derived from them,
 * the report files and the console totals. The calls build on each other: distance_histograms
 * gives the bins and accept ratios, compute_dist_ratios then adds the distance ratios and stores
 * totals, minima and means back in the measures, and distance_table_text turns both into text.
 * write_qa_reports starts from the raw measures and leaves the derived ratios in them as well.
 * Histograms and ratios hold one entry per set, followed by one for all sets together. Written
 * files are compared byte for byte with golden files, and the measures mostly come from one shared
 * example.
 */
#include "InterfaceTestSupport.h"

#include "interface/qa_reports.h"

#include "SeededFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

using panotest::TestFolder;

namespace {

// A golden file's text with the report's CR LF line ends.
std::string golden(const std::string &name)
{
    const std::string text = panotest::read_bytes(std::string(PANO_CALIB_GOLDEN_DIR) + "/" + name);
    // A CR goes before each LF, so "a\nb" becomes "a\r\nb". The golden file itself must have plain
    // LF ends: one saved with CR LF would come out as CR CR LF and match no report.
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// Set 0: camera 1 alone, poses at 199.9, 200 and -50 mm (the last rejected). Set 1: cameras 1
// and 2, poses at 12345, 350.5, 1000, 2500.25 (rejected) and 4100 mm.
panocalib::QaMeasures two_sets()
{
    panocalib::QaMeasures qa;
    // The overall figures agree with the per-set ones below: 162 + 270 = 432 points, and the mean
    // weighted by points is (162 x 0.2 + 270 x 0.28) / 432 = 0.25. Keep them consistent when
    // changing a set, and update the golden files too.
    qa.max_reprojection_error = 1.125;
    qa.mean_reprojection_error = 0.25;
    qa.matched_points = 432;
    qa.min_board_distance = -50.0;
    qa.max_board_distance = 12345.0;
    qa.set_matched_points = {162, 270};
    qa.set_max_error = {0.75, 1.125};
    qa.set_mean_error = {0.2, 0.28};
    // The limits include rejected poses: -50 is the minimum of set 0 although that pose is not
    // accepted. This is what makes its range 250 mm rather than 0.1 mm.
    qa.set_min_distance = {-50.0, 350.5};
    qa.set_max_distance = {200.0, 12345.0};
    qa.set_board_distances = {{199.9, 200.0, -50.0}, {12345.0, 350.5, 1000.0, 2500.25, 4100.0}};
    // Parallel to set_board_distances: the same set index, then the same pose index. A pose added
    // to one list needs its flag in the other.
    qa.set_board_accepted = {{true, true, false}, {true, true, true, false, true}};
    qa.set_cameras = {{1}, {1, 2}};
    return qa;
}

} // namespace

TEST(QaReports, HistogramsAndRatiosOfTwoSets)
{
    panocalib::QaMeasures qa = two_sets();
    const auto settings = panocalib::DistanceHistogramSettings::for_lens(0);
    panocalib::QaRatios ratios = panocalib::distance_histograms(qa, settings);
    // Two sets plus the entry over all sets, at index 2.
    ASSERT_EQ(ratios.fine_histograms.size(), 3u);
    // 50 bins over 10000 mm are 200 mm wide and the 10 coarse ones 1000 mm, so a distance of
    // exactly 200 opens bin 1.
    ASSERT_EQ(ratios.fine_histograms[0].size(), 50u);
    ASSERT_EQ(ratios.coarse_histograms[0].size(), 10u);
    // 199.9 in fine bin 0, 200 in bin 1, 12345 in the last; the rejected -50 nowhere.
    EXPECT_EQ(ratios.fine_histograms[0][0], 1);
    EXPECT_EQ(ratios.fine_histograms[0][1], 1);
    EXPECT_EQ(ratios.fine_histograms[1][49], 1);
    // 200 from set 0 and 350.5 from set 1 share this bin.
    EXPECT_EQ(ratios.fine_histograms[2][1], 2);
    // 199.9, 200 and 350.5; the pose at exactly 1000 already belongs to coarse bin 1.
    EXPECT_EQ(ratios.coarse_histograms[2][0], 3);
    EXPECT_EQ(ratios.coarse_histograms[2][9], 1);
    EXPECT_DOUBLE_EQ(ratios.accept_ratios[0], 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(ratios.accept_ratios[1], 0.8);
    // Pooled over the poses, 6 accepted of 8, and not the mean of the two set ratios, which is
    // about 0.733.
    EXPECT_DOUBLE_EQ(ratios.accept_ratios[2], 0.75);

    // Needs the histograms from the call above. It also writes the summary fields of qa, which are
    // checked below.
    panocalib::compute_dist_ratios(ratios, qa, settings);
    // (fine coverage + coarse coverage) x range / 1000 with a span of 10000 mm:
    // (2/50 + 1/10) x 250, (4/50 + 4/10) x 11994.5, all sets (5/50 + 4/10) x 12395.
    EXPECT_NEAR(ratios.dist_ratios[0], 0.035, 1e-12);
    EXPECT_NEAR(ratios.dist_ratios[1], 5.75736, 1e-12);
    EXPECT_NEAR(ratios.dist_ratios[2], 6.1975, 1e-12);
    EXPECT_NEAR(qa.total_dist_ratio, 6.1975, 1e-12);
    EXPECT_NEAR(qa.min_dist_ratio, 0.035, 1e-12);
    EXPECT_EQ(qa.min_dist_ratio_set, 0);
    // The mean and the minimum run over the sets alone; the all-sets entry goes into the total
    // instead. Including 6.1975 here would give about 3.997 rather than 2.89618.
    EXPECT_NEAR(qa.mean_dist_ratio, (0.035 + 5.75736) / 2, 1e-12);
    EXPECT_DOUBLE_EQ(qa.total_accept_ratio, 0.75);
    EXPECT_DOUBLE_EQ(qa.min_accept_ratio, 2.0 / 3.0);
    EXPECT_EQ(qa.min_accept_ratio_set, 0);
    EXPECT_DOUBLE_EQ(qa.mean_accept_ratio, (2.0 / 3.0 + 0.8) / 2);
}

TEST(QaReports, ACircularFisheyeCountsFifteenFineBins)
{
    panocalib::QaMeasures qa = two_sets();
    const auto settings = panocalib::DistanceHistogramSettings::for_lens(2);
    panocalib::QaRatios ratios = panocalib::distance_histograms(qa, settings);
    ASSERT_EQ(ratios.fine_histograms[1].size(), 15u);
    ASSERT_EQ(ratios.coarse_histograms[1].size(), 6u);
    // The span is 3000 mm here, yet accepted poses beyond it are counted in the last bin rather
    // than dropped.
    EXPECT_EQ(ratios.fine_histograms[1][14], 2); // 12345 and 4100 in the last bin
    EXPECT_EQ(ratios.coarse_histograms[1][5], 2);
    panocalib::compute_dist_ratios(ratios, qa, settings);
    // Span 3000: (2/15 + 1/6) x 250 / 300, (3/15 + 3/6) x 11994.5 / 300, (4/15 + 3/6) x 12395 / 300.
    EXPECT_NEAR(ratios.dist_ratios[0], 0.25, 1e-12);
    EXPECT_NEAR(ratios.dist_ratios[1], 0.7 * 11994.5 / 300.0, 1e-9);
    EXPECT_NEAR(ratios.dist_ratios[2], (4.0 / 15.0 + 0.5) * 12395.0 / 300.0, 1e-9);

    const std::string table = panocalib::distance_table_text(qa, ratios);
    // The row holds the last fine bin for set 0, set 1 and all sets, in that order. Its label ends
    // at 3000 although the two poses counted in it lie at 4100 and 12345.
    EXPECT_NE(table.find(",[2800 - 3000),0,,,[2800 - 3000),2,,,[2800 - 3000),2,,\r\n"), std::string::npos);
    EXPECT_EQ(table.find("[3000 - 3200)"), std::string::npos);
}

TEST(QaReports, OneSetAndNoSets)
{
    panocalib::QaMeasures one;
    one.set_board_distances = {{500.0, 900.0}};
    one.set_board_accepted = {{true, false}};
    one.set_min_distance = {500.0};
    one.set_max_distance = {900.0};
    one.set_cameras = {{3}};
    const auto settings = panocalib::DistanceHistogramSettings::for_lens(1);
    panocalib::QaRatios ratios = panocalib::distance_histograms(one, settings);
    panocalib::compute_dist_ratios(ratios, one, settings);
    EXPECT_EQ(one.min_dist_ratio_set, 0);
    // With a single set, minimum and mean must both equal that set's ratio, so they are compared
    // with it exactly instead of with a number worked out by hand.
    EXPECT_EQ(one.min_dist_ratio, ratios.dist_ratios[0]);
    EXPECT_EQ(one.mean_dist_ratio, ratios.dist_ratios[0]);
    EXPECT_DOUBLE_EQ(one.min_accept_ratio, 0.5);
    EXPECT_DOUBLE_EQ(one.mean_accept_ratio, 0.5);

    panocalib::QaMeasures none;
    ratios = panocalib::distance_histograms(none, settings);
    panocalib::compute_dist_ratios(ratios, none, settings);
    // Zero accepted poses of zero is 0 / 0, which gives not-a-number in floating point, whereas
    // the distance ratio below stays a plain zero.
    EXPECT_TRUE(std::isnan(none.total_accept_ratio)); // no poses at all
    EXPECT_TRUE(std::isnan(none.min_accept_ratio));
    EXPECT_EQ(none.total_dist_ratio, 0.0);
    const std::string table = panocalib::distance_table_text(none, ratios);
    // The 26 characters are three line ends (6), the title (18) and its own line end (2).
    EXPECT_EQ(table.substr(0, 4 + 20 + 2), "\r\n\r\n\r\nDistance Histogram\r\n");
}

TEST(QaReports, ANotANumberRatioNeverBecomesTheMinimum)
{
    panocalib::QaMeasures qa;
    // The middle set has no poses, so its accept ratio is 0 / 0. It sits between ratios of 1 and
    // 0.5, so the search for the minimum must step over it and still reach set 2.
    qa.set_board_distances = {{300.0}, {}, {700.0, 800.0}};
    qa.set_board_accepted = {{true}, {}, {false, true}};
    // The empty set keeps a 0.0 here so that the later sets stay at their own index.
    qa.set_min_distance = {300.0, 0.0, 700.0};
    qa.set_max_distance = {300.0, 0.0, 800.0};
    qa.set_cameras = {{1}, {2}, {1, 2}};
    const auto settings = panocalib::DistanceHistogramSettings::for_lens(0);
    panocalib::QaRatios ratios = panocalib::distance_histograms(qa, settings);
    panocalib::compute_dist_ratios(ratios, qa, settings);
    EXPECT_TRUE(std::isnan(ratios.accept_ratios[1]));
    EXPECT_DOUBLE_EQ(qa.min_accept_ratio, 0.5);
    EXPECT_EQ(qa.min_accept_ratio_set, 2);
}

TEST(QaReports, ModelReportFiles)
{
    TestFolder folder;
    const std::string prefix = folder.file("rig");
    panocalib::QaMeasures qa = two_sets();
    bool written = false;
    const std::string console = panotest::console_of([&] { written = panocalib::write_qa_reports(prefix.c_str(), 0, qa, 2); });
    EXPECT_TRUE(written);
    EXPECT_EQ(console, "");
    EXPECT_EQ(panotest::read_bytes(prefix + "_distance.csv"), golden("two_sets_distance.csv"));
    EXPECT_EQ(panotest::read_bytes(prefix + "_QA_Measures.txt"), golden("two_sets_QA_Measures.txt"));
    // The measures are passed by reference and come back with the derived ratios filled in.
    EXPECT_NEAR(qa.min_dist_ratio, 0.035, 1e-12);
}

TEST(QaReports, PrefixesTooLongForThePathBuffer)
{
    TestFolder folder;
    // A folder path of a chosen length below the test folder, made of names of 100 characters.
    const auto prefix_of_length = [&](std::size_t length) {
        std::string path = folder.folder();
        // Stops once the rest fits in one name, so the last part has at most 100 characters and no
        // name gets near the usual limit of 255. The returned prefix has exactly the requested
        // length, provided the test folder's own path is shorter than that; otherwise the unsigned
        // subtraction below would wrap around.
        while (path.size() + 101 < length)
            path += "/" + std::string(100, 'd');
        std::filesystem::create_directories(path);
        return path + "/" + std::string(length - path.size() - 1, 'p');
    };

    // "_distance.csv" fits (1021 + 13 characters and the zero would not, 1008 + 13 do), the QA
    // text's 16 characters do not.
    const std::string table_only = prefix_of_length(1008);
    panocalib::QaMeasures qa = two_sets();
    // Starts as true so that the false expected below can only come from the call.
    bool written = true;
    std::string console = panotest::console_of([&] { written = panocalib::write_qa_reports(table_only.c_str(), 0, qa, 2); });
    EXPECT_FALSE(written);
    EXPECT_EQ(console, "Error : file path error, \n");
    // The table is complete on disk although the call reports failure: the two files are written
    // one after the other, and the first is not taken back.
    EXPECT_EQ(panotest::read_bytes(table_only + "_distance.csv"), golden("two_sets_distance.csv"));
    EXPECT_FALSE(std::filesystem::exists(table_only + "_QA_Measures.txt"));

    // 1011 + 13 = 1024 characters, the same length at which the QA text failed above (1008 + 16),
    // so now the table's path is refused too. The message still appears once, not once per file.
    const std::string neither = prefix_of_length(1011);
    // Fresh measures, because the previous call already stored its ratios in qa and the check of
    // min_dist_ratio below would pass without this call doing anything.
    qa = two_sets();
    written = true;
    console = panotest::console_of([&] { written = panocalib::write_qa_reports(neither.c_str(), 0, qa, 2); });
    EXPECT_FALSE(written);
    EXPECT_EQ(console, "Error : file path error, \n");
    EXPECT_FALSE(std::filesystem::exists(neither + "_distance.csv"));
    EXPECT_NEAR(qa.min_dist_ratio, 0.035, 1e-12); // stored all the same

    const std::string nowhere = folder.file("no/such/folder/rig");
    written = true;
    console = panotest::console_of([&] { written = panocalib::write_qa_reports(nowhere.c_str(), 0, qa, 2); });
    EXPECT_FALSE(written);
    EXPECT_EQ(console, "Can not open distance file : " + nowhere + "_distance.csv\n\n");
}

// In a folder that takes no file (a full disk, a read-only folder) the reports fail and the
// earlier ones keep their bytes.
TEST(QaReports, AFolderThatTakesNoReportFailsAndKeepsTheEarlierReports)
{
    const QByteArray table("earlier table"), text("earlier text"), production("earlier report");
    for (const FolderWithoutRoom &kind : FoldersWithoutRoom()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<SeededFolder> folder = kind.make();
        ASSERT_TRUE(folder->IsValid());
        folder->Place(QStringLiteral("rig_distance.csv"), table);
        folder->Place(QStringLiteral("rig_QA_Measures.txt"), text);
        QDir(folder->FilePath(QString())).mkdir(QStringLiteral("tmp"));
        folder->Place(QStringLiteral("tmp/Prod_QA_Measures.txt"), production);
        // Everything above has to be in place first, since the folder takes no more files once
        // locked.
        ASSERT_TRUE(folder->Lock());
        panocalib::QaMeasures qa = two_sets();
        bool written = true;
        // encodeName gives the path in the byte encoding the file system expects, as the report
        // writer takes a plain char string.
        const std::string prefix = QFile::encodeName(folder->FilePath(QStringLiteral("rig"))).toStdString();
        panotest::console_of([&] { written = panocalib::write_qa_reports(prefix.c_str(), 0, qa, 2); });
        EXPECT_FALSE(written);
        EXPECT_EQ(folder->Read(QStringLiteral("rig_distance.csv")), table);
        EXPECT_EQ(folder->Read(QStringLiteral("rig_QA_Measures.txt")), text);
        // The exact list also catches a half-written or temporary file left beside the reports.
        EXPECT_EQ(folder->Entries(), QStringList({"rig_QA_Measures.txt", "rig_distance.csv"}));

        // The production report goes to a path relative to the working folder. That setting
        // belongs to the whole process, so it is put back before the checks and later tests are
        // not affected.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(QFile::encodeName(folder->FilePath(QString())).toStdString());
        panotest::console_of([&] { written = panocalib::write_production_report(panocalib::ProdQaMeasures(), 3); });
        std::filesystem::current_path(previous);
        EXPECT_FALSE(written);
        EXPECT_EQ(folder->Read(QStringLiteral("tmp/Prod_QA_Measures.txt")), production);
    }
}

TEST(QaReports, ProductionReportAndTotals)
{
    panocalib::ProdQaMeasures qa;
    // The totals follow from the lists below: 60 + 36 = 96 points, an average error of (60 x 0.25
    // + 36 x 0.4166666666) / 96 = 0.3125, and a mean feature delta over the three cameras of
    // 0.0625.
    qa.minimum_point_radius = 980.0;
    qa.maximum_point_radius = 1012.5;
    qa.maximum_reproj_err = 1.5;
    qa.average_reproj_err = 0.3125;
    qa.matched_point_count = 96;
    qa.average_feature_delta = 0.0625;
    qa.maximum_feature_delta = 0.25;
    qa.pair_matched_point_count = {60, 36};
    qa.pair_minimum_point_radius = {980.0, 990.0};
    qa.pair_maximum_point_radius = {1010.0, 1012.5};
    qa.pair_maximum_reproj_err = {1.5, 0.875};
    qa.pair_average_reproj_err = {0.25, 0.4166666666};
    qa.camera_average_feature_delta = {0.05, 0.0625, 0.075};
    qa.camera_maximum_feature_delta = {0.2, 0.25, 0.125};

    // The report lands in tmp/ below the working folder.
    TestFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.folder());
    bool written = true;
    const std::string console = panotest::console_of([&] { written = panocalib::write_production_report(qa, 3); });
    EXPECT_FALSE(written) << "no tmp folder";
    EXPECT_EQ(console, "Can not write the QA file : .\\tmp\\Prod_QA_Measures.txt\n\n");
    // The writer must not create the folder itself; the same call succeeds once the test has made
    // it.
    EXPECT_FALSE(std::filesystem::exists("tmp"));
    std::filesystem::create_directory("tmp");
    EXPECT_TRUE(panocalib::write_production_report(qa, 3));
    // Read before the working folder is restored, because this path is relative as well.
    const std::string report = panotest::read_bytes("tmp/Prod_QA_Measures.txt");
    std::filesystem::current_path(previous);
    EXPECT_EQ(report, golden("Prod_QA_Measures.txt"));

    std::ostringstream out;
    out.precision(13);
    panocalib::print_production_totals(qa, out);
    // The radii are printed divided by 1000, so 1012.5 becomes 1.0125; the other values appear as
    // stored.
    EXPECT_EQ(out.str(), "QA Measures\nAverage Reprojection Error: 0.3125\nMaximum Reprojection Error: 1.5\n"
                         "Matched Point Count: 96\nMinimum Point Radius: 0.98\nMaximum Point Radius: 1.0125\n"
                         "Average Feature Delta: 0.0625\nMaximum Feature Delta: 0.25\n");
}
