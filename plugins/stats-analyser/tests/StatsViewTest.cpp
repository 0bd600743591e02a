// The zone view offscreen: the grid of every kind drawn by positions and colours, the selection,
// picking and the context menu.
#include "StatsTestSupport.h"

#include "manager/Tbx3AAnalyzeManager.h"
#include "view/Tbx3AImgView.h"

#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QBuffer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace TUNEBENCH;

namespace {

// A 48-byte head naming the reference size, then a black JPEG of its own size.
QByteArray JpegPackage(int refWidth, int refHeight, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    // Black passes none of the colour tests below, so the pixels they count come from what the
    // view draws over the picture.
    image.fill(QColor(0, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    // The head is zero apart from two little-endian 16-bit numbers, the reference width at byte 8
    // and the height at byte 10.
    QByteArray package(int(Tbx3AAnalyzeManager::JPEG_HEAD_SIZE), '\0');
    qToLittleEndian<quint16>(quint16(refWidth), reinterpret_cast<uchar *>(package.data()) + 8);
    qToLittleEndian<quint16>(quint16(refHeight), reinterpret_cast<uchar *>(package.data()) + 10);
    return package + jpeg;
}

// Ranges instead of exact colours let slightly blended pixels count. No pixel passes two of the
// three tests: yellow needs red and green above 200, red needs green below 60, and cyan needs red
// below 60.
bool IsYellow(const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() < 60; }
bool IsRed(const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsCyanish(const QColor &c) { return c.red() < 60 && c.green() > 120 && c.blue() > 120; }

int CountPixels(const QImage &image, bool (*test)(const QColor &))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The manager and its model are shared by all tests of the process, so SetUp puts back the state a
// former test may have left: key style, selections, sources and stitch flags.
class StatsView : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { PathManager::GetInstance()->InitPaths(); }

    void SetUp() override
    {
        ASSERT_TRUE(LoadStatsFixture(StatsFixtureSpec(), dir.path()));
        manager->SetKeyStyle(0);
        // Bind looks up the groups of the loaded table, so the fixture has to be loaded first.
        ASSERT_TRUE(model->Bind());
        // The pair (-1, -1) stands for no selected zone.
        for (int mode = 0; mode < BaseParam::TBX_3A_MODE_NUM; ++mode)
            manager->SetZoneSel(mode, -1, -1);
        Tbx3AZoneInfo &ae = model->AeInfo();
        ae.source = 0;
        ae.stitch = false;
        ae.item = 0;
        ae.pipe = 0;
        model->AwbInfo().stitch = false;
        // The picture rectangle is (0, 0)-(1150, 700): the view stretches the picture over itself.
        view.resize(1151, 701);
        view.CreateMenu();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    // The reference size of the header differs from the JPEG's own.
    void Picture(int refWidth = 1150, int refHeight = 700, int width = 575, int height = 350)
    {
        const QByteArray package = JpegPackage(refWidth, refHeight, width, height);
        // The manager decodes the package first; the view then gets the manager's image, not the
        // bytes.
        ASSERT_TRUE(manager->LoadJpegImage(reinterpret_cast<const uchar *>(package.constData()), quint32(package.size())));
        view.SetImage(manager->GetImage(), true);
    }

    void AeGrid(int rows, int columns, bool stitch)
    {
        // With stitch on, the view divides the picture evenly by rows and columns; with it off, it
        // draws the grid at the stored positions, which AePositions has to supply.
        SetStat(QStringLiteral("u16AeRow"), rows);
        SetStat(QStringLiteral("u16AeColumn"), columns);
        model->AeInfo().stitch = stitch;
    }

    // FE grid boundaries in reference pixels.
    void AePositions(const std::vector<int> &ys, const std::vector<int> &xs)
    {
        // A grid needs one boundary more than it has zones: 3 rows take 4 values of Y and 4
        // columns take 5 of X.
        for (size_t j = 0; j < ys.size(); ++j)
            SetStat(QStringLiteral("stAeStat.stFEGridInfo.au16GridYPos"), ys[j], int(j));
        for (size_t i = 0; i < xs.size(); ++i)
            SetStat(QStringLiteral("stAeStat.stFEGridInfo.au16GridXPos"), xs[i], int(i));
    }

    // Grabbing renders the widget anew, so a changed item or mode shows without waiting for a
    // paint event.
    QImage Grab() { return view.grab().toImage(); }

    std::pair<int, int> Selected(int mode) const
    {
        int row = 0, column = 0;
        manager->GetZoneSel(mode, row, column);
        return {row, column};
    }

    QTemporaryDir dir;
    // The manager has to stay declared before the model, whose initialiser calls it.
    Tbx3AAnalyzeManager *manager = Tbx3AAnalyzeManager::GetInstance();
    Tbx3AStatModel *model = manager->GetStatModel();
    Tbx3AImgView view;
};

// SetUp chooses no mode, so the view has no grid to draw or to pick from, and the cleared
// selection has to survive the click.
TEST_F(StatsView, NoOverlayBeforeAModeAndNoSelectionByClick)
{
    Picture();
    AeGrid(3, 4, true);
    EXPECT_EQ(CountPixels(Grab(), IsYellow), 0);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
    EXPECT_EQ(Selected(BaseParam::TBX_3A_AE), std::make_pair(-1, -1));
}

TEST_F(StatsView, EvenGridLinesLieAtTheDivisionsOfThePictureRectangle)
{
    Picture();
    AeGrid(15, 17, true);
    view.SetMode(BaseParam::TBX_3A_AE);
    const QImage image = Grab();
    // 17 columns have 18 lines, the last at x = 1150, which is the last pixel of the 1151 wide
    // view.
    for (int i = 0; i <= 17; ++i) {
        const int x = 1150 * i / 17;
        // Row 7 runs from 326 to 373, so y is 349, clear of both row lines.
        const int y = 700 * 7 / 15 + 23; // halfway down row 7, away from every text
        EXPECT_TRUE(IsYellow(image.pixelColor(x, y))) << "column line " << i << " at " << x;
        // Beside the last line, x + 3 would be 1153 and outside the image.
        if (i < 17) {
            EXPECT_FALSE(IsYellow(image.pixelColor(x + 3, y))) << "nothing beside line " << i;
        }
    }
    // Column 8 runs from 541 to 608, so x = 571 meets row lines only. The outer lines, 0 and 15,
    // are left out.
    for (int j = 1; j < 15; ++j)
        EXPECT_TRUE(IsYellow(image.pixelColor(1150 * 8 / 17 + 30, 700 * j / 15))) << "row line " << j;
    EXPECT_GT(CountPixels(image, IsCyanish), 0) << "zone values in cyan";
}

TEST_F(StatsView, ValueItemNoneDrawsGridAndSelectionWithoutNumbers)
{
    Picture();
    AeGrid(5, 5, true);
    manager->SetZoneSel(BaseParam::TBX_3A_AE, 1, 1);
    // Item 4 prints no numbers in AE mode, so cyan has to vanish while the yellow grid and the red
    // selection stay.
    model->AeInfo().item = 4;
    view.SetMode(BaseParam::TBX_3A_AE);
    QImage image = Grab();
    EXPECT_EQ(CountPixels(image, IsCyanish), 0);
    EXPECT_GT(CountPixels(image, IsYellow), 0);
    EXPECT_GT(CountPixels(image, IsRed), 0);

    SetStat(QStringLiteral("u16AfRow"), 2);
    SetStat(QStringLiteral("u16AfColumn"), 2);
    // Boundaries 1 and 2 put the AF lines at the middle and the far edge of the 1150 x 700
    // reference size.
    SetStat(QStringLiteral("stAfStat.stFEAFGridInfo.au16GridYPos"), 350, 1);
    SetStat(QStringLiteral("stAfStat.stFEAFGridInfo.au16GridYPos"), 700, 2);
    SetStat(QStringLiteral("stAfStat.stFEAFGridInfo.au16GridXPos"), 575, 1);
    SetStat(QStringLiteral("stAfStat.stFEAFGridInfo.au16GridXPos"), 1150, 2);
    model->AfInfo().source = 0;
    // The same item number that silences AE is set here, to show that AF does not heed it.
    model->AfInfo().item = 4;
    view.SetMode(BaseParam::TBX_3A_AF);
    EXPECT_GT(CountPixels(Grab(), IsCyanish), 0) << "AF always prints its metric";
}

TEST_F(StatsView, AStoredSelectionBeyondTheGridIsDrawnInItsLastZone)
{
    Picture();
    AeGrid(5, 5, true);
    // Row 7 and column 9 lie outside a 5 x 5 grid. Drawing limits them to (4, 4), but must not
    // write the limited pair back, as the last check shows.
    manager->SetZoneSel(BaseParam::TBX_3A_AE, 7, 9);
    view.SetMode(BaseParam::TBX_3A_AE);
    const QImage image = Grab();
    // Zone (4, 4) spans x 920..1149 and y 560..699.
    EXPECT_TRUE(IsRed(image.pixelColor(920, 630)));
    EXPECT_TRUE(IsRed(image.pixelColor(1000, 560)));
    // x = 690 is the left edge of zone (4, 3), which ends at 919. It keeps its yellow line, so the
    // red starts at the selected zone.
    EXPECT_FALSE(IsRed(image.pixelColor(690, 630))) << "zone (4, 3) is not selected";
    EXPECT_TRUE(IsYellow(image.pixelColor(690, 630)));
    EXPECT_EQ(Selected(BaseParam::TBX_3A_AE), std::make_pair(7, 9)) << "the manager keeps its pair";
}

TEST_F(StatsView, GridByPositionsFollowsTheReferenceSize)
{
    Picture();
    AeGrid(3, 4, false);
    AePositions({50, 250, 450, 650}, {100, 300, 600, 900, 1100});
    view.SetMode(BaseParam::TBX_3A_AE);
    // The scaling adds less than one pixel, so truncation gives the position itself: 1151 * 1100 /
    // 1150 is 1100.96, drawn at 1100.
    const QImage image = Grab();
    // x = 1151 * X / 1150, y = 701 * Y / 700, truncated.
    for (int x : {100, 300, 600, 900, 1100})
        EXPECT_TRUE(IsYellow(image.pixelColor(x, 350))) << x;
    for (int y : {50, 250, 450, 650})
        EXPECT_TRUE(IsYellow(image.pixelColor(450, y))) << y;
    // The first boundaries are X 100 and Y 50, and a grid by positions is not stretched to the
    // edges of the picture.
    EXPECT_FALSE(IsYellow(image.pixelColor(60, 350))) << "no line left of the grid";
    EXPECT_FALSE(IsYellow(image.pixelColor(450, 20))) << "no line above the grid";
}

TEST_F(StatsView, DetailGridOnlyWhileTheDetailStatisticsAreOn)
{
    Picture();
    SetStat(QStringLiteral("u16AeRow"), 3);
    SetStat(QStringLiteral("u16AeColumn"), 4);
    SetStat(QStringLiteral("detailStatsCfg.row"), 2);
    SetStat(QStringLiteral("detailStatsCfg.col"), 2);
    // 3 x 4 zones, each split into 2 x 2, make 6 x 8 detail zones, hence 7 boundaries of Y and 9
    // of X.
    for (int j = 0; j <= 6; ++j)
        SetStat(QStringLiteral("detailStats.ae_stats.ae_grid_info.au16GridYPos"), 100 * j, j);
    for (int i = 0; i <= 8; ++i)
        SetStat(QStringLiteral("detailStats.ae_stats.ae_grid_info.au16GridXPos"), 140 * i, i);
    view.SetMode(BaseParam::TBX_3A_DETAIL_AE);
    EXPECT_EQ(CountPixels(Grab(), IsYellow), 0);
    // Detail zones are 140 wide and 100 high here, so x = 300 falls in column 2 (280 to 420) and y
    // = 250 in row 2.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    EXPECT_EQ(Selected(BaseParam::TBX_3A_DETAIL_AE), std::make_pair(2, 2)) << "a click still selects";
    SetStat(QStringLiteral("detailStatsCfg.enable"), 1);
    // Both settings are needed: the enable flag and bit 0 of the key, the bit for detail AE.
    SetStat(QStringLiteral("detailStatsCfg.ctrl_key"), 1);
    const QImage image = Grab();
    EXPECT_TRUE(IsYellow(image.pixelColor(1151 * 420 / 1150, 50))) << "column boundary 3 of 8";
}

// Picking: a point on a boundary belongs to the zone that starts there; the header's size (1150 x
// 700) differs from the JPEG's (575 x 350), and the click selects the zone drawn under it.
TEST_F(StatsView, PickingSelectsTheZoneDrawnUnderThePoint)
{
    Picture();
    struct Case {
        bool even;
        QPoint point;
        int row;
        int column;
    };
    // By positions, a point before the first boundary gives -1 on that axis alone, so (99, 300) is
    // row 1 and column -1. A point on or past the last boundary gives the last zone. In the even
    // grid 1150 / 230 would be 5, which is limited to 4.
    const Case cases[] = {
        // Even 5 x 5 grid: column lines at 230 i, row lines at 140 j.
        {true, {230, 140}, 1, 1},
        {true, {229, 139}, 0, 0},
        {true, {1, 1}, 0, 0},
        {true, {1150, 700}, 4, 4},
        {true, {921, 561}, 4, 4},
        // Positions: X 100 300 600 900 1100, Y 50 250 450 650 drawn at the same pixels.
        {false, {300, 250}, 1, 1},
        {false, {299, 249}, 0, 0},
        {false, {600, 450}, 2, 2},
        {false, {1099, 649}, 2, 3},
        {false, {1100, 650}, 2, 3},
        {false, {1150, 700}, 2, 3},
        {false, {99, 300}, 1, -1},
        {false, {500, 49}, -1, 1},
    };
    for (const Case &c : cases) {
        if (c.even) {
            AeGrid(5, 5, true);
        } else {
            AeGrid(3, 4, false);
            AePositions({50, 250, 450, 650}, {100, 300, 600, 900, 1100});
        }
        view.SetMode(BaseParam::TBX_3A_AE);
        // The pair (9, 9) is no expected result, so a click that stored nothing would fail the
        // case.
        manager->SetZoneSel(BaseParam::TBX_3A_AE, 9, 9);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(Selected(BaseParam::TBX_3A_AE), std::make_pair(c.row, c.column))
            << (c.even ? "even " : "positions ") << c.point.x() << ", " << c.point.y();
    }
}

TEST_F(StatsView, TheMenuOpensOnlyInAwbModeAfterARightClickWithoutDrag)
{
    Picture();
    SetStat(QStringLiteral("u16AwbRow"), 2);
    SetStat(QStringLiteral("u16AwbColumn"), 3);
    SetStat(QStringLiteral("u16AwbBin"), 2);
    view.SetScaleMode(ImageViewer::SCALE_MODE_POINTER);
    ASSERT_NE(view.Menu(), nullptr);
    // Only the top level is listed; the single light sources are entries of the submenus.
    const QStringList titles = [&]() {
        QStringList list;
        for (QAction *action : view.Menu()->actions())
            list << action->text();
        return list;
    }();
    EXPECT_EQ(titles, QStringList({"Add Light Source", "Delete Light Source", "Apply Result to Global"}));

    view.SetMode(BaseParam::TBX_3A_AE);
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(600, 350));
    EXPECT_FALSE(view.Menu()->isVisible()) << "not in AE mode";

    view.SetMode(BaseParam::TBX_3A_AWB);
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(600, 350));
    // The release lies 40 pixels right of the press and 10 below it, which counts as a drag.
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(640, 360));
    EXPECT_FALSE(view.Menu()->isVisible()) << "not after a drag";

    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(600, 350));
    // The menu is up as soon as the click returns, so it has to open without a nested event loop,
    // which would hold the test here.
    EXPECT_TRUE(view.Menu()->isVisible());
    view.Menu()->hide();
}

} // namespace
