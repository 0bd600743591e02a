/*
 * Tests the three-curve Bayer sharpening view on a register table built in memory. Each curve has
 * a manual item of 17 values and an ISO item of 272, and the fixture loads that page and binds a
 * view to it. The tests then act through the view's buttons, selectors and mouse events, and read
 * results back from the items, the chart points or the exported text. A page has to be loaded
 * before a view is bound, and dialog answers are queued before the click that opens the dialogs.
 */
#include "ParamViewFixture.h"

#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxBayerShpView.h"
#include "paramviews/TbxShortBayerShpView.h"
#include "paramviews/TbxParamViewTable.h"

#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace special_fixture;

namespace {

const QString BAYER_PAGE = QStringLiteral("Bayer Sharpen");
// CURVES and ITEMS run in parallel: index k gives the parameter prefix and the item suffix of the
// same curve, so both need the same order. Index 1 pairs hf_curve with Hf, which makes au16HfM the
// value of hf_curve.M.
const char *const CURVES[3] = {"mf_curve", "hf_curve", "dark_curve"};
const char *const ITEMS[3] = {"Mf", "Hf", "Dark"};

FixtureTable ShortBayerTable(const QString &chip, const Params &params)
{
    FixtureTable table(chip);
    std::vector<M> members;
    for (const char *item : ITEMS) {
        members.push_back(M{QStringLiteral("au16%1M").arg(QLatin1String(item)), QStringLiteral("OSAL_U16"), {17},
                            QStringLiteral("[0,1023]")});
        // 272 is 17 curve points times 16 ISO columns, stored point by point: point j in column c
        // is entry 16 * j + c, so point 2 in column 2 is entry 34.
        members.push_back(M{QStringLiteral("au16%1A").arg(QLatin1String(item)), QStringLiteral("OSAL_U16"), {272},
                            QStringLiteral("[0,1023]")});
    }
    table.Struct(QStringLiteral("BSHP_S"), QStringLiteral("0x9000"), members);
    table.Page({BAYER_PAGE, QStringLiteral("BAYERSHP"), {QStringLiteral("BSHP_S")}, params});
    return table;
}

// One coordinate model and one curve model serve all three curves, while items and titles are
// given per curve. The set is complete, so a test can blank a single entry and know that this
// entry alone causes a refusal.
Params ShortBayerParams()
{
    Params params = {{"coordinate_model0", AXES}, {"curve_model0", LOOK}};
    for (int k = 0; k < 3; ++k) {
        params.emplace_back(QStringLiteral("%1.M").arg(QLatin1String(CURVES[k])),
                            QStringLiteral("au16%1M").arg(QLatin1String(ITEMS[k])));
        params.emplace_back(QStringLiteral("%1.A").arg(QLatin1String(CURVES[k])),
                            QStringLiteral("au16%1A").arg(QLatin1String(ITEMS[k])));
        params.emplace_back(QStringLiteral("Curve_name0.%1").arg(k), QStringLiteral("Bayer %1").arg(k));
    }
    return params;
}

class ShortBayerShpViewTest : public SpecialTable
{
protected:
    // The page is looked up after the new table is loaded, so the pointer belongs to that load;
    // take it again after another call.
    TbxRegPage *LoadBayer(const Params &params = ShortBayerParams(), const QString &chip = QStringLiteral("CHIP14"))
    {
        Load(ShortBayerTable(chip, params));
        return Page(BAYER_PAGE);
    }

    // Returns null when there is no page or the view refuses it, so callers assert on the result
    // before using it. The tab index and the connections are set only once the page has been
    // accepted.
    std::unique_ptr<TbxShortBayerShpView> Bind(TbxRegPage *page)
    {
        auto view = std::make_unique<TbxShortBayerShpView>();
        if (!page || !view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }

    // Copies the y values out, so a test can hold the state before a change and compare it with
    // the chart afterwards.
    static std::vector<double> CurveY(const TbxShortBayerShpView &view, int k)
    {
        std::vector<double> ys;
        for (const TbxCurvePoint &point : view.GetCurve(k)->points)
            ys.push_back(point.y);
        return ys;
    }

    // Exports curve k as DEC into path.
    static void Export(TbxShortBayerShpView &view, int k, const QString &path, QString *proposed = nullptr)
    {
        DialogScript script;
        // The three answers stand in the order in which one click on btnSave asks for them: format
        // dialog, file dialog, message box. They are queued first because the click runs through
        // the whole sequence before it returns.
        script.Dialog([](QDialog *d) {
            d->findChild<QRadioButton *>(QStringLiteral("rbDecOrDebug"))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        script.File(path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view.GetPanel(k)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        // Request 0 is the format dialog and request 1 the file dialog, whose start path holds the
        // proposed name. The size check keeps the index valid when the sequence ended early, since
        // the EXPECT above does not stop the function.
        if (proposed && script.Requests().size() > 1)
            *proposed = script.Requests()[1].startPath;
    }
};

TEST_F(ShortBayerShpViewTest, MadeOnChip14Only)
{
    const struct {
        const char *chip;
        // The chip name is matched with its case: CHIP14 gets a tab but chip14 gets none. KV530
        // has a tab of the same name, so the casts below tell the two view types apart.
        QStringList tabs;
    } chips[] = {{"CHIP14", {"Curve"}}, {"KV530", {"Curve"}}, {"CHIP2", {}}, {"chip14", {}}};
    for (const auto &c : chips) {
        SCOPED_TRACE(c.chip);
        TbxRegPage *page = LoadBayer(ShortBayerParams(), QLatin1String(c.chip));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(TbxParamViewTable::TabNames(*page, QLatin1String(c.chip)), c.tabs);
        const TbxSpecialTabs made = TbxParamViewTable::Create(*page);
        // This has to be fatal, because made[0] is read below for the two chips that expect a tab.
        ASSERT_EQ(int(made.size()), c.tabs.size());
        if (QLatin1String(c.chip) == QLatin1String("CHIP14")) {
            EXPECT_NE(dynamic_cast<TbxShortBayerShpView *>(made[0].view.get()), nullptr);
        } else if (QLatin1String(c.chip) == QLatin1String("KV530")) {
            EXPECT_NE(dynamic_cast<TbxBayerShpView *>(made[0].view.get()), nullptr);
        }
    }
    auto view = Bind(LoadBayer());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("TbxShortBayerShpView"));
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(view->GetSelectorRow(k)->isHidden()) << k;
    EXPECT_EQ(view->GetSelector(1)->objectName(), QStringLiteral("comEdgeCourse"));
    // Entry 0 selects the manual item and the ISO values double from 100 at entry 1, so entry 3 is
    // ISO 400.
    EXPECT_EQ(view->GetSelector(2)->itemText(3), QStringLiteral("ISO 400"));
    EXPECT_EQ(view->GetChart(2)->title, QStringLiteral("Bayer 2"));
    EXPECT_FALSE(view->IsIsoIncluded(0));
    EXPECT_TRUE(view->IsIsoIncluded(1));
    // The bound view is destroyed before another table is loaded, so it does not outlive the page
    // it was given.
    view.reset();
    TbxShortBayerShpView refused;
    // One blank ISO item is enough to refuse the page, although the other five items still
    // resolve.
    EXPECT_FALSE(refused.SetRegPage(LoadBayer(With(ShortBayerParams(), "dark_curve.A", QString()))));
}

TEST_F(ShortBayerShpViewTest, ResetTouchesTheIsoTableOfHfOnly)
{
    auto view = Bind(LoadBayer());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    // 5 is a marker: an ISO table that still holds it after a reset was not touched.
    Fill(view->GetIsoItem(0), std::vector<double>(272, 5));
    Fill(view->GetIsoItem(1), std::vector<double>(272, 5));
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    // Reset writes a straight ramp from 0 to 1023, so point 2 is 2 * 1023 / 16 = 127.875, rounded
    // to 128.
    EXPECT_EQ(view->GetManualItem(0)->GetValue(2), 128);
    EXPECT_EQ(Values(view->GetIsoItem(0)), std::vector<double>(272, 5));
    view->GetPanel(1)->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    for (int j = 0; j < 17; ++j) {
        // Rounds halves up, which matters at the middle point: j = 8 gives 511.5 and so 512, while
        // j = 16 gives exactly 1023. In hf_curve all 16 ISO columns of a point take the same value
        // as its manual entry.
        const double expected = std::floor(j * 1023.0 / 16 + 0.5);
        EXPECT_EQ(view->GetManualItem(1)->GetValue(quint32(j)), expected);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(view->GetIsoItem(1)->GetValue(quint32(16 * j + k)), expected);
    }
}

TEST_F(ShortBayerShpViewTest, ExportAndImportByCurve)
{
    auto view = Bind(LoadBayer());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    std::vector<double> manual;
    for (int j = 0; j < 17; ++j)
        manual.push_back(10.0 * j);
    Fill(view->GetManualItem(0), manual);
    // The ISO item gets values of its own, so the checks can show that mf_curve neither exports
    // nor imports them.
    Fill(view->GetIsoItem(0), std::vector<double>(272, 3));
    const QString mf = dir.filePath(QStringLiteral("mf.txt"));
    QString proposed;
    Export(*view, 0, mf, &proposed);
    // The fourteen digits are not known to the test, so the name is matched by its shape only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|/)Bayer Sharpen_Data_mf_curve_DEC_\\d{14}\\.txt$"))
                    .match(proposed)
                    .hasMatch())
        << proposed.toStdString();
    const QByteArray mfText = ReadFile(mf);
    // Values are right-aligned to ten characters and followed by a comma.
    EXPECT_TRUE(mfText.startsWith("//Manual:\n         0,        10,"));
    EXPECT_FALSE(mfText.contains("//ISO:"));
    // One line break follows the heading and one the sixteenth value, so the seventeenth stands on
    // a third line without a break after it.
    EXPECT_EQ(mfText.count('\n'), 2);

    // Back into mf_curve without a question.
    Fill(view->GetManualItem(0), std::vector<double>(17, 1));
    {
        DialogScript script;
        script.File(mf);
        script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.Requests().back().title, QStringLiteral("Tunebench"));
    }
    EXPECT_EQ(Values(view->GetManualItem(0)), manual);
    EXPECT_EQ(Values(view->GetIsoItem(0)), std::vector<double>(272, 3));

    // hf_curve writes both tables with the plain ISO label line.
    Fill(view->GetIsoItem(1), std::vector<double>(272, 9));
    const QString hf = dir.filePath(QStringLiteral("hf.txt"));
    Export(*view, 1, hf);
    const QList<QByteArray> lines = ReadFile(hf).split('\n');
    ASSERT_GT(lines.size(), 4);
    // The ISO heading follows the last manual value directly on the same line, because no break is
    // written after the seventeenth value.
    EXPECT_EQ(lines[2], QByteArray("         0,//ISO:"));
    EXPECT_EQ(lines[3], QByteArray(" ISO100 ISO200 ISO400 ISO800 ISO1600 ISO3200 ISO6400 ISO12800 ISO25600 ISO51200"
                                   " ISO102400 ISO204800 ISO409600 ISO819200 ISO1638400 ISO3276800"));

    // The hf file holds more values than mf_curve takes: the question, then nothing on No.
    Fill(view->GetManualItem(0), std::vector<double>(17, 1));
    {
        DialogScript script;
        script.File(hf);
        // The file carries 17 + 272 = 289 values against the 17 of mf_curve. Answering No has to
        // leave the item as it was, which the refill with 1 makes visible.
        script.Box(QStringLiteral("number count is not match"), QMessageBox::No);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.Requests().back().defaultButton, QMessageBox::NoButton);
    }
    EXPECT_EQ(Values(view->GetManualItem(0)), std::vector<double>(17, 1));

    // A file that names an invalid value.
    ASSERT_TRUE(WriteFile(mf, "1,2,x3"));
    DialogScript script;
    script.File(mf);
    script.Box(QStringLiteral("The text file contains invalid string!"), QMessageBox::Ok);
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
    ASSERT_TRUE(script.Done());
    EXPECT_FALSE(script.BoxTexts().join(QString()).contains(QStringLiteral("! \n")));
}

TEST_F(ShortBayerShpViewTest, ChartsFollowTheItemTheySelect)
{
    auto view = Bind(LoadBayer());
    ASSERT_NE(view, nullptr);
    // Entry 3 of the selector shows ISO column 2, because entry 0 is the manual item.
    view->GetSelector(1)->setCurrentIndex(3);
    std::vector<double> iso(272);
    for (size_t i = 0; i < iso.size(); ++i)
        iso[i] = double(i % 500);
    Fill(view->GetIsoItem(1), iso);
    // Taken before the notification, to show that a change in hf_curve leaves the chart of
    // mf_curve alone.
    const std::vector<double> others = CurveY(*view, 0);
    view->GetIsoItem(1)->NotifyChange();
    for (int j = 0; j < 17; ++j)
        EXPECT_EQ(view->GetCurve(1)->points[size_t(j)].y, iso[size_t(16 * j + 2)]) << j;
    EXPECT_EQ(CurveY(*view, 0), others);
    const std::vector<double> shown = CurveY(*view, 1);
    Fill(view->GetManualItem(1), std::vector<double>(17, 77));
    view->GetManualItem(1)->NotifyChange();
    EXPECT_EQ(CurveY(*view, 1), shown) << "the manual item is not shown";
    // Going back to entry 0 has to fetch the current manual values, including those changed while
    // the ISO column was on show.
    view->GetSelector(1)->setCurrentIndex(0);
    EXPECT_EQ(CurveY(*view, 1), std::vector<double>(17, 77));
}

TEST_F(ShortBayerShpViewTest, LeftClickFocusesTheFirstSelectorRow)
{
    auto view = Bind(LoadBayer());
    ASSERT_NE(view, nullptr);
    view->show();
    QApplication::setActiveWindow(view.get());
    // Keyboard focus is only reported for an active window, so the focus checks mean nothing
    // before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // The right button comes first: after a left click the row would already have the focus and
    // this check could not tell the buttons apart.
    Mouse(view.get(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(2, 2));
    EXPECT_NE(QApplication::focusWidget(), view->GetSelectorRow(0));
    Mouse(view.get(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), view->GetSelectorRow(0));
}

} // namespace
