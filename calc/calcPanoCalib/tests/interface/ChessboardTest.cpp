/*
 * Checks the ideal board points and the corner detector against boards whose geometry is known in
 * advance. The point tests compare whole matrices, including shapes that hold no points. The
 * detector tests draw a synthetic board, search it for the right and for a wrong shape, and end
 * with images that contain no board.
 */
#include "interface/chessboard.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace panocalib;

namespace {

// A board of squares x squares cells of the given size (pixels) on a white margin, axis-aligned.
cv::Mat draw_board(int across, int down, int cell, int margin)
{
    cv::Mat image(down * cell + 2 * margin, across * cell + 2 * margin, CV_8UC1, cv::Scalar(255));
    // Cells with an even i + j are black, so the top left cell is black and the margin stays white
    // around the pattern.
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i)
            if ((i + j) % 2 == 0)
                cv::rectangle(image, cv::Rect(margin + i * cell, margin + j * cell, cell, cell), cv::Scalar(0),
                              cv::FILLED);
    cv::GaussianBlur(image, image, cv::Size(3, 3), 0.8);
    return image;
}

} // namespace

TEST(PanoChessboard, BoardPointsRunRowByRow)
{
    const Eigen::MatrixXd points = make_board_points({3, 2});
    Eigen::MatrixXd expected(6, 3);
    expected << 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0;
    EXPECT_EQ(points, expected);

    struct Case {
        BoardShape shape;
        Eigen::Index rows;
    };
    // Shapes without a positive side give no rows but keep three columns; for {-1, -1} the product
    // of the sides alone would be 1.
    const Case cases[] = {{{1, 4}, 4}, {{5, 1}, 5}, {{0, 4}, 0}, {{-1, -1}, 0}, {{9, 6}, 54}};
    for (const Case &c : cases) {
        const Eigen::MatrixXd p = make_board_points(c.shape);
        EXPECT_EQ(p.rows(), c.rows) << c.shape.across << " x " << c.shape.down;
        EXPECT_EQ(p.cols(), 3);
        if (c.rows > 0) {
            // The last row is the far corner: row 53 of a 9 x 6 board is (8, 5, 0).
            EXPECT_EQ(p.row(c.rows - 1), Eigen::RowVector3d(c.shape.across - 1, c.shape.down - 1, 0));
        }
    }
    EXPECT_EQ(make_board_points({1, 4}).col(0), Eigen::VectorXd::Zero(4));
}

TEST(PanoChessboard, FindsTheCornersOfADrawnBoard)
{
    // 8 x 6 cells: 7 x 5 inner corners, on a grid of 40 pixels from (60, 60).
    const cv::Mat image = draw_board(8, 6, 40, 60);
    std::vector<cv::Point2f> corners;
    ASSERT_TRUE(find_chessboard(image, {7, 5}, corners));
    ASSERT_EQ(corners.size(), 35u);
    // The detector may start from either end of the board; the grid is the same.
    const bool reversed = corners.front().x > corners.back().x;
    for (int k = 0; k < 35; ++k) {
        const int index = reversed ? 34 - k : k;
        // The first inner corner lies on the edge between pixels 99 and 100, at 99.5 when pixel
        // centres have whole coordinates, hence the 0.5.
        EXPECT_NEAR(corners[k].x, 100 + 40 * (index % 7) - 0.5, 1.0) << k;
        EXPECT_NEAR(corners[k].y, 100 + 40 * (index / 7) - 0.5, 1.0) << k;
    }

    EXPECT_FALSE(find_chessboard(image, {6, 6}, corners));
    EXPECT_FALSE(find_chessboard(cv::Mat(), {7, 5}, corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(find_chessboard(cv::Mat(200, 200, CV_8UC1, cv::Scalar(128)), {7, 5}, corners));
}
