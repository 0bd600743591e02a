/*
 * Drives the colour picker with synthetic mouse events and direct calls, and checks the nodes it
 * holds and the signals it sends. Every zone has an original colour, drawn as a circle, and a
 * target colour, drawn as a square; both start at the same place. A drag on a mark moves that
 * colour, while a press elsewhere opens a rubber band that picks an original from the picture. The
 * spies are cleared between steps, so each count belongs to the actions since the last Reset.
 */
#include "TestLog.h"

#include "paramviews/TbxCcmHsvView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

using TUNEBENCH::rgb;

namespace {

// Must equal the picker's log line in full, because contains on a string list compares whole
// entries.
const QString OUT_OF_RANGE = QStringLiteral("The hsv of the selected region is not in range!");

// On release the left button is no longer among the held ones, as in a real event. sendEvent
// returns after the widget has handled the event, so the spies can be read at once.
void Send(QWidget *widget, QEvent::Type type, const QPoint &p)
{
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Marks sit at fractional positions while the mouse works in whole pixels, so the nearest pixel is
// used to hit one.
QPoint At(const TbxCcmNode &node)
{
    return QPoint(int(std::lround(node.viewPos.x)), int(std::lround(node.viewPos.y)));
}

// A 256 x 256 picker at scale 1 (radius 128), with spies on its three signals.
class CcmHsvViewTest : public ::testing::Test
{
protected:
    // SetImage itself sends signals, hence the Reset after it.
    void SetUp() override
    {
        picture.fill(Qt::gray);
        picker.resize(256, 256);
        picker.SetImage(&picture, false);
        DrainLog();
        Reset();
    }

    void Reset()
    {
        index.clear();
        originals.clear();
        targets.clear();
    }

    // The order of these members matters. The spies need a constructed picker, and since members
    // are destroyed in reverse, the picture outlives the picker that was given its address.
    QImage picture{256, 256, QImage::Format_RGB32};
    TbxCcmHsvView picker;
    QSignalSpy index{&picker, SIGNAL(IndexChanged(int))};
    QSignalSpy originals{&picker, SIGNAL(OriginalColorChanged(TbxCcmNode))};
    QSignalSpy targets{&picker, SIGNAL(TargetColorChanged(TbxCcmNode))};
};

} // namespace

TEST_F(CcmHsvViewTest, PictureGivesTheDefaults)
{
    EXPECT_EQ(picker.GetRadius(), 128);
    EXPECT_EQ(picker.GetViewScale(), 1.0);
    // Setting the image again after the Reset in SetUp ties the two counts of 1 to a single call.
    picker.SetImage(&picture, false);
    EXPECT_EQ(originals.count(), 1);
    EXPECT_EQ(targets.count(), 1);
    for (int k = 0; k < TbxCcmColors::ZONES; ++k) {
        const TbxCcmNode node = picker.GetNode(k, true);
        EXPECT_EQ(node.srgb.r, TbxCcmColors::DefaultColor(k).r);
        // Original and target coincide at the start. A press there takes the circle, which the
        // drag test relies on.
        EXPECT_EQ(picker.GetNode(k, false).viewPos.x, node.viewPos.x);
        EXPECT_FALSE(picker.IsEdited(k));
    }
}

TEST_F(CcmHsvViewTest, CircleAndSquareDrags)
{
    const QPoint circle = At(picker.GetNode(2, true));
    Send(&picker, QEvent::MouseButtonPress, circle);
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index[0][0].toInt(), 2);
    EXPECT_EQ(originals.count(), 1);
    EXPECT_EQ(targets.count(), 0) << "a zone not edited tells its original only";

    // This point has a hue of about 43 degrees, which HueToZone puts in zone 1. The node stays in
    // zone 2 all the same: dragging a circle does not change its zone.
    const QPoint moved(200, 60);
    Send(&picker, QEvent::MouseMove, moved);
    Send(&picker, QEvent::MouseButtonRelease, moved);
    EXPECT_TRUE(picker.IsEdited(2));
    EXPECT_EQ(picker.GetNode(2, true).viewPos.x, 200);
    EXPECT_EQ(picker.GetNode(2, true).hsv.v, 0.5);
    // One signal came from the press and one from the move and release together.
    EXPECT_EQ(originals.count(), 2);
    EXPECT_EQ(picker.GetNode(2, false).viewPos.x, picker.GetNode(2, false).pos.x) << "the target stays";

    Reset();
    Send(&picker, QEvent::MouseButtonPress, moved);
    Send(&picker, QEvent::MouseButtonRelease, moved);
    EXPECT_EQ(originals.count(), 1);
    EXPECT_EQ(targets.count(), 1) << "an edited zone tells both";

    // The square stayed where the circle started: it drags the target, unchecked.
    Reset();
    Send(&picker, QEvent::MouseButtonPress, circle);
    EXPECT_EQ(targets.count(), 1);
    EXPECT_EQ(originals.count(), 0);
    // The centre has saturation 0 and would fail the range check, yet a target may be put there.
    Send(&picker, QEvent::MouseMove, QPoint(128, 128));
    Send(&picker, QEvent::MouseButtonRelease, QPoint(128, 128));
    EXPECT_EQ(targets.count(), 2);
    EXPECT_EQ(picker.GetNode(2, false).hsv.s, 0) << "the disc centre";
    EXPECT_EQ(picker.GetNode(2, true).viewPos.x, 200);

    picker.show();
    EXPECT_FALSE(picker.grab().isNull()) << "marks, arrows and lines paint";
}

TEST_F(CcmHsvViewTest, RubberBandTakesTheColourAtItsCentre)
{
    // Half way out on the left: hue about 180, zone 4, away from every circle.
    Send(&picker, QEvent::MouseButtonPress, QPoint(60, 120));
    EXPECT_TRUE(picker.IsSelecting());
    Send(&picker, QEvent::MouseMove, QPoint(76, 136));
    Send(&picker, QEvent::MouseButtonRelease, QPoint(76, 136));
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index[0][0].toInt(), 4);
    // The pick has made zone 4 an edited zone, so its target is told along with its original.
    EXPECT_EQ(originals.count(), 1);
    EXPECT_EQ(targets.count(), 1);
    const TbxCcmNode taken = picker.GetNode(4, true);
    // The band starts at 60 and is 16 wide, so it covers pixels 60 to 75, and their centre in
    // whole numbers is 67. In the same way 120 to 135 gives 127.
    EXPECT_EQ(taken.viewPos.x, 67);
    EXPECT_EQ(taken.viewPos.y, 127);
    EXPECT_TRUE(picker.IsEdited(4));
    EXPECT_FALSE(picker.IsSelecting());

    // A band without a move does nothing; one at the grey centre is out of range.
    Reset();
    Send(&picker, QEvent::MouseButtonPress, QPoint(60, 160));
    Send(&picker, QEvent::MouseButtonRelease, QPoint(60, 160));
    Send(&picker, QEvent::MouseButtonPress, QPoint(120, 120));
    Send(&picker, QEvent::MouseMove, QPoint(136, 136));
    Send(&picker, QEvent::MouseButtonRelease, QPoint(136, 136));
    // Counts cannot be negative, so a sum of 0 means that none of the three signals was sent.
    EXPECT_EQ(index.count() + originals.count() + targets.count(), 0);
    EXPECT_TRUE(DrainLog().contains(OUT_OF_RANGE));
}

TEST_F(CcmHsvViewTest, ValuesSetAndReset)
{
    // Grey has saturation 0 and is refused: the call returns -1 and no index signal follows.
    EXPECT_EQ(picker.SetNodeFromSrgb(3, rgb{128, 128, 128}, true), -1);
    EXPECT_TRUE(DrainLog().contains(OUT_OF_RANGE));
    EXPECT_EQ(index.count(), 0);

    // Zone 6 is asked for, but red has hue 0 and so the colour lands in zone 0, which the return
    // value tells.
    EXPECT_EQ(picker.SetNodeFromRgb(6, rgb{1, 0, 0}, true), 0) << "an original goes by its hue";
    EXPECT_EQ(picker.SetNodeFromSrgb(5, rgb{255, 0, 0}, false), 5) << "a target stays in its zone";
    EXPECT_EQ(picker.GetCurrentZone(), 5);
    EXPECT_EQ(index.count(), 2);
    EXPECT_EQ(originals.count() + targets.count(), 0) << "the caller refreshes its fields";
    EXPECT_TRUE(picker.IsEdited(5));

    // An identity gamma table leaves the image colour linear. 0.8 falls between entries 819 and
    // 820, which are both within the 1e-3 tolerance.
    double identity[1025];
    for (int i = 0; i < 1025; ++i)
        identity[i] = i / 1024.0;
    EXPECT_EQ(picker.SetNodeFromImageColor(rgb{0.1, 0.2, 0.8}, identity, false), 5);
    EXPECT_NEAR(picker.GetNode(5, false).linear.b, 0.8, 1e-3);

    // The current zone is moved away from 5 first, so that the signal sent by the reset shows
    // which of the two zones it carries.
    picker.SetCurrentZone(0);
    Reset();
    picker.ResetZone(5);
    EXPECT_FALSE(picker.IsEdited(5));
    ASSERT_EQ(targets.count(), 1);
    EXPECT_EQ(qvariant_cast<TbxCcmNode>(targets[0][0]).srgb.r, picker.GetNode(0, false).srgb.r)
        << "the current zone's colours are told";
    EXPECT_EQ(picker.GetNode(5, true).srgb.b, 255);
}
