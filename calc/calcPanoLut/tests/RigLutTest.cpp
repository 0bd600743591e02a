// The LUTs of the renderer's rigs decode to the cameras' images of their sample directions.

#include "cube_lut.h"

#include "LutTestSupport.h"

#include "interface/mesh_luts.h"

#include <opencv2/imgcodecs.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The LUT call and the mesh writer both take this value, and the checks multiply it by 1000 to
// place their sample points, so all of them have to share it.
constexpr float kDistance = 10.0f;

// The direction of grid row r, column c of face f, as the cube grid spans it.
rigrender::Vec3 sample_direction(int f, int r, int c, int size)
{
    // The vector is not normalised: the face's own axis holds 1 or -1, so scaled directions are
    // points on a cube, farther from the origin towards its corners.
    const double tr = panolut::grid_coordinate(r, size), tc = panolut::grid_coordinate(c, size);
    switch (f) {
    case 0: return {1.0, tc, tr};
    case 1: return {-1.0, tc, tr};
    case 2: return {tc, 1.0, tr};
    case 3: return {tc, -1.0, tr};
    case 4: return {tc, tr, 1.0};
    default: return {tc, tr, -1.0};
    }
}

// The horizontal position is the signed top 27 bits of the word, with 13 fractional bits. The
// shift of the signed value keeps the sign: a field of 12288 gives 1.5, one of -4096 gives -0.5.
double word_x(std::uint64_t word)
{
    return double(static_cast<std::int64_t>(word) >> 37) / 8192.0;
}

// The vertical position sits in the 27 bits below, above the 10 lowest. Shifting left by 27 first
// drops the horizontal field and puts this field's sign bit on top, so the same signed shift right
// extends it.
double word_y(std::uint64_t word)
{
    return double(static_cast<std::int64_t>(word << 27) >> 37) / 8192.0;
}

// Projects every weighted sample through the camera model and compares the pixel with the decoded
// word. An ASSERT in here ends only this function, not the test that called it.
void expect_decoded_rays(const rigrender::Rig &rig, int accuracy)
{
    panoluttest::LutCall call(rig, kDistance);
    call.input.lut_accuracy = accuracy;
    ASSERT_EQ(call.run(), 0) << call.console;
    // The grid size has to match the accuracy asked of the call; with the other size each
    // direction would be compared with a word made for a different one.
    const int size = accuracy == AVS_LUT_ACCURACY_HIGH ? 253 : 129;
    for (int k = 0; k < rig.size(); ++k) {
        const rigrender::CameraProjector projector(rig.cameras[std::size_t(k)].model);
        double worst = 0;
        long weighted = 0;
        for (int f = 0; f < 6; ++f)
            for (int r = 0; r < 256; ++r)
                for (int c = 0; c < 256; ++c) {
                    const std::uint64_t word = call.buffers[std::size_t(k)][panolut::lut_index(f, r, c)];
                    // The low 10 bits are the weight. A sample of weight zero is left out, as is
                    // one the projector cannot place.
                    if ((word & 0x3FF) == 0)
                        continue;
                    rigrender::Vec2 pixel;
                    if (!projector.project(kDistance * 1000.0 * sample_direction(f, r, c, size), &pixel))
                        continue;
                    const double x = word_x(word), y = word_y(word);
                    worst = std::max({worst, std::fabs(x - pixel.x), std::fabs(y - pixel.y)});
                    ++weighted;
                }
        // Without a minimum count, a LUT whose weights are all zero would compare nothing and pass
        // with worst still 0.
        EXPECT_GT(weighted, 20000) << "camera " << k;
        EXPECT_LT(worst, 0.01) << "camera " << k;
    }
}

} // namespace

TEST(PanoLutRigs, TwoCameraRigDecodesToItsRays)
{
    expect_decoded_rays(rigrender::Rig::circular2(), AVS_LUT_ACCURACY_HIGH);
}

TEST(PanoLutRigs, FourCameraRigDecodesToItsRays)
{
    expect_decoded_rays(rigrender::Rig::fisheye4(), AVS_LUT_ACCURACY_LOW);
}

namespace {

// Where the lens projection is regular (angle from the optical axis below pi / (2 |L|)), the
// positions are those of the panorama calibration library's mesh files for the same rig.
void expect_calibration_library_positions(const rigrender::Rig &rig)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString();
    const std::string calibration = dir + "/rig.cal";
    ASSERT_TRUE(rigrender::writeCalibrationFile(calibration, rig));
    std::vector<std::string> masks;
    std::vector<const char *> mask_paths;
    for (int k = 0; k < rig.size(); ++k) {
        masks.push_back(dir + "/mask_" + std::to_string(k) + ".png");
        ASSERT_TRUE(cv::imwrite(masks.back(), rigrender::validityMask(rig.cameras[std::size_t(k)])));
    }
    // The pointers are taken only once masks is complete: a later push_back could move the strings
    // and leave earlier pointers dangling.
    for (const std::string &mask : masks)
        mask_paths.push_back(mask.c_str());
    ASSERT_EQ(panocalib::write_mesh_luts(calibration.c_str(), mask_paths, (dir + "/mesh").c_str(), kDistance, 253, 1), 0);

    panoluttest::LutCall call(rig, kDistance);
    ASSERT_EQ(call.run(), 0) << call.console;
    for (int k = 0; k < rig.size(); ++k) {
        std::ifstream file(dir + "/mesh_" + std::to_string(k) + ".bin", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The size check also guards the memcpy below, which reads 8 bytes at every index of the
        // grid.
        ASSERT_EQ(bytes.size(), std::size_t(AVS_LUT_BUFFER_BYTES));
        const rigrender::CameraModel &model = rig.cameras[std::size_t(k)].model;
        // With L at 0 the quotient would divide by zero; 10 exceeds any angle acos returns, so no
        // ray is dropped. With |L| = 1 the limit is pi / 2.
        const double limit = model[rigrender::L] == 0 ? 10.0 : 3.141592653589793 / (2 * std::fabs(model[rigrender::L]));
        double worst = 0;
        long compared = 0;
        for (int f = 0; f < 6; ++f)
            for (int r = 0; r < 256; ++r)
                for (int c = 0; c < 256; ++c) {
                    // The angle is measured at the camera, so its centre is subtracted from the
                    // sample point first. The size 253 must equal the one given to
                    // write_mesh_luts.
                    const rigrender::Vec3 ray = kDistance * 1000.0 * sample_direction(f, r, c, 253) - model.centre();
                    const double theta = std::acos(rigrender::dot(ray, model.opticalAxis()) / rigrender::norm(ray));
                    // Written as a negated comparison so that a NaN angle, from a cosine rounded
                    // just past 1, is skipped too.
                    if (!(theta < limit))
                        continue;
                    const std::size_t index = panolut::lut_index(f, r, c);
                    std::uint64_t theirs = 0;
                    // The bytes of a string carry no alignment promise for 64-bit words, hence the
                    // copy instead of a cast.
                    std::memcpy(&theirs, bytes.data() + index * 8, 8);
                    const std::uint64_t ours = call.buffers[std::size_t(k)][index];
                    worst = std::max({worst, std::fabs(word_x(ours) - word_x(theirs)),
                                      std::fabs(word_y(ours) - word_y(theirs))});
                    ++compared;
                }
        EXPECT_GT(compared, 100000) << "camera " << k;
        EXPECT_LT(worst, 0.001) << "camera " << k;
    }
}

} // namespace

TEST(PanoLutRigs, PositionsAgreeWithTheCalibrationLibrarysMeshes)
{
    expect_calibration_library_positions(rigrender::Rig::circular2());
    expect_calibration_library_positions(rigrender::Rig::fisheye4());
}
