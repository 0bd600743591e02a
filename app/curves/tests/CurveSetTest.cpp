/*
 * Drives the whole curve editor, a TbxCurveSet panel with its chart, through its own widgets and
 * checks what reaches the curves, the register items and an emulated board. Editor puts one panel
 * together, and CurveSetTest supplies the current tool whose read/write panel holds the auto-write
 * switch. An edit goes from a spin box, button or mouse event to the curve, from there into the
 * bound item, and the item's clamped value comes back to the curve. Without bound items the panel
 * emits signals instead. CurveSetBoard adds a TCP link and counts the group writes that arrive.
 */
#include "CurvesFixture.h"
#include "DialogScript.h"
#include "EmulatorLink.h"
#include "TestLog.h"
#include "TestWait.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveSet.h"
#include "regview/TbxRWPanel.h"
#include "regview/TbxRWPanelHost.h"
#include "regview/TbxRegFieldView.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <memory>

// The program's images (the read/write panel's buttons).
static void InitResources()
{
    // Q_INIT_RESOURCE declares the function it calls, and inside a namespace that declaration
    // would name a different function. This wrapper therefore has to stay outside the anonymous
    // namespace below.
    Q_INIT_RESOURCE(tunebench);
}

namespace {

// The least a current tool needs for these tests: it owns a read/write panel and lends it out as a
// plain pointer. The pointer is null until SetUp creates the panel and again after TearDown.
class HostTool : public OrbTool, public TbxRWPanelHost
{
public:
    bool Activate() override { return true; }
    void Deactivate() override {}
    TbxRWPanel *GetRWPanel() const override { return panel.get(); }
    TbxRegPage *GetCurrentPage() const override { return nullptr; }

    std::unique_ptr<TbxRWPanel> panel;
};

// One curve editor as a view builds it: chart, models, one curve per line, and the panel.
struct Editor
{
    // gains: count, current index and base of the gain list; none without.
    Editor(const QString &mode, const std::vector<TbxRegItem *> &items, const QString &coordinateText,
           bool bind = true, std::array<int, 3> gains = {0, 0, 0})
    {
        coordinates.FromString(coordinateText);
        // Nine points over x = 0 to 8 put each point at x = its index, which the tests rely on
        // when they pick points by x.
        look.FromString(QStringLiteral("9,0,3,1,GREEN,3,CIRCLE_SOLID,BLUE"));
        chart = new TbxCurveCtrl();
        chart->coordinateModel = &coordinates;
        chart->title = QStringLiteral("Tone curve");
        for (size_t i = 0; i < items.size(); ++i) {
            auto curve = std::make_unique<TbxCurve>();
            curve->name = QStringLiteral("Line%1").arg(i);
            curve->SetModel(&look);
            // A shorter item gives a shorter curve with the same spacing: three elements end at x
            // = 2.
            curve->InitPointsFromItem(0, 8, items[i]);
            // Two halvings of eight steps make 0, 2, 4, 6 and 8 the keys, movable in y only. Tests
            // that drag or edit choose one of these, or first turn another point into a key.
            curve->SetKeyPoints(2, false, true);
            curve->interpolation = TbxCurve::FOLLOW_LINEAR;
            // The address is taken before the move on the next line, after which the local pointer
            // is null. The curve itself stays where it is on the heap when the vector grows.
            chart->AddCurve(curve.get());
            curves.push_back(std::move(curve));
        }
        panel.SetCurveMode(mode);
        panel.SetCurveCtrl(chart);
        panel.SetGainList(gains[0], gains[1], gains[2]);
        for (TbxRegItem *item : items) {
            // With bind false the panel has curves but no items, so it has nothing to write to and
            // must hand the work to its owner.
            if (bind)
                panel.BindItem(item);
        }
        panel.ConnectSignals();
        panel.resize(1000, 520);
        panel.show();
        // The chart rectangle is set up last, once the panel has its size and is shown. At depends
        // on this geometry to turn data into widget positions.
        chart->ResetChartRect();
    }

    // Widget position of data (x, y) on the chart.
    QPoint At(double x, double y) const
    {
        // The result is dereferenced without a test, so callers have to pass a point for which
        // WidgetPosOf has a position.
        return *chart->GetGeometry().WidgetPosOf(coordinates, QPointF(x, y));
    }

    template <typename T>
    T *Find(const char *name) const
    {
        // Both the type and the object name have to match; otherwise findChild returns null.
        return panel.findChild<T *>(QLatin1String(name));
    }

    // Members are destroyed from the last to the first, so the panel goes before the curves and
    // the two models whose addresses were handed out in the constructor. Keep this order.
    TbxCoordinateModel coordinates;
    TbxCurveModel look;
    std::vector<std::unique_ptr<TbxCurve>> curves;
    TbxCurveSet panel;
    TbxCurveCtrl *chart = nullptr;
};

void Mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &p)
{
    // Only a press reports its button as held. A move sent between press and release reports none,
    // so a drag works here through the press the widget has seen, not through the buttons of the
    // move. sendEvent returns after the event has been handled, so the checks can follow at once.
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The y axis reaches 2000, well above the 1023 at which the line items clamp, so that a test can
// ask for more than an item takes.
const QString COORDINATES = QStringLiteral("0,8,0,2000,4,4,X,Y,0,0,1");

// Fixture for panels without a board. It installs its own tool as the current one for the length
// of a test and gives the modification recorder a host widget.
class CurveSetTest : public CurvesTable
{
protected:
    void SetUp() override
    {
        CurvesTable::SetUp();
        InitResources();
        recorderHost = std::make_unique<QWidget>();
        ModifyRecorder::getInstance()->Initialize(*recorderHost);
        // The panel exists before the tool becomes current, so the current tool can already lend
        // it out.
        tool.panel = std::make_unique<TbxRWPanel>();
        OrbToolManager::getInstance()->currentTool = &tool;
    }

    void TearDown() override
    {
        // The manager holds the address of a member of this fixture, so it is cleared before the
        // panel and the fixture go away.
        OrbToolManager::getInstance()->currentTool = nullptr;
        tool.panel.reset();
        CurvesTable::TearDown();
    }

    void SetAutoWrite(bool on)
    {
        // The button toggles, so it is clicked only when the state differs. A failing ASSERT here
        // leaves just this helper, not the test that called it.
        if (tool.panel->IsAutoWrite() != on)
            tool.panel->findChild<QPushButton *>(QStringLiteral("btnAutoWrite"))->click();
        ASSERT_EQ(tool.panel->IsAutoWrite(), on);
    }

    std::vector<TbxRegItem *> Lines() const
    {
        return {Item(QStringLiteral("LINES_S"), QStringLiteral("au16Y0")), Item(QStringLiteral("LINES_S"), QStringLiteral("au16Y1")),
                Item(QStringLiteral("LINES_S"), QStringLiteral("au16Y2"))};
    }

    HostTool tool;
    std::unique_ptr<QWidget> recorderHost;
};

TEST_F(CurveSetTest, ModeTextsShowAndHideGroups)
{
    {
        Editor editor(QStringLiteral("0,Gain|Line,1,1,1,1,0,0"), {Lines()[0]}, COORDINATES);
        // isHidden asks for the widget's own flag, so the answer does not depend on whether its
        // parents are shown.
        EXPECT_TRUE(editor.Find<QGroupBox>("groupLoadSave")->isHidden());
        EXPECT_FALSE(editor.Find<QGroupBox>("groupSwitch")->isHidden());
        EXPECT_FALSE(editor.Find<QComboBox>("comGain")->isHidden());
        EXPECT_FALSE(editor.Find<QComboBox>("comLine")->isHidden());
        EXPECT_TRUE(editor.Find<QGroupBox>("groupMode")->isHidden());
        // A hidden group is also squeezed to zero size.
        EXPECT_EQ(editor.Find<QGroupBox>("groupMode")->maximumSize(), QSize(0, 0));
        EXPECT_EQ(editor.panel.findChildren<TbxRegFieldView *>().size(), 0);
    }
    {
        // The second piece lists the selectors by word. "1" names neither Gain nor Line, so the
        // whole switch group disappears.
        Editor editor(QStringLiteral("1,1,1,1,1,1,1,1"), {Lines()[0]}, COORDINATES);
        EXPECT_TRUE(editor.Find<QGroupBox>("groupSwitch")->isHidden()) << "piece 2 is read as words";
        EXPECT_FALSE(editor.Find<QGroupBox>("groupMode")->isHidden());
        EXPECT_EQ(editor.panel.findChildren<TbxRegFieldView *>().size(), 1);
    }
    {
        Editor editor(QStringLiteral("0,Line"), {Lines()[0]}, COORDINATES);
        EXPECT_TRUE(editor.Find<QGroupBox>("groupLoadSave")->isHidden());
        EXPECT_TRUE(editor.Find<QComboBox>("comGain")->isHidden());
        EXPECT_FALSE(editor.Find<QGroupBox>("groupReset")->isHidden()) << "missing pieces keep their switches";
        // An empty text is refused.
        EXPECT_FALSE(editor.panel.SetCurveMode(QString()));
    }
}

TEST_F(CurveSetTest, ModeTextsWithASwitchThatIsNoNumberChangeNoSwitch)
{
    const char *const groups[] = {"groupLoadSave", "groupSwitch", "groupReset", "groupMode"};
    // An editor with an empty mode text shows the state before any switch is applied. Each bad
    // text must leave exactly this state, even where the pieces before the bad one are valid.
    Editor unset(QString(), {Lines()[0]}, COORDINATES);
    for (const char *mode : {"abc,Line,1,1,1,1,0,0", "1,Line,nan,1,1,1,0,0", "1,Line,1,inf,1,1,0,0",
                             "1,Line,1,1,1e999,1,0,0", "1,Line,1,1,1,12abc,0,0", "1,Line,1,1,1,1,0x,0",
                             "1,Line,1,1,1,1,0,1.5"}) {
        SCOPED_TRACE(mode);
        // Empties the log first, so the message found below belongs to this text.
        DrainLog();
        Editor editor(QLatin1String(mode), {Lines()[0]}, COORDINATES);
        // The constructor has already passed the same text once but drops the result, so it is
        // passed again to see the refusal.
        EXPECT_FALSE(editor.panel.SetCurveMode(QLatin1String(mode)));
        for (const char *group : groups)
            EXPECT_EQ(editor.Find<QGroupBox>(group)->isHidden(), unset.Find<QGroupBox>(group)->isHidden()) << group;
        EXPECT_FALSE(DrainLog().filter(QStringLiteral("The curve mode \"%1\"").arg(QLatin1String(mode))).isEmpty());
    }
}

TEST_F(CurveSetTest, GainList)
{
    // The gains are two entries, the second one current, starting at 512. Each entry doubles the
    // one before, hence 512 and 1024.
    Editor editor(QStringLiteral("1,Gain,1,1,1,1,0,0"), {Lines()[0]}, QStringLiteral("0,8,100,700,4,4,X,Y,0,0,1"),
                  true, {2, 1, 512});
    auto *combo = editor.Find<QComboBox>("comGain");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("512"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("1024"));
    EXPECT_EQ(combo->currentIndex(), 1);
    // Going from 1024 to 512 halves yMin from 100 to 50, while yMax becomes the gain itself, 512.
    // Back at 1024 the limit of 700 from the coordinate text holds. The Y spin box takes over the
    // same range.
    combo->setCurrentIndex(0);
    EXPECT_EQ(editor.coordinates.yMin, 50);
    EXPECT_EQ(editor.coordinates.yMax, 512);
    auto *y = editor.Find<QSpinBox>("spinY");
    EXPECT_EQ(y->minimum(), 50);
    EXPECT_EQ(y->maximum(), 512);
    combo->setCurrentIndex(1);
    EXPECT_EQ(editor.coordinates.yMin, 100);
    EXPECT_EQ(editor.coordinates.yMax, 700) << "never above the y limit";
}

TEST_F(CurveSetTest, PointEditingAndControlPoints)
{
    TbxRegItem *line = Lines()[0];
    // Filled before the editor is built, because the curve reads the item's values during
    // construction.
    Fill(line, {0, 10, 20, 30, 40, 50, 60, 70, 80});
    Editor editor(QStringLiteral("1,0,1,1,1,1,0,0"), {line}, COORDINATES);
    auto *x = editor.Find<QSpinBox>("spinX");
    auto *y = editor.Find<QSpinBox>("spinY");
    auto *add = editor.Find<QPushButton>("btnAddCtrlPt");
    auto *set = editor.Find<QPushButton>("btnSet");
    auto *count = editor.Find<QLabel>("labelNumber");
    EXPECT_EQ(count->text(), QStringLiteral("Number of Standard Control Points: 5"));
    EXPECT_EQ(editor.Find<QSlider>("sliderNum")->value(), 2);

    x->setValue(20);
    EXPECT_EQ(x->value(), 8) << "beyond the last point selects it";
    EXPECT_EQ(y->value(), 80);
    // Point 8 is already a key, so it can be set but not added. Point 3 below is the opposite
    // case.
    EXPECT_TRUE(set->isEnabled());
    EXPECT_FALSE(add->isEnabled());

    x->setValue(3);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(set->isEnabled());
    // Five keys exist, so a maximum of 5 leaves no room. The limit is set on the curve itself, and
    // x then moves to another plain point so that the panel judges its buttons anew.
    editor.curves[0]->SetKeyPointRange(0, 5);
    x->setValue(1);
    EXPECT_FALSE(add->isEnabled()) << "at the key-point maximum";
    editor.curves[0]->SetKeyPointRange(0, 100);
    x->setValue(3);
    std::vector<std::pair<bool, int>> modified;
    // The signal is overloaded, so QOverload has to pick the version with the line index.
    QObject::connect(&editor.panel, QOverload<bool, int>::of(&TbxCurveSet::CurveCtrlPtModify),
                     [&modified](bool autoWrite, int lineIndex) { modified.emplace_back(autoWrite, lineIndex); });
    add->click();
    EXPECT_EQ(editor.curves[0]->points[3].yMovable, 1);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(modified[0], std::make_pair(true, 0));
    EXPECT_TRUE(set->isEnabled());

    // Y writes the point into the item; values beyond the item's range come back clamped.
    y->setValue(1500);
    EXPECT_EQ(line->GetValue(3), 1023);
    EXPECT_EQ(editor.curves[0]->points[3].y, 1023);

    // Three halvings reach a step of 1, so all nine points become keys.
    editor.Find<QSlider>("sliderNum")->setValue(3);
    EXPECT_EQ(editor.curves[0]->KeyPointCount(), 9);
    EXPECT_EQ(count->text(), QStringLiteral("Number of Standard Control Points: 9"));
}

TEST_F(CurveSetTest, WheelIsIgnoredAndPositionIsShown)
{
    Editor editor(QStringLiteral("1,Line,1,1,1,1,0,0"), Lines(), COORDINATES);
    auto *lines = editor.Find<QComboBox>("comLine");
    ASSERT_EQ(lines->count(), 3);
    // An angle of -120 is one wheel notch down, which would move an ordinary combo box from entry
    // 0 to entry 1.
    QWheelEvent wheel(QPointF(5, 5), lines->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lines, &wheel);
    EXPECT_EQ(lines->currentIndex(), 0);
    auto *y = editor.Find<QSpinBox>("spinY");
    const int before = y->value();
    QApplication::sendEvent(y, &wheel);
    EXPECT_EQ(y->value(), before);

    Mouse(editor.chart, QEvent::MouseMove, Qt::NoButton, editor.At(2, 1000));
    // Only the start of the text is compared, since y comes back from a whole pixel and need not
    // be exactly 1000.
    EXPECT_TRUE(editor.Find<QLabel>("labelPosition")->text().startsWith(QStringLiteral("Position: X = 2, Y = ")));
    // This corner lies inside the widget but outside the plotted area.
    Mouse(editor.chart, QEvent::MouseMove, Qt::NoButton, QPoint(2, 2));
    EXPECT_EQ(editor.Find<QLabel>("labelPosition")->text(), QStringLiteral("Position: Out of chart"));

    lines->setCurrentIndex(2);
    EXPECT_FALSE(editor.curves[0]->current);
    EXPECT_TRUE(editor.curves[2]->current);
    EXPECT_EQ(editor.panel.GetCurrentLineIndex(), 2);
    EXPECT_EQ(editor.panel.GetCurrentCurve(), editor.curves[2].get());
}

TEST_F(CurveSetTest, DelegatingPanelHandsTheWorkToItsOwner)
{
    // With a single curve the panel passes itself to the owner; with several it passes the index
    // of the edited line. Both overloads are connected, so a second signal for the same edit would
    // show up as an extra event.
    for (int lineCount : {1, 3}) {
        const std::vector<TbxRegItem *> lines = Lines();
        const std::vector<TbxRegItem *> items(lines.begin(), lines.begin() + lineCount);
        Editor editor(QStringLiteral("1,Line,1,1,1,1,0,0"), items, COORDINATES, false);
        std::vector<QString> events;
        TbxCurveSet *panel = &editor.panel;
        QObject::connect(panel, QOverload<bool, TbxCurveSet &>::of(&TbxCurveSet::CurveValueModify),
                         [&events, panel](bool, TbxCurveSet &set) { events.push_back(&set == panel ? "panel" : "?"); });
        QObject::connect(panel, QOverload<bool, int>::of(&TbxCurveSet::CurveValueModify),
                         [&events](bool, int line) { events.push_back(QStringLiteral("line %1").arg(line)); });
        QObject::connect(panel, &TbxCurveSet::CurveImport, [&events](TbxCurveSet &) { events.push_back("import"); });
        QObject::connect(panel, &TbxCurveSet::CurveExport, [&events](TbxCurveSet &) { events.push_back("export"); });
        QObject::connect(panel, &TbxCurveSet::CurveResetAll, [&events](TbxCurveSet &) { events.push_back("reset"); });
        editor.Find<QComboBox>("comLine")->setCurrentIndex(lineCount - 1);
        // Selecting the line and the point raises no event. Only the new y value does, and it
        // reaches the curve although no item is bound.
        editor.Find<QSpinBox>("spinX")->setValue(4);
        editor.Find<QSpinBox>("spinY")->setValue(700);
        editor.Find<QPushButton>("btnLoad")->click();
        editor.Find<QPushButton>("btnSave")->click();
        editor.Find<QPushButton>("btnReset")->click();
        const std::vector<QString> expected = {lineCount == 1 ? QStringLiteral("panel") : QStringLiteral("line 2"),
                                               "import", "export", "reset"};
        EXPECT_EQ(events, expected) << lineCount;
        EXPECT_EQ(editor.curves[size_t(lineCount - 1)]->points[4].y, 700);
    }
}

TEST_F(CurveSetTest, ReferenceSets)
{
    TbxRegItem *line = Lines()[0];
    Fill(line, {0, 10, 20, 30, 40, 50, 60, 70, 80});
    Editor editor(QStringLiteral("1,0,1,1,1,1,0,0"), {line}, COORDINATES);
    // No board is connected here, so auto-write is switched off before values change.
    SetAutoWrite(false);
    auto *use = editor.Find<QPushButton>("btnSetsUse");
    EXPECT_FALSE(use->isEnabled());
    // Saves the curve into set 0, the one selected. Set 1 stays empty, which is why Use goes grey
    // when it is chosen and comes back with set 0.
    editor.Find<QPushButton>("btnSetsSave")->click();
    EXPECT_TRUE(use->isEnabled());
    Fill(line, {5, 5, 5, 5, 5, 5, 5, 5, 5});
    // Tells the panel about the new values. The check after it shows that the curve has followed.
    line->NotifyChange();
    EXPECT_EQ(editor.curves[0]->points[8].y, 5);
    editor.Find<QComboBox>("comSets")->setCurrentIndex(1);
    EXPECT_FALSE(use->isEnabled());
    editor.Find<QComboBox>("comSets")->setCurrentIndex(0);
    EXPECT_TRUE(use->isEnabled());
    // Use puts the saved values into the item, not just into the curve.
    use->click();
    EXPECT_EQ(Values(line), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
}

TEST_F(CurveSetTest, ExportAndImportThroughTheDialogs)
{
    std::vector<TbxRegItem *> items = {Item(QStringLiteral("TEXT_S"), QStringLiteral("au8Three")),
                                       Item(QStringLiteral("TEXT_S"), QStringLiteral("au8Five"))};
    Fill(items[0], {1, 2, 3});
    Fill(items[1], {4, 5, 6, 7, 8});
    Editor editor(QStringLiteral("1,Line,1,1,1,1,0,0"), items, COORDINATES);
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    {
        // The answers are queued before the click, in the order the dialogs appear: format, file
        // name, message. The click returns only after all of them have been closed.
        DialogScript script;
        script.Dialog([](QDialog *d) {
            d->findChild<QRadioButton *>(QStringLiteral("rbDecOrDebug"))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        script.File(path);
        script.Box(QStringLiteral("Successfully saved the text file."), QMessageBox::Ok);
        editor.Find<QPushButton>("btnSave")->click();
        EXPECT_TRUE(script.Done());
        // Request 0 is the format dialog, so request 1 is the file dialog. The suggested name is
        // built from the chart title with its space replaced, the chosen format and fourteen
        // digits.
        const QString offered = script.Requests()[1].startPath;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Tone_curve_Data_DEC_\\d{14}\\.txt$")).match(offered).hasMatch())
            << offered.toStdString();
    }
    // An empty line separates the two items, and the comma after a value is left out only at the
    // very end.
    EXPECT_EQ(ReadFile(path), QByteArray("1,2,3,\n\n4,5,6,7,8"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This text has no empty line between the items, unlike the export. The eight values are
    // shared out by item length: three to the first, five to the second.
    file.write("9,8,7,\n6,5,4,3,2");
    // Closing flushes the text to disk before the panel opens the same file.
    file.close();
    SetAutoWrite(false);
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("Successfully imported the text file."), QMessageBox::Ok);
    editor.Find<QPushButton>("btnLoad")->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Values(items[0]), (std::vector<double>{9, 8, 7}));
    EXPECT_EQ(Values(items[1]), (std::vector<double>{6, 5, 4, 3, 2}));
    EXPECT_EQ(editor.curves[1]->points[4].y, 2) << "the curves follow their items";
}

// The same panels against the emulated board over TCP.
class CurveSetBoard : public CurveSetTest
{
protected:
    // Runs once before the first test of this suite, while the link itself is opened anew for each
    // test.
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        CurveSetTest::SetUp();
        CommProxy::getInstance()->Reset();
        // A failed ASSERT in SetUp keeps the test body from running, so no test waits for a board
        // that is not there.
        ASSERT_TRUE(link.OpenNetwork());
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the link closes while the tool and its panel
        // still exist.
        link.Close();
        CommProxy::getInstance()->Reset();
        CurveSetTest::TearDown();
    }

    // Group writes of the lines received so far, once the communicator is idle.
    int LineWrites()
    {
        // The pause lets a write that has only been queued get started; without it an idle
        // communicator could be taken for a finished one. This matters most where the expected
        // number of writes has not changed.
        QTest::qWait(50);
        WaitUntil([]() { return Communicator::GetInstance()->IsReadFinished(); });
        int writes = 0;
        for (const EmulatorPacket &packet : link.board.Packets())
            writes += packet.command == 11 && packet.address == 0x1000 ? 1 : 0;
        return writes;
    }

    bool WaitForWrites(int count)
    {
        // Counts from the opening of the link, so callers pass running totals. More writes than
        // asked for also satisfy it, which is why the tests check the exact number with LineWrites
        // afterwards.
        return WaitUntil([this, count]() {
            int writes = 0;
            for (const EmulatorPacket &packet : link.board.Packets())
                writes += packet.command == 11 && packet.address == 0x1000 ? 1 : 0;
            return writes >= count && Communicator::GetInstance()->IsReadFinished();
        });
    }

    EmulatorLink link;
};

TEST_F(CurveSetBoard, DragWritesClampedValuesOnlyWithAutoWrite)
{
    TbxRegItem *line = Lines()[0];
    Editor editor(QStringLiteral("1,0,1,1,1,1,0,0"), {line}, COORDINATES);
    SetAutoWrite(false);
    Mouse(editor.chart, QEvent::MouseMove, Qt::NoButton, editor.At(4, 0));
    Mouse(editor.chart, QEvent::MouseButtonPress, Qt::LeftButton, editor.At(4, 0));
    // A thousand pixels up is far above the chart, so y stops at the axis maximum of 2000. Point
    // 3, halfway between key 2 at 0 and key 4, gets 1000. Had it been computed from the clamped
    // 1023, it would be near 511.
    Mouse(editor.chart, QEvent::MouseMove, Qt::NoButton, editor.At(4, 0) - QPoint(0, 1000));
    Mouse(editor.chart, QEvent::MouseButtonRelease, Qt::LeftButton, editor.At(4, 0) - QPoint(0, 1000));
    EXPECT_EQ(line->GetValue(4), 1023) << "the item clamps";
    EXPECT_EQ(editor.curves[0]->points[4].y, 1023) << "and the curve follows";
    EXPECT_EQ(line->GetValue(3), 1000) << "halfway to the y maximum of the chart";
    EXPECT_EQ(LineWrites(), 0);

    SetAutoWrite(true);
    Mouse(editor.chart, QEvent::MouseMove, Qt::NoButton, editor.At(2, 0));
    Mouse(editor.chart, QEvent::MouseButtonPress, Qt::LeftButton, editor.At(2, 0));
    Mouse(editor.chart, QEvent::MouseMove, Qt::NoButton, editor.At(2, 500));
    Mouse(editor.chart, QEvent::MouseButtonRelease, Qt::LeftButton, editor.At(2, 500));
    ASSERT_TRUE(WaitForWrites(1));
    // A pixel stands for several units of y, hence the tolerance.
    EXPECT_NEAR(line->GetValue(2), 500, 10);
    // The block holds three lines of nine 16-bit values, 3 * 9 * 2 = 54 bytes, low byte first.
    // Bytes 8 and 9 are value 4 of the first line, which was changed while auto-write was off: the
    // group write carries it along with the new point. The casts to quint8 keep a low byte of 0xFF
    // from being sign-extended.
    const QByteArray block = link.board.Register(1, 0x1000, 54);
    EXPECT_EQ(quint8(block[8]) | quint8(block[9]) << 8, int(line->GetValue(4)));
}

TEST_F(CurveSetBoard, UndoWritesOnceWithThreePanelsOpen)
{
    TbxRegItem *line = Lines()[0];
    Fill(line, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<std::unique_ptr<Editor>> editors;
    // All three panels are bound to the same item, so each of them hears about every change. Only
    // one write may result from it.
    for (int i = 0; i < 3; ++i)
        editors.push_back(std::make_unique<Editor>(QStringLiteral("1,0,1,1,1,1,0,0"), std::vector<TbxRegItem *>{line},
                                                   COORDINATES));
    SetAutoWrite(true);
    editors[0]->Find<QSpinBox>("spinX")->setValue(4);
    editors[0]->Find<QSpinBox>("spinY")->setValue(400);
    ASSERT_EQ(line->GetValue(4), 400);
    ASSERT_TRUE(WaitForWrites(1));
    EXPECT_EQ(LineWrites(), 1);
    for (const auto &editor : editors)
        EXPECT_EQ(editor->curves[0]->points[4].y, 400);

    // Undo changes the item itself, and the panels follow. The running total rises by one here and
    // by one more for the redo.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(line->GetValue(4), 0);
    ASSERT_TRUE(WaitForWrites(2));
    EXPECT_EQ(LineWrites(), 2) << "one write per undo";
    for (const auto &editor : editors)
        EXPECT_EQ(editor->curves[0]->points[4].y, 0);

    ModifyRecorder::getInstance()->Redo();
    EXPECT_EQ(line->GetValue(4), 400);
    ASSERT_TRUE(WaitForWrites(3));
    EXPECT_EQ(LineWrites(), 3);
}

TEST_F(CurveSetBoard, UseAndResetWrite)
{
    const std::vector<TbxRegItem *> lines = Lines();
    // This is the diagonal of a chart with y from 0 to 800, the same line that a reset produces.
    Fill(lines[0], {0, 100, 200, 300, 400, 500, 600, 700, 800});
    Editor editor(QStringLiteral("1,Line,1,1,1,1,0,0"), lines, QStringLiteral("0,8,0,800,4,4,X,Y,0,0,1"));
    SetAutoWrite(false);
    editor.Find<QPushButton>("btnSetsSave")->click();
    // The values are the ones just saved, so nothing changes in the item, and still the write goes
    // out.
    editor.Find<QPushButton>("btnSetsUse")->click();
    ASSERT_TRUE(WaitForWrites(1)) << "Use writes even with auto-write off";
    EXPECT_EQ(LineWrites(), 1);

    // Disturbs a line that is not the selected one, to show that reset works on all lines. Point x
    // gets 800 * x / 8, for example 300 at x = 3.
    Fill(lines[1], {9, 9, 9, 9, 9, 9, 9, 9, 9});
    editor.Find<QPushButton>("btnReset")->click();
    EXPECT_EQ(LineWrites(), 1) << "reset with auto-write off writes nothing";
    EXPECT_EQ(Values(lines[1]), (std::vector<double>{0, 100, 200, 300, 400, 500, 600, 700, 800}));
    EXPECT_EQ(editor.curves[2]->points[8].y, 800);

    SetAutoWrite(true);
    // Three items are reset, but they share one block on the board, so a single group write covers
    // them.
    editor.Find<QPushButton>("btnReset")->click();
    ASSERT_TRUE(WaitForWrites(2));
    EXPECT_EQ(LineWrites(), 2) << "reset writes once, through the last item";
}

} // namespace
