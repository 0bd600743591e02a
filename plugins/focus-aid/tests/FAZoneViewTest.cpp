// The zone view rendered into images: the grid over the grey area or a frame in its proportions, the dots of
// the selected zones toggled by clicks, and the focus values of the chosen set.
#include "manager/TbxFAManager.h"
#include "view/TbxFAZoneView.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

TbxFAZoneBlock &Zones() { return *TbxFAManager::GetInstance()->GetZoneBlock(); }

const QColor GREY(128, 128, 128);
const QColor YELLOW(255, 255, 0);
const QColor CYAN(0, 255, 255);
const QColor GREEN(0, 128, 0);

class FAZoneView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::memset(&Zones(), 0, sizeof(TbxFAZoneBlock));
        view.resize(971, 600);
    }

    void TearDown() override { std::memset(&Zones(), 0, sizeof(TbxFAZoneBlock)); }

    QImage Render()
    {
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        return image;
    }

    // Pixels of text in that colour (yellow or cyan, smoothed edges included) inside the zone's value
    // (line 0) or maximum (line 1) box, grid lines left out.
    static int Count(const QImage &image, const QRect &zone, int line, const QColor &colour)
    {
        const int b = zone.bottom() + 1;
        int count = 0;
        for (int y = b - 27 + 14 * line; y <= b - 15 + 14 * line; ++y) {
            for (int x = zone.left() + 1; x <= zone.right(); ++x) {
                const QColor pixel(image.pixel(x, y));
                const bool red = colour.red() > 128 ? pixel.red() > 160 : pixel.red() < 100;
                const bool blue = colour.blue() > 128 ? pixel.blue() > 160 : pixel.blue() < 100;
                count += red && blue && pixel.green() > 160;
            }
        }
        return count;
    }

    TbxFAZoneView view;
};

TEST_F(FAZoneView, TheGridCoversTheGreyAreaOrTheFrameInItsProportions)
{
    EXPECT_EQ(view.ZoneRect(0, 16), QRect(QPoint(913, 0), QPoint(970, 39)));
    EXPECT_EQ(view.ZoneRect(14, 0).bottom(), 599);
    view.SetShowZoneFv(false);
    QImage image = Render();
    EXPECT_EQ(QColor(image.pixel(30, 20)), GREY);
    for (int column = 1; column < 17; ++column)
        EXPECT_EQ(QColor(image.pixel(column * 971 / 17, 300)), YELLOW) << column;
    for (int row = 1; row < 15; ++row)
        EXPECT_EQ(QColor(image.pixel(500, row * 600 / 15)), YELLOW) << row;

    QImage frame(6, 3, QImage::Format_RGB32);
    frame.fill(QColor(200, 10, 10));
    frame.setPixel(5, 2, qRgb(10, 10, 200));
    view.SetImage(&frame);
    image = Render();
    // 6 x 3 in 971 x 600: the full width, 486 rows high, centred.
    EXPECT_EQ(view.ImageRect(), QRect(0, 57, 971, 486));
    EXPECT_EQ(QColor(image.pixel(30, 20)), GREY) << "above the frame";
    EXPECT_EQ(QColor(image.pixel(30, 70)), QColor(200, 10, 10));
    EXPECT_EQ(QColor(image.pixel(960, 535)), QColor(10, 10, 200)) << "the frame's far corner";
    EXPECT_EQ(QColor(image.pixel(960, 590)), GREY) << "below the frame";
    EXPECT_EQ(view.ZoneRect(0, 0).topLeft(), QPoint(0, 57));
    EXPECT_EQ(view.ZoneRect(14, 16).bottomRight(), QPoint(970, 542));
    // A click beside the frame names no zone.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(500, 20));
    for (int k = 0; k < 15 * 17; ++k)
        EXPECT_EQ(Zones().selected[k], 0) << k;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.ZoneRect(14, 16).center());
    EXPECT_EQ(Zones().selected[14 * 17 + 16], 1);
    view.SetImage(nullptr);
    EXPECT_EQ(QColor(Render().pixel(30, 20)), GREY);
}

TEST_F(FAZoneView, AClickTogglesTheZonesDot)
{
    Render(); // the view takes its size when painted
    const QRect zone = view.ZoneRect(3, 16);
    const QPoint dot = zone.topLeft() + QPoint(4, 4);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, zone.center());
    EXPECT_EQ(Zones().selected[3 * 17 + 16], 1);
    EXPECT_EQ(QColor(Render().pixel(dot)), GREEN);
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, zone.center());
    EXPECT_EQ(Zones().selected[3 * 17 + 16], 0);
    EXPECT_NE(QColor(Render().pixel(dot)), GREEN);
    EXPECT_EQ(Zones().selected[3 * 17 + 15], 0);
}

TEST_F(FAZoneView, EveryZoneShowsTheValueAndMaximumOfTheChosenSet)
{
    const QRect zone = view.ZoneRect(7, 8);
    QImage image = Render();
    EXPECT_GT(Count(image, zone, 0, YELLOW), 0) << "0 and 0 before any statistics";
    EXPECT_GT(Count(image, zone, 1, CYAN), 0);

    view.SetShowZoneFv(false);
    image = Render();
    EXPECT_EQ(Count(image, zone, 0, YELLOW), 0);
    EXPECT_EQ(Count(image, zone, 1, CYAN), 0);

    // The texts follow the set: FV2 shows its own (wider) numbers.
    view.SetShowZoneFv(true);
    const int at = 7 * 17 + 8;
    Zones().fv1[at] = 1;
    Zones().max1[at] = 1;
    Zones().fv2[at] = 88888;
    Zones().max2[at] = 88888;
    const int fv1 = Count(Render(), zone, 0, YELLOW);
    Zones().fvSet = 1;
    image = Render();
    EXPECT_GT(Count(image, zone, 0, YELLOW), fv1);
    EXPECT_GT(Count(image, zone, 1, CYAN), 0);
}

} // namespace
