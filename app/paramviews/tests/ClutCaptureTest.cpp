/*
 * Runs the CLUT view's capture on an emulated board: a painted frame is captured, a drag samples a
 * zone from it, and the table written to the board is checked against the zone's target colour.
 * ClutCapture adds the viewer, the drag and the wait for a capture's end to the shared fixture,
 * while the free functions evaluate the lattice and compare colours. Each test calls
 * BindForCapture before it presses btnCap.
 */
#include "ClutFixture.h"

#include "toolkit/CIEColor.h"
#include "toolkit/ClutUtils.h"
#include "toolkit/HsvUtils.h"

#include <QComboBox>
#include <QGroupBox>

#include <cmath>

using namespace clut_fixture;

namespace {

constexpr int WIDTH = ccm_fixture::FRAME_WIDTH;
constexpr int HEIGHT = ccm_fixture::FRAME_HEIGHT;
constexpr int SCALE = 5;

class ClutCapture : public ClutViewBoard
{
protected:
    void BindForCapture()
    {
        LoadBoard();
        Bind();
        viewer = Child<TunerInputViewer>("srcRgb");
        viewer->setFixedSize(WIDTH * SCALE, HEIGHT * SCALE);
    }

    // The switch bytes on the board are compared with those LoadBoard kept in switches, so a
    // capture that leaves a module switch altered does not count as restored even when it has
    // ended and the controls are enabled.
    bool WaitForRestore()
    {
        return WaitUntil([&]() {
            return !view->GetCapture()->IsCapturing() && CommProxy::getInstance()->IsFinish(*Modules())
                   && link.board.Register(1, MODULE_ADDRESS, switches.size()) == switches
                   && Child<QGroupBox>("groupCtrl")->isEnabled();
        });
    }

    // Drags over the image pixels from rect's top left to its bottom right.
    void Select(const QRect &rect)
    {
        using special_fixture::Mouse;
        // QRect::right() and bottom() name the last pixel inside, hence the added one. QRect(10,
        // 10, 16, 12) has right 25 and bottom 21, so the drag runs from (50, 50) to (130, 110).
        const QPoint from(rect.left() * SCALE, rect.top() * SCALE);
        const QPoint to((rect.right() + 1) * SCALE, (rect.bottom() + 1) * SCALE);
        Mouse(viewer, QEvent::MouseButtonPress, Qt::LeftButton, from);
        Mouse(viewer, QEvent::MouseMove, Qt::LeftButton, to);
        Mouse(viewer, QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }

    TunerInputViewer *viewer = nullptr;
};

// The lattice's change of one channel at a 12-bit colour, trilinearly between the nodes.
double Trilinear(const std::vector<int32_t> &lattice, const double (&level)[3])
{
    double pos[3];
    int lo[3];
    for (int c = 0; c < 3; ++c) {
        // Levels 0 to 4095 spread over 16 cells between 17 nodes. The lower node stops at 15 so
        // that its upper neighbour exists: level 4095 gives position 16, node 15 and fraction 1.
        pos[c] = std::min(std::max(level[c] * 16 / 4095, 0.0), 16.0);
        lo[c] = std::min(int(pos[c]), 15);
        pos[c] -= lo[c];
    }
    double sum = 0;
    // Bit c of corner picks the lower or upper node on axis c. The eight weights add up to 1.
    for (int corner = 0; corner < 8; ++corner) {
        double w = 1;
        int at[3];
        for (int c = 0; c < 3; ++c) {
            const int up = (corner >> c) & 1;
            at[c] = lo[c] + up;
            w *= up ? pos[c] : 1 - pos[c];
        }
        // Entry (r, g, b) at 289 r + 17 b + g; the 10-bit change sign-extended.
        const int32_t raw = lattice[size_t(289 * at[0] + 17 * at[2] + at[1])] & 0x3FF;
        // Bit 9 carries the sign: 0x3FF becomes 1023 - 1024 = -1, 0x200 becomes -512 and 0x1FF
        // stays 511.
        sum += w * (raw & 0x200 ? raw - 1024 : raw);
    }
    return sum;
}

double De2000(const TUNEBENCH::rgb &x, const TUNEBENCH::rgb &y)
{
    double L1, a1, b1, L2, a2, b2;
    TUNEBENCH::Rgb2labByTool(x, &L1, &a1, &b1);
    TUNEBENCH::Rgb2labByTool(y, &L2, &a2, &b2);
    return CIEColor::Cie2000Uncorr(ColorBase::CcLabS{float(L1), float(a1), float(b1)}, float(L2), float(a2), float(b2))
        .second;
}

double HueOf(const TUNEBENCH::rgb &linear)
{
    TUNEBENCH::hsv hsv{0, 0, 0};
    TUNEBENCH::Rgb2hsv(linear, &hsv);
    return hsv.h;
}

} // namespace

TEST_F(ClutCapture, ASampledPatchIsTurnedToItsTargetOnTheBoard)
{
    EmulatorNv21Painter painter(WIDTH, HEIGHT, ccm_fixture::BT601);
    painter.Fill(ccm_fixture::GREY);
    // Near hue node 8 (120 degrees), saturation node 6 and the middle brightness.
    TUNEBENCH::rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(TUNEBENCH::hsv{121, 1.17 * 6 / 11, 0.5}, &linear);
    const EmulatorNv21Painter::Colour patch = ccm_fixture::SrgbBytes(linear);
    painter.FillRect(8, 8, 24, 20, patch);
    BindForCapture();
    // LoadBoard puts a grey frame into yuv, so the painted one has to be set after BindForCapture.
    yuv->SetFrames({painter.Frame()});
    Child<QComboBox>("cbZone")->setCurrentIndex(3);

    Press("btnCap");
    ASSERT_TRUE(WaitForRestore());
    ASSERT_NE(view->GetCapturedPicture(), nullptr);
    Select(QRect(10, 10, 16, 12));
    const TbxClutZone &zone = map->zones[3];
    ASSERT_TRUE(zone.sampled);
    const EmulatorNv21Painter::Colour shown = painter.Rendered(patch);
    EXPECT_NEAR(zone.origRgb[0], shown.r, 1.0);
    EXPECT_NEAR(zone.origRgb[1], shown.g, 1.0);
    EXPECT_NEAR(zone.origRgb[2], shown.b, 1.0);
    EXPECT_EQ(zone.targetRgb, zone.origRgb);

    // The widest expansions and a target 10 degrees further.
    Type<TbxSpinBox>("edHExp", 6);
    Type<TbxSpinBox>("edSExp", 10);
    Type<TbxSpinBox>("edBExp", 8);
    const double targetHue = Child<TbxDoubleSpinBox>("edOH")->value() + 10;
    Type<TbxDoubleSpinBox>("edTH", targetHue);
    ASSERT_TRUE(ApplyToBoard("btnUse"));
    const tbtest::DecodedClut lut = Lattice(BoardClut());
    const TUNEBENCH::rgb original{view->Decode(zone.origRgb[0]), view->Decode(zone.origRgb[1]),
                                  view->Decode(zone.origRgb[2])};
    const double level[3] = {original.r * 4095, original.g * 4095, original.b * 4095};
    // One lattice unit is worth 8 levels of the 12-bit range, so an entry of -3 lowers its channel
    // by 24.
    const TUNEBENCH::rgb turned{(level[0] + 8 * Trilinear(lut.red, level)) / 4095,
                                (level[1] + 8 * Trilinear(lut.green, level)) / 4095,
                                (level[2] + 8 * Trilinear(lut.blue, level)) / 4095};
    TUNEBENCH::rgb target{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(TUNEBENCH::hsv{zone.targetHsv[0], zone.targetHsv[1], zone.targetHsv[2]}, &target);
    // The bounds belong together: a lattice of zeros would leave turned equal to original, which
    // the second bound puts more than 3 away from the target, so the first would fail.
    EXPECT_LT(De2000(turned, target), 2.0);
    EXPECT_GT(De2000(original, target), 3.0);

    // The cubic mapping through the table itself.
    QVector<QVector<QVector<TUNEBENCH::hsv>>> table;
    for (const auto &plane : map->HsvTable()) {
        table.push_back({});
        for (const auto &ring : plane)
            table.back().push_back(QVector<TUNEBENCH::hsv>(ring.begin(), ring.end()));
    }
    const TUNEBENCH::rgb in{level[0], level[1], level[2]};
    TUNEBENCH::rgb out{0, 0, 0};
    TUNEBENCH::MapRgbPixelCubic(&in, &out, table, &map->grid);
    EXPECT_NEAR(HueOf(TUNEBENCH::rgb{out.r / 4095, out.g / 4095, out.b / 4095}), targetHue, 1.0);
}

TEST_F(ClutCapture, AFailedCaptureRestoresTheControlsAndSaysSo)
{
    BindForCapture();
    view->GetCapture()->SetTimeLimit(600);
    // BindForCapture installed yuv for this command. It is taken off afterwards so that the
    // scripted status answers instead.
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, nullptr);
    link.board.SetScript(EmulatorYuvCapture::COMMAND, EmulatorReply::Status(0xE7));
    DialogAnswers &answers = FreshAnswers();
    Press("btnCap");
    ASSERT_TRUE(WaitForRestore());
    ASSERT_TRUE(WaitUntil([&]() { return !answers.Messages().isEmpty(); }));
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Error: Failed to capture YUV file: ")});
    EXPECT_TRUE(Child<QGroupBox>("groupSets")->isEnabled());
    EXPECT_TRUE(Child<QGroupBox>("groupSingle")->isEnabled());
    EXPECT_EQ(view->GetCapturedPicture(), nullptr);
}

TEST_F(ClutCapture, AnEmptySelectionSamplesNothing)
{
    BindForCapture();
    Press("btnCap");
    ASSERT_TRUE(WaitForRestore());
    ASSERT_NE(view->GetCapturedPicture(), nullptr);
    // The signal is emitted by hand with a rectangle of no width or height, without any mouse
    // events.
    viewer->selectionRect = QRect(5, 5, 0, 0);
    emit viewer->ZoneSelectClutImg();
    EXPECT_FALSE(map->zones[0].sampled);
    EXPECT_EQ(map->zones[0].origRgb[0], 0.0);
}

TEST_F(ClutCapture, ClosingTheViewMidCaptureLeavesTheRequestToTheLink)
{
    BindForCapture();
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, nullptr);
    link.board.SetScript(EmulatorYuvCapture::COMMAND, EmulatorReply::Working(400));
    Press("btnCap");
    ASSERT_TRUE(view->GetCapture()->IsCapturing());
    // viewer and map were obtained from the view and must not be used after this.
    view.reset();
    EXPECT_TRUE(Communicator::GetInstance()->WaitIdle(10000));
    // Queued events run first. Deferred deletions are then flushed explicitly, because
    // processEvents can leave them pending when no event loop is running.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
