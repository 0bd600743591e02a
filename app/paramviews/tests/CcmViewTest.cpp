/*
 * Tests the CCM view from its matrix arithmetic up to the registers on the emulated board.
 * Choosing a CT makes its matrix the manual one, the sliders write corrected versions of it, and
 * Finish stores the result in the CT's entry and returns to automatic mode. Tests on CcmView run
 * without a board and look at the model, the widgets and the log; those on CcmViewBoard wait for
 * writes to arrive. Many checks read the log, so DrainLog is called before a step whose messages
 * count.
 */
#include "CcmFixture.h"

#include "paramviews/TbxCcmHsvView.h"
#include "paramviews/TbxParamViewTable.h"

#include "toolkit/CIEColor.h"
#include "widgets/TbxSpinBox.h"

using namespace ccm_fixture;

// Starting from the identity matrix leaves the correction alone in the result, so it can be
// compared with a plain rotation and scaling.
TEST(CcmHsCorrection, TurnsTheChromaPlaneAndScalesItsSaturation)
{
    const TbxCcmView::Matrix identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const TbxCcmView::Matrix toChroma = {0.213, 0.715, 0.072, 0.5957, -0.2745, -0.3213, 0.2115, -0.5226, 0.3111};
    const TbxCcmView::Matrix fromChroma = {1.0, 1.0269, 0.8289, 1.0, -0.2015, -0.4395, 1.0, -1.0364, 1.9125};
    // Back in the chroma plane the hue slider's end is a turn of -20 degrees, times the gain.
    struct Case { double a, b; };
    // Case{-0.5, 2} turns by +10 degrees with gain 2, so the diagonal of the chroma part is 2 *
    // cos 10 = 1.970 and the other two elements are -0.347 and 0.347. The luma row and column stay
    // 1, 0, 0.
    for (const Case c : {Case{1, 1}, Case{-0.5, 2}, Case{0, 1}}) {
        const TbxCcmView::Matrix m = TbxCcmView::CalcHsCorrectedCcm(identity, c.a, c.b);
        TbxCcmView::Matrix inPlane{};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        inPlane[r * 3 + col] += toChroma[r * 3 + k] * m[k * 3 + l] * fromChroma[l * 3 + col];
        const double theta = -c.a * 20 * M_PI / 180;
        const double expected[9] = {1, 0, 0, 0, c.b * std::cos(theta), -c.b * std::sin(theta),
                                    0, c.b * std::sin(theta), c.b * std::cos(theta)};
        // The two constant matrices are rounded to four decimals and are not exact inverses, hence
        // the tolerance of 2e-3.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(inPlane[i], expected[i], 2e-3) << "a " << c.a << " b " << c.b << " element " << i;
    }
    // No saturation: every row gives the luma of the colour.
    const TbxCcmView::Matrix grey = TbxCcmView::CalcHsCorrectedCcm(identity, 0.3, 0);
    // With gain 0 the hue of 0.3 has no effect. The three luma weights sum to 1, so white keeps
    // its level.
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(grey[r * 3 + 0], 0.213, 1e-9);
        EXPECT_NEAR(grey[r * 3 + 1], 0.715, 1e-9);
        EXPECT_NEAR(grey[r * 3 + 2], 0.072, 1e-9);
    }
}

using CcmView = CcmViewBase;

TEST_F(CcmView, IsTheOnlineTabOfTheCcmPage)
{
    EXPECT_EQ(TbxParamViewTable::TabNames(*Page(QStringLiteral("CCM")), QStringLiteral("KV530")),
              QStringList{QStringLiteral("Online")});
}

TEST_F(CcmView, ListsTheCtsAndRefusesATableWithoutItsGroups)
{
    Bind();
    QComboBox *list = Child<QComboBox>("cbCCMColorTemp");
    ASSERT_EQ(list->count(), CT_COUNT);
    EXPECT_EQ(list->itemText(1), QStringLiteral("4300"));
    // Filling the list is not a choice: no CT counts as chosen until the user activates an entry.
    EXPECT_EQ(view->GetChosenCt(), -1);

    // A count beyond the seven bound entries lists seven and says so.
    CcmItem(QStringLiteral("auto_attr.ccm_tab_num"))->SetValue(9, 0, false);
    // The change is announced by hand, and the event loop runs once so that a refresh still
    // waiting there is done before the list is read.
    CcmItem(QStringLiteral("auto_attr.ccm_tab_num"))->NotifyChange();
    QApplication::processEvents();
    EXPECT_EQ(list->count(), TbxCcmView::CT_ENTRIES);
    EXPECT_TRUE(DrainLog().join(QString()).contains(QStringLiteral("9")));

    FixtureTable bare(QStringLiteral("KV530"));
    bare.Struct(QStringLiteral("other_s"), QStringLiteral("0x100"),
                {M{QStringLiteral("x"), QStringLiteral("OSAL_U8")}});
    bare.Page({QStringLiteral("CCM"), QStringLiteral("CCM"), {QStringLiteral("other_s")}, {}});
    // The old view is bound to the table that Load replaces, so it has to go first.
    view.reset();
    Load(bare);
    TbxCcmView lone;
    EXPECT_FALSE(lone.SetRegPage(Page(QStringLiteral("CCM"))));
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Can not find isp_color_matrix_attr.")));
}

TEST_F(CcmView, AsksForACtAndKeepsTheMatrixInTheModelWhenTheLinkIsDown)
{
    Bind();
    QSlider *hue = Child<QSlider>("slidHueCorr");
    QLineEdit *hueText = Child<QLineEdit>("edHueCorr");
    // One slider step is 0.001, so 250 shows as 0.25. Without a CT the slider and its text still
    // move, but the log asks for a choice.
    hue->setValue(250);
    EXPECT_EQ(hueText->text(), QStringLiteral("0.25"));
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Select a color temperature first!")));

    // Typed corrections snap to the slider's steps and range.
    // A text that is no number is refused with a log line naming the field.
    struct Case { const char *typed; int position; const char *shown; bool refused; };
    // The text is multiplied by 1000 and halves go up: 0.5 gives 1 and -0.5 gives 0. 7 is cut to
    // 1000, the end of the range. The refused texts expect that same 1000, left by the case before
    // them, so the order of the cases matters. 1e999 is refused because it overflows a double.
    for (const Case c : {Case{"0.0005", 1, "0.001", false}, Case{"-0.0005", 0, "0", false}, Case{"7", 1000, "1", false},
                         Case{"x", 1000, "1", true}, Case{"nan", 1000, "1", true}, Case{"1e999", 1000, "1", true},
                         Case{"0.5abc", 1000, "1", true}}) {
        DrainLog();
        hueText->setText(QLatin1String(c.typed));
        // setText does not emit editingFinished, so the end of typing is signalled by hand.
        emit hueText->editingFinished();
        EXPECT_EQ(hue->value(), c.position) << c.typed;
        EXPECT_EQ(hueText->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(DrainLog().filter(QStringLiteral("Hue Corr: \"%1\" is not a ").arg(QLatin1String(c.typed))).size(),
                  c.refused ? 1 : 0)
            << c.typed;
    }
    // The rest position is hue 0 and saturation 1000, a gain of 1, which together leave a matrix
    // as it is.
    Child<QPushButton>("btnCCMRest")->released();
    EXPECT_EQ(hue->value(), 0);
    EXPECT_EQ(Child<QSlider>("slidSatCorr")->value(), 1000);

    DrainLog();
    // With the link down, the choice still puts the matrix into the manual item and sets op_type
    // to 1; the log line tells that nothing was sent.
    ChooseCt(0);
    EXPECT_EQ(view->GetChosenCt(), 0);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Communication is not ready.")));
    EXPECT_EQ(Values(CcmItem(QStringLiteral("manual_attr.ccm"))), Words(CT_MATRICES[0]));
    EXPECT_EQ(CcmItem(QStringLiteral("op_type"))->GetValue(0), 1.0);
}

TEST_F(CcmView, WeightsAreClampedToOneDecimal)
{
    Bind();
    QTableWidget *table = Child<QTableWidget>("tablePatchWeight");
    // Two rows of four, one cell for each zone: the cell at row r and column c belongs to zone 4 *
    // r + c.
    ASSERT_EQ(table->rowCount() * table->columnCount(), 8);
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("1.0"));
    struct Case { const char *typed; const char *shown; };
    // Weights are limited to 0 to 16 and rounded to one decimal. The table corrects the cell while
    // setText is still running, so the new text can be read on the next line.
    for (const Case c : {Case{"20", "16.0"}, Case{"2.46", "2.5"}, Case{"-3", "0.0"}}) {
        table->item(0, 1)->setText(QLatin1String(c.typed));
        EXPECT_EQ(table->item(0, 1)->text(), QLatin1String(c.shown)) << c.typed;
    }
    // A weight that is no number is refused with a log line naming the field; the cell keeps its weight.
    table->item(0, 1)->setText(QStringLiteral("2.5"));
    // The list mixes words, an empty text, spellings of nan and infinity, an overflow, and numbers
    // followed by other characters. A comma is not taken as a decimal point.
    for (const char *typed : {"a", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1,5"}) {
        DrainLog();
        table->item(0, 1)->setText(QLatin1String(typed));
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("2.5")) << typed;
        const QStringList log = DrainLog();
        EXPECT_EQ(log.filter(QStringLiteral("Zone Weight: \"%1\" is not a ").arg(QLatin1String(typed))).size(), 1)
            << typed << " " << log.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(CcmViewBoard, ChoosingACtWritesItsMatrixAsTheManualOne)
{
    Bind();
    // The sliders off their rest do not change what a CT choice writes.
    {
        // The blocker keeps the view from reacting to the slider, so the value 700 is in place
        // without a correction being made. It ends with this scope, before the CT is chosen.
        const QSignalBlocker block(Child<QSlider>("slidHueCorr"));
        Child<QSlider>("slidHueCorr")->setValue(700);
    }
    ChooseCt(1);
    // The plain matrix is expected, although the hue slider stands at 0.7.
    ASSERT_TRUE(WaitForManual(U16(CT_MATRICES[1])));
    EXPECT_EQ(BoardOpType(), 1);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Successfully applied manual CCM to the board.")));
}

TEST_F(CcmViewBoard, SliderMovesLeaveTheLastCorrectedMatrixOnTheBoard)
{
    Bind();
    ChooseCt(0);
    ASSERT_TRUE(WaitForManual(U16(CT_MATRICES[0])));
    QSlider *hue = Child<QSlider>("slidHueCorr");
    QSlider *sat = Child<QSlider>("slidSatCorr");
    // Choosing the CT has already caused a write, so the count is taken as a difference.
    const int before = Writes(CCM_ADDRESS);
    // A burst of steps: one write at a time, the last values win.
    for (int v = 50; v <= 1000; v += 50)
        hue->setValue(v);
    sat->setValue(1500);
    const std::vector<quint16> expected = Expected(CT_MATRICES[0], 1.0, 1.5);
    ASSERT_TRUE(WaitForManual(expected));
    // The loop makes 20 hue changes and the saturation adds one. Fewer than 21 writes means that
    // changes made during a write were merged.
    EXPECT_LT(Writes(CCM_ADDRESS) - before, 21);
    // Each row still sums to 256, which is 1.0, after correction and rounding, so grey stays grey
    // on the board.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Signed(expected[r * 3]) + Signed(expected[r * 3 + 1]) + Signed(expected[r * 3 + 2]), 256);
    // The edit shows the saturation gain.
    EXPECT_EQ(Child<QLineEdit>("edSatCorr")->text(), QStringLiteral("1.5"));
    // A hue text still being typed, no number yet, stands for its slider, not for 0.
    Child<QLineEdit>("edHueCorr")->setText(QStringLiteral("abc"));
    // The saturation change makes the view work out both corrections while the hue text is
    // unreadable. The expected hue is still 1.0, from the slider.
    sat->setValue(1200);
    ASSERT_TRUE(WaitForManual(Expected(CT_MATRICES[0], 1.0, 1.2)));

    // No saturation: grey rows.
    sat->setValue(0);
    const std::vector<quint16> grey = Expected(CT_MATRICES[0], 1.0, 0.0);
    ASSERT_TRUE(WaitForManual(grey));
    // Without saturation the three rows are the same luma weights. Rounding may move an element by
    // one unit.
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Signed(grey[r * 3 + c]), Signed(grey[c]), 1) << r << c;

    // Reset goes back to the CT's matrix.
    Child<QPushButton>("btnCCMRest")->released();
    ASSERT_TRUE(WaitForManual(U16(CT_MATRICES[0])));
}

TEST_F(CcmViewBoard, FinishStoresTheMatrixInTheCtEntry)
{
    Bind();
    ChooseCt(2);
    // Entry 2 is the identity matrix, so the stored result is the saturation correction alone,
    // with hue 0.
    Child<QSlider>("slidSatCorr")->setValue(1200);
    const std::vector<quint16> expected = Expected(CT_MATRICES[2], 0.0, 1.2);
    ASSERT_TRUE(WaitForManual(expected));
    Child<QPushButton>("btnCCMFinish")->released();
    // The choice is dropped at once, before the board has answered.
    EXPECT_EQ(view->GetChosenCt(), -1);
    // The entry and op_type are awaited together, because the matrix has to be in the table and
    // the mode back to automatic.
    ASSERT_TRUE(WaitUntil([&]() {
        return BoardOpType() == 0 && BoardMatrix(QStringLiteral("auto_attr.ccm_tab[2].ccm")) == expected;
    }));
    // Entry 0 still has its own matrix, so storing one CT leaves this other one untouched.
    EXPECT_EQ(BoardMatrix(QStringLiteral("auto_attr.ccm_tab[0].ccm")), U16(CT_MATRICES[0]));
    std::vector<double> stored;
    for (quint16 w : expected)
        stored.push_back(w);
    // The model keeps raw sign-magnitude words, so the expected values are not decoded.
    EXPECT_EQ(Values(CcmItem(QStringLiteral("auto_attr.ccm_tab[2].ccm"))), stored);
    // Without a CT the sliders write nothing.
    DrainLog();
    Child<QSlider>("slidSatCorr")->setValue(900);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Select a color temperature first!")));
}

TEST_F(CcmViewBoard, AWriteTheBoardRefusesIsReportedAsAFailure)
{
    Bind();
    EmulatorReply refusal;
    refusal.status = 0xEE;
    refusal.message = QByteArray("busy");
    // The refusal is queued before the CT is chosen, so that it answers the write this choice
    // starts.
    link.board.QueueReply(refusal);
    ChooseCt(0);
    // WaitForManual would not do here, since the test expects no matrix to arrive; the end of the
    // write is what counts.
    ASSERT_TRUE(WaitUntil([&]() { return !view->IsWriting(); }));
    const QStringList log = DrainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to apply the manual CCM to the board!"))) << log.join('|').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Successfully applied manual CCM to the board.")));
    // The next change goes out again.
    Child<QSlider>("slidSatCorr")->setValue(1100);
    // A failed write must not leave the view marked as writing, or this change would never reach
    // the board.
    ASSERT_TRUE(WaitForManual(Expected(CT_MATRICES[0], 0.0, 1.1)));
}

TEST_F(CcmView, CalibrateWithoutTheLibraryOnlySaysWhy)
{
    Bind();
    ChooseCt(0);
    DrainLog();
    // The manual matrix is copied before the attempt and compared afterwards, as a failed
    // calibration must leave it alone.
    const std::vector<double> manual = Values(CcmItem(QStringLiteral("manual_attr.ccm")));
    emit Child<QPushButton>("btnCalibrate")->released();
    // The bridge's own account of the missing library may come first.
    const QStringList log = DrainLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.back().startsWith(QStringLiteral("CCM calibrate error, "))) << log.join('|').toStdString();
    // The last line must be longer than its fixed beginning, which means that a reason follows it.
    EXPECT_GT(log.back().size(), QStringLiteral("CCM calibrate error, ").size());
    // A CT was chosen above, so the failure must not be put down to a missing choice.
    EXPECT_EQ(log.filter(QStringLiteral("Select a color temperature")).size(), 0);
    EXPECT_EQ(Values(CcmItem(QStringLiteral("manual_attr.ccm"))), manual);
}

TEST_F(CcmView, FillsTheCalculationInputFromTheZones)
{
    Bind();
    QTableWidget *table = Child<QTableWidget>("tablePatchWeight");
    // 20 is cut to 16. This cell is zone 1, and the two below are zones 6 and 7.
    table->item(0, 1)->setText(QStringLiteral("20"));
    table->item(1, 2)->setText(QStringLiteral("a")); // refused: keeps 1
    table->item(1, 3)->setText(QStringLiteral("0"));
    Child<QComboBox>("cbErrorCriterion")->setCurrentIndex(1);
    // A pure red original: its black channels go as 0.001.
    Child<QComboBox>("cbZone")->setCurrentIndex(0);
    const char *names[3] = {"edOR", "edOG", "edOB"};
    const int red[3] = {255, 0, 0};
    for (int c = 0; c < 3; ++c)
        Child<TbxSpinBox>(names[c])->setValue(red[c]);
    // One editingFinished is enough: the view then reads the three boxes together. Pure red has
    // hue 0, so the colour stays in zone 0.
    emit Child<TbxSpinBox>("edOB")->editingFinished();

    ccm_user_data data;
    view->FillCcmUserData(data);
    // The array starts uninitialised, so FillCcmPatches has to write the unused rows too, which
    // the last loop checks.
    double patches[CCM_PATCH_NUM][3];
    view->FillCcmPatches(patches);
    EXPECT_STREQ(data.color_space, "sRGB");
    EXPECT_STREQ(data.color_error_criterion, "CIE76");
    EXPECT_STREQ(data.color_error_metric, "dCab");
    EXPECT_EQ(data.auto_gain, 0);
    EXPECT_EQ(data.auto_wb_gain, 0);
    EXPECT_EQ(data.user_gamma, 0);
    EXPECT_EQ(data.user_wb[0], 256.0);
    EXPECT_EQ(data.user_wb[1], 256.0);
    for (int i : {0, 512, 1024}) {
        // Both gamma tables are the identity over 1025 points: entry 512 is 0.5 and entry 1024 is
        // 1.
        EXPECT_EQ(data.isp_gamma_file[i], i / 1024.0);
        EXPECT_EQ(data.display_gamma_file[i], i / 1024.0);
    }
    const double weights[8] = {1, 16, 1, 1, 1, 1, 1, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(data.color_patch_weights[k], weights[k]) << k;
    // Patches are linear colours scaled to 255.
    EXPECT_NEAR(patches[0][0], 255.0, 1e-3);
    EXPECT_EQ(patches[0][1], 0.001);
    EXPECT_EQ(patches[0][2], 0.001);
    // Untouched zones: original and target alike, the target as Lab.
    TbxCcmHsvView *picker = Child<TbxCcmHsvView>("hsv");
    const TbxCcmNode target = picker->GetNode(3, false);
    double L = 0, a = 0, b = 0;
    TUNEBENCH::Rgb2labByTool(target.linear, &L, &a, &b);
    // The reference comes from the target and the patch from the original. Swapping them would go
    // unnoticed in an untouched zone but not in zone 0, whose original was edited.
    EXPECT_DOUBLE_EQ(data.lab_ref[3][0], L);
    EXPECT_DOUBLE_EQ(data.lab_ref[3][2], b);
    EXPECT_DOUBLE_EQ(patches[3][1], picker->GetNode(3, true).linear.g * 255);
    // The calculation takes CCM_PATCH_NUM patches while the picker has eight zones; the remaining
    // ones carry weight 0 and zero colours.
    for (int k = 8; k < CCM_PATCH_NUM; ++k) {
        EXPECT_EQ(data.color_patch_weights[k], 0.0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(data.lab_ref[k][c], 0.0);
            EXPECT_EQ(patches[k][c], 0.0);
        }
    }
}
