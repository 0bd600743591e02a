/*
 * Checks the cube-map lookup tables cell by cell against an independent projection by the
 * renderer. A test usually builds a rig, writes its calibration and masks under common prefixes,
 * runs the table writer and reads cells back through the decoder. Other tests call the cell
 * packing and the cube directions directly, with exact expected values. The face layout, the
 * distance and the rounding are restated here, so a change to any of them in the writer has to be
 * repeated in these helpers. The failure tests look at the codes, the messages and the files left
 * behind.
 */
#include "InterfaceTestSupport.h"
#include "MeshFileDecoder.h"

#include "interface/mask_weights.h"
#include "interface/mesh_luts.h"

#include "FileSizeLimit.h"

#include <rigrender/RigRender.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using panotest::TestFolder;

namespace {

// The same distance appears twice because the table writer takes metres and the renderer's points
// are in millimetres; the two constants must be changed together.
constexpr float kConvergenceDistance = 2.0f; // metres
constexpr double kDistanceMm = 2000.0;
// One step of a stored position, which has 13 fractional bits.
constexpr double kCellUnit = 1.0 / 8192.0;

// The direction of grid point (row, column) of a face, as the cube sampling defines it.
rigrender::Vec3 face_direction(int face, int face_size, int row, int column)
{
    // The division is done in integers, giving 64 for face size 129 and 126 for 253.
    const double s = (face_size - 1) / 2;
    // Index 128 is the middle. On the small face column 64 gives -1 and column 192 gives 1, while
    // column 0 gives -2: the 256 grid points reach past the face's edges.
    const double a = (column - 128) / s, b = (row - 128) / s;
    // The faces go in pairs along x, y and z, positive before negative. The column runs along the
    // first remaining axis and the row along the second.
    switch (face) {
    case 0: return {1.0, a, b};
    case 1: return {-1.0, a, b};
    case 2: return {a, 1.0, b};
    case 3: return {a, -1.0, b};
    case 4: return {a, b, 1.0};
    default: return {a, b, -1.0};
    }
}

double clamped(double position)
{
    // The range a stored position can hold: 27 signed bits with 13 of them fractional reach from
    // -8192 up to just under 8192, and the writer stops at 8191.
    return std::min(std::max(position, -8192.0), 8191.0);
}

// A rig's calibration file and masks in a folder, named as the lookup-table driver expects.
struct RigFiles {
    std::string calibration;
    std::string mask_prefix;
    std::string output_prefix;
};

// Masks are numbered by their place in the vector, which must follow the camera order of the rig.
// An empty vector writes the calibration alone, which the test of refused calls relies on.
RigFiles write_rig_files(const TestFolder &folder, const rigrender::Rig &rig, const std::vector<cv::Mat> &masks)
{
    RigFiles files{folder.file("rig.cal"), folder.file("mask"), folder.file("mesh")};
    EXPECT_TRUE(rigrender::writeCalibrationFile(files.calibration, rig));
    for (std::size_t k = 0; k < masks.size(); ++k)
        EXPECT_TRUE(cv::imwrite(files.mask_prefix + "_" + std::to_string(k) + ".png", masks[k]));
    return files;
}

std::vector<cv::Mat> validity_masks(const rigrender::Rig &rig)
{
    std::vector<cv::Mat> masks;
    for (const rigrender::RigCamera &camera : rig.cameras)
        masks.push_back(rigrender::validityMask(camera));
    return masks;
}

std::string mesh_file(const RigFiles &files, int camera)
{
    return panotest::read_bytes(files.output_prefix + "_" + std::to_string(camera) + ".bin");
}

// One camera of 160 x 120, for tests that need no real rig and would only be slowed by larger
// images.
rigrender::Rig small_fisheye()
{
    rigrender::CameraSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.hfovDeg = 150.0;
    return rigrender::Rig::fromSpecs({spec});
}

// For runs that are expected to succeed: it also requires an empty console, so a test of a failure
// has to call the writer itself. The final argument is 1 for a calibration file and 0 for a
// project, the reverse of the exported record's is_ptgui.
int mesh_luts(const RigFiles &files, int face_size)
{
    int result = -100;
    const std::string console = panotest::console_of([&] {
        result = panocalib::mesh_luts_from_calibration(files.calibration.c_str(), files.mask_prefix.c_str(),
                                                       files.output_prefix.c_str(), kConvergenceDistance, face_size, 1);
    });
    EXPECT_EQ(console, "");
    return result;
}

} // namespace

TEST(MeshLuts, CellsHoldTheRenderersProjectionOfEveryCubeDirection)
{
    TestFolder folder;
    const rigrender::Rig rig = rigrender::Rig::fisheye3();
    const RigFiles files = write_rig_files(folder, rig, validity_masks(rig));

    // The second size writes over the tables of the first, so both passes use the same paths.
    for (int face_size : {129, 253}) {
        SCOPED_TRACE("face size " + std::to_string(face_size));
        ASSERT_EQ(mesh_luts(files, face_size), 0);
        for (int k = 0; k < rig.size(); ++k) {
            SCOPED_TRACE("camera " + std::to_string(k));
            const rigrender::RigCamera &camera = rig.cameras[std::size_t(k)];
            const rigrender::CameraProjector projector(camera.model);
            const std::string bytes = mesh_file(files, k);
            ASSERT_EQ(bytes.size(), panotest::kMeshFileBytes);
            // Each tile has 256 bytes, so byte 24576 is the start of tile 96, which is column 768.
            // Three faces fill the 768 columns before it, and the remaining 32 tiles take 8192
            // bytes.
            EXPECT_EQ(bytes.substr(24576, 8192), std::string(8192, '\0')); // the zero tiles of band 0
            // Columns 768..1023 are zero in every band of both halves.
            for (std::size_t band = 0; band < 128; ++band)
                ASSERT_EQ(bytes.substr(band * 32768 + 24576, 8192), std::string(8192, '\0')) << band;

            int compared = 0;
            for (int face = 0; face < 6; ++face)
                for (int row = 0; row < 256; ++row)
                    for (int column = 0; column < 256; ++column) {
                        const panotest::MeshCell cell = panotest::mesh_cell_of(bytes, face, row, column);
                        rigrender::Vec2 pixel;
                        // Directions for which the renderer gives no pixel are left out of the
                        // comparison.
                        if (!projector.project(kDistanceMm * face_direction(face, face_size, row, column), &pixel))
                            continue;
                        ++compared;
                        // The writer adds 0.5 and truncates toward zero. For a positive value that
                        // errs by half a step at most, but for a negative one by almost 1.5:
                        // -6144.49 becomes -6143.
                        ASSERT_NEAR(cell.x, clamped(pixel.x), 1.5 * kCellUnit) << face << " " << row << " " << column;
                        ASSERT_NEAR(cell.y, clamped(pixel.y), 1.5 * kCellUnit) << face << " " << row << " " << column;
                        // The lower limit is -1 and not 0, because truncation moves positions
                        // between -1 and 0 to pixel 0.
                        const bool inside = pixel.x > -1.0 && pixel.x < camera.width() && pixel.y > -1.0 &&
                                            pixel.y < camera.height();
                        if (!inside) {
                            // Outside the frame the position is still stored, but the weight must
                            // be 0. Within the frame a positive weight is demanded only away from
                            // the border; the strip along it is left unchecked, since the mask may
                            // end there.
                            ASSERT_EQ(cell.weight, 0) << face << " " << row << " " << column;
                        } else if (pixel.x > 0.5 && pixel.y > 0.5 && pixel.x < camera.width() - 1.5 &&
                                   pixel.y < camera.height() - 1.5) {
                            ASSERT_GT(cell.weight, 0) << face << " " << row << " " << column;
                        }
                    }
            // The fisheyes see more than a hemisphere: most of the cube has an image.
            EXPECT_GT(compared, 6 * 256 * 256 / 3);
        }
    }
}

TEST(MeshLuts, TheCentreOfFaceZeroIsTheDirectionOfX)
{
    // The result is indexed by face, then by grid row; each block has one line per column with the
    // coordinates x, y and z.
    const panocalib::PointBlocks blocks = panocalib::cube_face_directions(129);
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[0][128].row(128), Eigen::RowVector3d(1.0, 0.0, 0.0));
    // Columns 0..63 lie beyond the face edge at -1, column 64 on it, column 192 on +1.
    EXPECT_LT(blocks[0][128](63, 1), -1.0);
    // Exact comparison is right here: 64 is a power of two, so (64 - 128) / 64 is -1 without
    // rounding.
    EXPECT_EQ(blocks[0][128](64, 1), -1.0);
    EXPECT_EQ(blocks[0][128](192, 1), 1.0);
    EXPECT_EQ(blocks[0][0](0, 2), -2.0);
    // Row and column differ on purpose, so swapped axes would be noticed.
    EXPECT_EQ(blocks[5][7].row(9), Eigen::RowVector3d((9 - 128) / 64.0, (7 - 128) / 64.0, -1.0));
    // The large face: edges at 2 and 254.
    const panocalib::PointBlocks large = panocalib::cube_face_directions(253);
    // Column 254 gives 126 / 126 = 1 and row 2 gives -126 / 126 = -1.
    EXPECT_EQ(large[2][2].row(254), Eigen::RowVector3d(1.0, 1.0, -1.0));

    TestFolder folder;
    const rigrender::Rig rig = rigrender::Rig::fisheye3();
    const RigFiles files = write_rig_files(folder, rig, validity_masks(rig));
    ASSERT_EQ(mesh_luts(files, 129), 0);
    rigrender::Vec2 pixel;
    // Follows the same direction through the whole chain, from the calibration file to the stored
    // cell.
    ASSERT_TRUE(rig.cameras[0].model.project({kDistanceMm, 0.0, 0.0}, &pixel));
    const panotest::MeshCell cell = panotest::mesh_cell_of(mesh_file(files, 0), 0, 128, 128);
    EXPECT_NEAR(cell.x, pixel.x, 1.5 * kCellUnit);
    EXPECT_NEAR(cell.y, pixel.y, 1.5 * kCellUnit);
}

TEST(MeshLuts, WeightsOfADiscMaskFollowTheDistanceFromItsEdge)
{
    TestFolder folder;
    const rigrender::Rig rig = small_fisheye();
    // With its centre at (80, 60) the disc stays at least 9 pixels inside the frame, so the
    // distances are measured to the disc's edge and not to the frame's.
    const double radius = 50.0;
    const cv::Point centre(80, 60);
    cv::Mat disc(120, 160, CV_8U, cv::Scalar(0));
    for (int y = 0; y < disc.rows; ++y)
        for (int x = 0; x < disc.cols; ++x)
            if (std::hypot(x - centre.x, y - centre.y) <= radius)
                disc.at<std::uint8_t>(y, x) = 255;
    const RigFiles files = write_rig_files(folder, rig, {disc});
    ASSERT_EQ(mesh_luts(files, 253), 0);
    const std::string bytes = mesh_file(files, 0);
    ASSERT_EQ(bytes.size(), panotest::kMeshFileBytes);

    const panocalib::MaskWeights weights(disc);
    // The divisor is the largest distance inside the mask, which for a disc is about its radius.
    const double dmax = weights.divisor();
    EXPECT_NEAR(dmax, radius, 1.0);
    int inside = 0;
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < 256; ++row)
            for (int column = 0; column < 256; ++column) {
                const panotest::MeshCell cell = panotest::mesh_cell_of(bytes, face, row, column);
                // Truncation toward zero picks the pixel in the same way as the weight lookup
                // does; -0.5 becomes pixel 0.
                const int px = int(cell.x), py = int(cell.y);
                if (!(cell.x > -1.0 && cell.y > -1.0 && px < disc.cols && py < disc.rows)) {
                    ASSERT_EQ(cell.weight, 0);
                    continue;
                }
                const double edge = radius - std::hypot(px - centre.x, py - centre.y);
                // This also covers a cell whose word is 0: it decodes to pixel (0, 0), which is
                // 100 from the centre, so edge is -50 and the weight must be 0.
                if (edge < 0.0) {
                    ASSERT_EQ(cell.weight, 0) << px << " " << py;
                    continue;
                }
                ++inside;
                // The formula uses an ideal circle where the mask has a jagged edge. One pixel of
                // distance is allowed for that, about 20 weight units at a divisor near 50, and
                // half a unit for rounding.
                ASSERT_NEAR(cell.weight, 1023.0 * edge / dmax, 1023.0 / dmax + 0.5) << px << " " << py;
            }
    // Ensures that enough cells fell within the disc for the comparison to mean something.
    EXPECT_GT(inside, 1000);
}

TEST(MeshLuts, CellWordsOfPositionsAndWeights)
{
    cv::Mat mask(4, 6, CV_8U, cv::Scalar(255));
    mask.at<std::uint8_t>(0, 0) = 128; // counts as outside
    const panocalib::MaskWeights weights(mask);
    // The x field is the top 27 bits, so the shift alone isolates it. The y field has x above it
    // and needs the mask.
    const auto x_field = [](std::uint64_t cell) { return cell >> 37; };
    const auto y_field = [](std::uint64_t cell) { return (cell >> 10) & 0x7FFFFFF; };

    EXPECT_EQ(x_field(panocalib::mesh_cell(10000.0, 1.0, weights)), std::uint64_t(8191) * 8192);
    // -8192 * 8192 is -67108864; adding 0.5 and truncating gives -67108863, which is 0x4000001 in
    // 27-bit two's complement.
    EXPECT_EQ(x_field(panocalib::mesh_cell(-10000.0, 1.0, weights)), 0x4000001u);
    EXPECT_EQ(y_field(panocalib::mesh_cell(1.0, -10000.0, weights)), 0x4000001u);
    EXPECT_EQ(y_field(panocalib::mesh_cell(1.0, 10000.0, weights)), std::uint64_t(8191) * 8192);
    // trunc(2.25 x 8192 + 0.5) and trunc(-0.75 x 8192 + 0.5) = -6143.
    const std::uint64_t cell = panocalib::mesh_cell(2.25, -0.75, weights);
    EXPECT_EQ(x_field(cell), 18432u);
    EXPECT_EQ(y_field(cell), (1u << 27) - 6143u);

    struct Case {
        double x, y;
        int weight;
    };
    // Distances inside the 4 x 6 mask: 1 on the edge, 2 in the middle rows (divisor 2).
    const Case cases[] = {
        {-0.5, 1.0, 512},     // trunc(-0.5) is column 0
        {-1.0, 1.0, 0},       // column -1
        {5.99, 3.0, 512},     // last column and row
        {6.0, 1.0, 0},        // beyond the last column
        {2.0, 1.5, 1023},     // the middle
        {0.0, 0.0, 0},        // grey 128 is outside the mask
        {std::nan(""), 1.0, 0},
        {1.0, std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases) {
        const std::uint64_t word = panocalib::mesh_cell(c.x, c.y, weights);
        EXPECT_EQ(int(word & 0x3FF), c.weight) << c.x << " " << c.y;
    }
    // With no number in either coordinate the whole word is 0, position included.
    EXPECT_EQ(panocalib::mesh_cell(std::nan(""), std::nan(""), weights), 0u);
    // Infinity is clamped like a large finite value, although the table above shows that its
    // weight is 0.
    EXPECT_EQ(y_field(panocalib::mesh_cell(1.0, std::numeric_limits<double>::infinity(), weights)),
              std::uint64_t(8191) * 8192);

    // A mask with nothing inside weighs every cell 0.
    const panocalib::MaskWeights black(cv::Mat(4, 6, CV_8U, cv::Scalar(0)));
    // The divisor falls back to 1, so the weights are 0 / 1 and there is no division by zero.
    EXPECT_EQ(black.divisor(), 1.0);
    EXPECT_EQ(panocalib::mesh_cell(2.0, 1.5, black) & 0x3FF, 0u);
}

TEST(MeshLuts, RefusedCallsWriteNothing)
{
    TestFolder folder;
    const rigrender::Rig rig = rigrender::Rig::fisheye3();
    // No masks are written under the prefix, so the later call that builds mask names from it must
    // fail at camera 0. The file mask.png below does not match such a name.
    const RigFiles files = write_rig_files(folder, rig, {});
    const std::string mask = folder.file("mask.png");
    ASSERT_TRUE(cv::imwrite(mask, cv::Mat(600, 800, CV_8U, cv::Scalar(255))));
    const std::vector<const char *> two_masks{mask.c_str(), mask.c_str()};
    const std::vector<const char *> three_masks{mask.c_str(), mask.c_str(), mask.c_str()};

    int result = 0;
    std::string console = panotest::console_of([&] {
        result = panocalib::write_mesh_luts(files.calibration.c_str(), two_masks, files.output_prefix.c_str(),
                                            kConvergenceDistance, 253, 1);
    });
    // These are the codes of the inner function; the exported one reports 6 where this gives 7.
    EXPECT_EQ(result, 7);
    EXPECT_EQ(console, "Number of cameras in cal file (3) doesn't match the number of masks (2)\n");

    console = panotest::console_of([&] {
        result = panocalib::write_mesh_luts(files.calibration.c_str(), three_masks, files.output_prefix.c_str(),
                                            kConvergenceDistance, 128, 1);
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(console, "Cube face size must be 129 or 253, got: 128\n");

    console = panotest::console_of([&] {
        result = panocalib::write_mesh_luts(folder.file("missing.cal").c_str(), three_masks,
                                            files.output_prefix.c_str(), kConvergenceDistance, 253, 1);
    });
    EXPECT_EQ(result, 3);
    // Only the common beginning is checked, not the reason that goes with it.
    EXPECT_NE(console.find("Loading Calibration data failed"), std::string::npos);

    // Masks named after the prefix that do not exist: the first camera's read fails.
    console = panotest::console_of([&] {
        result = panocalib::mesh_luts_from_calibration(files.calibration.c_str(), files.mask_prefix.c_str(),
                                                       files.output_prefix.c_str(), kConvergenceDistance, 129, 1);
    });
    EXPECT_EQ(result, 5);
    EXPECT_EQ(console, "Error opening image file " + files.mask_prefix + "_0.png\n");

    // A mask of another size than the camera's image.
    const std::string small = folder.file("small.png");
    ASSERT_TRUE(cv::imwrite(small, cv::Mat(60, 80, CV_8U, cv::Scalar(255))));
    // The odd mask belongs to the first camera; the other two masks are the ones used throughout
    // the test.
    const std::vector<const char *> wrong_size{small.c_str(), mask.c_str(), mask.c_str()};
    console = panotest::console_of([&] {
        result = panocalib::write_mesh_luts(files.calibration.c_str(), wrong_size, files.output_prefix.c_str(),
                                            kConvergenceDistance, 129, 1);
    });
    EXPECT_EQ(result, 3);

    // An output folder that does not exist.
    const std::string nowhere = folder.file("no/such/folder/mesh");
    console = panotest::console_of([&] {
        result = panocalib::write_mesh_luts(files.calibration.c_str(), three_masks, nowhere.c_str(),
                                            kConvergenceDistance, 129, 1);
    });
    EXPECT_EQ(result, 4);
    EXPECT_EQ(console, "Error opening output file: " + nowhere + "_0.bin\n");

    // One look at the end covers every refusal above, as no call here is meant to succeed.
    for (const auto &entry : std::filesystem::directory_iterator(folder.folder()))
        EXPECT_NE(entry.path().extension(), ".bin") << entry.path();
}

TEST(MeshLutsDeathTest, AFileThatCannotBeWrittenWholeGivesFour)
{
    // In this style the child starts the test program anew and runs this test again up to the
    // death check, instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestFolder folder;
    const rigrender::Rig rig = small_fisheye();
    const RigFiles files = write_rig_files(folder, rig, {rigrender::validityMask(rig.cameras[0])});
    const std::string output = files.output_prefix + "_0.bin";
    // A table has 4 MiB and the child may write 1 MiB, so the write breaks off midway. The child
    // hands the result over as its exit status; it flushes standard output first because _exit
    // does not, and _exit also skips the destructors.
    panotest::write_bytes(output, "previous");

    // In a child process whose files may not grow beyond 1 MiB.
    EXPECT_EXIT(
        {
            calcfiles::test_support::FileSizeLimit limit(1 << 20);
            const int result = panocalib::mesh_luts_from_calibration(files.calibration.c_str(), files.mask_prefix.c_str(),
                                                                     files.output_prefix.c_str(), kConvergenceDistance,
                                                                     129, 1);
            std::fflush(stdout);
            ::_exit(result);
        },
        testing::ExitedWithCode(4), "");
    // The interrupted write must not have touched the earlier table.
    EXPECT_EQ(panotest::read_bytes(output), "previous");
    // The limit applied to the child alone. Success with the same files shows that the 4 was
    // caused by the limit.
    ASSERT_EQ(mesh_luts(files, 129), 0);
    EXPECT_EQ(panotest::read_bytes(output).size(), panotest::kMeshFileBytes);
}

TEST(MeshLuts, APtGuiProjectMapsThroughItsOwnProjection)
{
    TestFolder folder;
    const std::string project = folder.file("rig.pts");
    // The second camera has pitch, radial and shift terms that are not 0, so the comparison goes
    // beyond the plain projection.
    panotest::write_bytes(project, "p w3600 h1800 f2 v360\n"
                                   "i w160 h120 f3 v150 y0 p0 r0 a0 b0 c0 d0 e0\n"
                                   "i w160 h120 f3 v150 y180 p10 r0 a0 b-0.01 c0 d2 e-1\n");
    const std::string mask = folder.file("mask.png");
    ASSERT_TRUE(cv::imwrite(mask, cv::Mat(120, 160, CV_8U, cv::Scalar(255))));
    const std::string prefix = folder.file("mesh");
    // The distance does not matter to a project: directions are directions.
    ASSERT_EQ(panocalib::write_mesh_luts(project.c_str(), {mask.c_str(), mask.c_str()}, prefix.c_str(), 0.1f, 129, 0),
              0);

    std::unique_ptr<panocalib::cal> calibration;
    // Must succeed, since the calibration is dereferenced below.
    ASSERT_EQ(panocalib::load_cal_file(calibration, project.c_str(), false, 0.0f), 0);
    const panocalib::MaskWeights weights(cv::Mat(120, 160, CV_8U, cv::Scalar(255)));
    for (std::uint64_t camera = 0; camera < 2; ++camera) {
        panocalib::PointBlocks projected;
        ASSERT_EQ(calibration->world_to_image(panocalib::cube_face_directions(129), camera, projected), 0);
        const std::string bytes = panotest::read_bytes(prefix + "_" + std::to_string(camera) + ".bin");
        // The expected file is put together from the library's own steps, so this shows that the
        // writer joins them in the right order for each camera, not that the projection itself is
        // right.
        EXPECT_EQ(bytes, panocalib::mesh_file_bytes(projected, weights));
        // Each camera sees its own direction near its image centre: -z for yaw 0, +z for yaw 180.
        const int face = camera == 0 ? 5 : 4;
        // The greatest distance in a 160 x 120 mask is 60, so a weight above 700 places the cell
        // more than about 41 pixels from the border.
        EXPECT_GT(panotest::mesh_cell_of(bytes, face, 128, 128).weight, 700) << camera;
    }
}
