/*
 * Renders chessboards and checks that the corners found in the image lie where the computed truth
 * puts them. One parameterised test runs a full corner detection over several distances, tilts and
 * lenses, some after a JPEG round trip. The other magnifies the view around the board and refines
 * from displaced starting points, which tightens the bound on the truth itself. Both compute truth
 * and image from the same rig and scene, so the two must be built before either is asked for.
 */
#include "TestImages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgcodecs.hpp>

using namespace rigrender;

namespace {

struct BoardCase
{
    const char *name;
    bool fisheye;
    double distanceMm;
    double tiltDeg;
    double offAxisDeg; // board centre this far right of the view axis
    int cols, rows;
    double squareMm;
    bool jpeg;
};

// The table mixes lens, distance, tilt and JPEG use, and changes the square size with the distance
// so that the board stays large enough to detect.
const BoardCase kCases[] = {
    {"pinhole near", false, 300.0, 10.0, 0.0, 9, 6, 20.0, false},
    {"pinhole middle tilted", false, 800.0, 35.0, 10.0, 9, 6, 50.0, false},
    {"pinhole far steep jpeg", false, 1500.0, 50.0, -8.0, 9, 6, 80.0, true},
    {"fisheye near", true, 300.0, 20.0, 0.0, 9, 6, 25.0, false},
    {"fisheye middle steep jpeg", true, 800.0, 50.0, 10.0, 9, 6, 70.0, true},
    {"fisheye far", true, 1500.0, 30.0, -15.0, 7, 5, 100.0, false},
    {"fisheye off axis", true, 700.0, 30.0, 60.0, 9, 6, 40.0, true},
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as BoardCase.
void PrintTo(const BoardCase &c, std::ostream *os)
{
    *os << c.name;
}

// The camera 0 of a preset at 640 x 480, to keep the test quick.
Rig testRig(bool fisheye)
{
    // The spec is copied out, so it outlives the temporary rig it comes from.
    CameraSpec spec = (fisheye ? Rig::fisheye3() : Rig::pinhole2()).cameras[0].spec;
    spec.width = 640;
    spec.height = 480;
    return Rig::fromSpecs({spec});
}

class ChessboardDetection : public ::testing::TestWithParam<BoardCase>
{
};

} // namespace

TEST_P(ChessboardDetection, FindsEveryCornerAtItsTruth)
{
    const BoardCase &c = GetParam();
    const Rig rig = testRig(c.fisheye);
    const RigCamera &camera = rig.cameras[0];
    const Vec3 centre = camera.model.centre();
    const Vec3 forward = camera.model.pointingAxis();
    const Vec3 right = camera.rotation.column(0);
    const double off = radians(c.offAxisDeg);
    // Forward and right are perpendicular unit vectors, so the mix has unit length as well: 60
    // degrees gives 0.5 forward and 0.866 right.
    const Vec3 direction = std::cos(off) * forward + std::sin(off) * right;

    Scene scene;
    Chessboard board;
    board.cols = c.cols;
    board.rows = c.rows;
    board.squareMm = c.squareMm;
    board.placeFacing(centre + c.distanceMm * direction, centre, c.tiltDeg, 35.0, 8.0);
    scene.boards.push_back(board);

    const SceneTruth truth = computeTruth(rig, scene);
    // A partly hidden board would make the later comparison meaningless, so visibility is settled
    // before rendering.
    ASSERT_TRUE(truth.boards[0].allVisible(0)) << c.name;
    cv::Mat image = renderImage(rig, 0, scene);
    if (c.jpeg) {
        // The directory is deleted at the end of this block, so the image has to be read back
        // inside it.
        QTemporaryDir dir;
        const std::string path = joinPath(dir.path().toStdString(), "board.jpg");
        ASSERT_TRUE(writeImageFile(path, image, ImageFileType::Jpeg, 95));
        image = cv::imread(path, cv::IMREAD_COLOR);
        ASSERT_FALSE(image.empty());
    }
    std::vector<cv::Point2f> corners;
    ASSERT_TRUE(testsupport::findBoardCorners(image, c.cols, c.rows, &corners)) << c.name;
    // The sub-pixel step's window of 7 x 7 pixels has a bias of its own of up to about 0.15
    // px on sharp, steeply seen corners; the magnified test below shows the truth closer.
    const std::vector<Vec2> expected = testsupport::visiblePoints(truth.boards[0], 0);
    EXPECT_LT(testsupport::largestCornerError(corners, expected), 0.15) << c.name;
    EXPECT_LT(testsupport::meanCornerError(corners, expected), 0.07) << c.name;
}

// With the image magnified four times (the focal length four times longer, the principal
// point moved onto the board) the detector's own bias shrinks to a quarter in the original
// pixels, and every corner lies within 0.03 original pixels of its truth.
TEST(ChessboardTruth, MagnifiedCornersLieAtTheirTruth)
{
    constexpr double kScale = 4.0;
    for (bool fisheye : {false, true}) {
        CameraSpec spec = testRig(fisheye).cameras[0].spec;
        const RigCamera original = makeCamera(spec);
        Scene scene;
        Chessboard board;
        const Vec3 centre = original.model.centre();
        const double off = radians(fisheye ? 40.0 : 15.0);
        const Vec3 direction = std::cos(off) * original.model.pointingAxis() + std::sin(off) * original.rotation.column(0);
        board.placeFacing(centre + 800.0 * direction, centre, 50.0, 35.0, 8.0);
        scene.boards.push_back(board);

        Vec2 boardCentre;
        ASSERT_TRUE(original.model.project(centre + 800.0 * direction, &boardCentre));
        spec.focalPx = kScale * original.focalPx;
        spec.width = 800;
        spec.height = 600;
        // The principal point moves by four times its distance from the board centre, which
        // cancels the magnified offset. If the board centre lies 40 pixels right of the principal
        // point, the shift is -160 and the magnified offset is +160.
        spec.principalDx = kScale * (original.principal.x - boardCentre.x);
        spec.principalDy = kScale * (original.principal.y - boardCentre.y);
        const Rig magnified = Rig::fromSpecs({spec});

        RenderSettings settings = RenderSettings::clean();
        settings.blurSigma = 1.0;
        cv::Mat grey;
        cv::cvtColor(renderImage(magnified, 0, scene, settings), grey, cv::COLOR_BGR2GRAY);
        const SceneTruth truth = computeTruth(magnified, scene);
        int tested = 0;
        for (const auto &point : truth.boards[0].imagePoints[0]) {
            // Points near the border are skipped because the refinement window reaches 12 pixels
            // to each side of a start that is itself displaced.
            if (!point || point->x < 20 || point->y < 20 || point->x > 779 || point->y > 579)
                continue;
            // The start is 2.5 pixels off the truth, so the refinement has to find the corner and
            // cannot pass by staying put.
            std::vector<cv::Point2f> start{cv::Point2f(float(point->x + 2.0), float(point->y - 1.5))};
            cv::cornerSubPix(grey, start, cv::Size(12, 12), cv::Size(-1, -1),
                             cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.0001));
            // The limit is in original pixels and amounts to 0.12 in the magnified image.
            EXPECT_LT(std::hypot(start[0].x - point->x, start[0].y - point->y) / kScale, 0.03) << (fisheye ? "fisheye" : "pinhole");
            ++tested;
        }
        EXPECT_GE(tested, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ChessboardDetection, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BoardCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique: "fisheye far" becomes "fisheye_far".
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
