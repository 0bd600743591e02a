/*
 * Tests the CCM view at three levels: the hue and saturation formula alone, the widgets with the
 * link down, and the full path to an emulated board. CcmViewBase loads a register table with three
 * filled CT entries, and Bind attaches a view to its CCM page. The tests then drive the view's
 * child widgets by object name and check the model items, the log lines and, in CcmViewBoard, the
 * bytes that reached the board. Board writes finish later than the widget call that starts them,
 * so those tests wait before they compare.
 */
#include "SpecialFixture.h"
#include "TestLog.h"

#include "special/TbxCcmView.h"
#include "special/TbxSpecialViewTable.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxRegGroup.h"
#include "toolkit/GammaUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <cmath>

namespace {

using special_fixture::M;

// Must equal the address given to isp_color_matrix_attr in CcmTable, because the board's memory is
// read and its writes are counted here.
constexpr quint32 CCM_ADDRESS = 0x5000;
// Fewer than the seven entries the table declares, so the list length must come from ccm_tab_num
// and not from the array.
constexpr int CT_COUNT = 3;

// Sign-magnitude 8.8 words of a matrix given in 1/256.
std::vector<double> Words(const std::vector<int> &values)
{
    std::vector<double> words;
    // The sign goes into the top bit and the magnitude stays below it: 300 stays 300, while -30
    // becomes 0x801E, or 32798. This is not two's complement.
    for (int v : values)
        words.push_back(v < 0 ? double(0x8000 | -v) : double(v));
    return words;
}

// The matrices of the three CT entries (rows summing to 256).
const std::vector<int> CT_MATRICES[CT_COUNT] = {
    {300, -30, -14, -40, 330, -34, 10, -90, 336},
    {420, -120, -44, -70, 380, -54, 0, -150, 406},
    {256, 0, 0, 0, 256, 0, 0, 0, 256},
};

// Describes the registers the view works on. The structs without an address are member types and
// are declared before the struct that uses them; those with an address are the groups the pages
// name.
FixtureTable CcmTable()
{
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("ccm_manual_s"), QString(),
                 {M{QStringLiteral("ccm"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,65535]")}});
    table.Struct(QStringLiteral("ccm_tab_s"), QString(),
                 {M{QStringLiteral("color_temp"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,20000]")},
                  M{QStringLiteral("ccm"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,65535]")}});
    // The count may go up to 16 although only seven entries exist, which lets a test set a count
    // of 9.
    table.Struct(QStringLiteral("ccm_auto_s"), QString(),
                 {M{QStringLiteral("ccm_tab_num"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,16]")},
                  M{QStringLiteral("ccm_tab"), QStringLiteral("ccm_tab_s"), {7}}});
    table.Struct(QStringLiteral("isp_color_matrix_attr"), QStringLiteral("0x5000"),
                 {M{QStringLiteral("op_type"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,1]")},
                  M{QStringLiteral("manual_attr"), QStringLiteral("ccm_manual_s")},
                  M{QStringLiteral("auto_attr"), QStringLiteral("ccm_auto_s")}});
    table.Struct(QStringLiteral("isp_gamma_attr"), QStringLiteral("0x5400"),
                 {M{QStringLiteral("table"), QStringLiteral("OSAL_U16"), {1025}, QStringLiteral("[0,4095]")},
                  M{QStringLiteral("enable"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")}});
    table.Struct(QStringLiteral("isp_drc_common_attr"), QStringLiteral("0x5C00"),
                 {M{QStringLiteral("global_color_ctrl"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,255]")}});
    table.Page({QStringLiteral("CCM"), QStringLiteral("CCM"), {QStringLiteral("isp_color_matrix_attr")}, {}});
    table.Page({QStringLiteral("Gamma"), QString(), {QStringLiteral("isp_gamma_attr")}, {}});
    table.Page({QStringLiteral("DRC"), QString(), {QStringLiteral("isp_drc_common_attr")}, {}});
    return table;
}

// Decodes a sign-magnitude word.
int Signed(quint16 word)
{
    // 0x801E gives -30, and a zero with the sign bit set gives plain 0.
    return word & 0x8000 ? -int(word & 0x7FFF) : int(word);
}

// The nine words of a block at a byte offset.
std::vector<quint16> WordsAt(const QByteArray &block, quint32 offset)
{
    std::vector<quint16> words;
    // Each word is stored low byte first, so the bytes 2C 01 give 300. The quint8 casts keep a
    // byte above 0x7F from being sign-extended into the high half.
    for (quint32 i = 0; i < 9; ++i)
        words.push_back(quint16(quint8(block[int(offset + 2 * i)]) | quint8(block[int(offset + 2 * i + 1)]) << 8));
    return words;
}

// Computes the words the view should write for a CT matrix at hue correction a and saturation gain
// b. It uses the same CalcHsCorrectedCcm that CcmHsCorrection checks by independent arithmetic, so
// the board tests are about which matrix is sent and when, not about the formula.
std::vector<quint16> Expected(const std::vector<int> &ct, double a, double b)
{
    TbxCcmView::Matrix c{};
    // The formula takes real coefficients, so 300 goes in as 1.171875.
    for (int i = 0; i < 9; ++i)
        c[i] = ct[i] / 256.0;
    const TbxCcmView::Matrix m = TbxCcmView::CalcHsCorrectedCcm(c, a, b);
    qint16 out[9] = {};
    TUNEBENCH::DoubleToU16(m.data(), out, 3);
    // The copy to unsigned keeps the bit pattern, so the words compare directly with those read
    // from the board.
    return std::vector<quint16>(out, out + 9);
}

// Holds the filled model and the view. Binding is left to each test, since the tab name test needs
// no view.
class CcmViewBase : public SpecialTable
{
protected:
    void SetUp() override
    {
        SpecialTable::SetUp();
        Load(CcmTable());
        for (int i = 0; i < CT_COUNT; ++i) {
            // Gives 2800, 4300 and 5800; the list test expects the middle one as its second entry.
            Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab[%1].color_temp").arg(i))
                ->SetValue(2800 + 1500 * i, 0, false);
            Fill(Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab[%1].ccm").arg(i)), Words(CT_MATRICES[i]));
        }
        Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab_num"))->SetValue(CT_COUNT, 0, false);
        // Drops messages from the set-up, so that the tests' log checks see only their own.
        DrainLog();
    }

    void TearDown() override
    {
        // The view is bound to the fixture's page, so it goes before the base class takes anything
        // down.
        view.reset();
        SpecialTable::TearDown();
    }

    // Follows the order page, tab index, connections; the tests that use child widgets call it
    // first.
    void Bind()
    {
        view = std::make_unique<TbxCcmView>();
        ASSERT_TRUE(view->SetRegPage(Page(QStringLiteral("CCM"))));
        view->SetTabIndex(0);
        view->InitConnections();
    }

    template <typename W>
    W *Child(const char *name) const
    {
        // Returns null when no child has both this name and this type, so the object names are
        // part of what the tests rely on.
        return view->findChild<W *>(QLatin1String(name));
    }

    void ChooseCt(int index)
    {
        QComboBox *list = Child<QComboBox>("cbCCMColorTemp");
        // Setting the index from code does not emit activated, which Qt keeps for user choices, so
        // the signal is sent by hand.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    static TbxRegItem *CcmItem(const QString &name) { return Item(QStringLiteral("CCM"), name); }

    std::unique_ptr<TbxCcmView> view;
};

// Adds an emulated board to the fixture and reads back what the view wrote there, independently of
// the model's values.
class CcmViewBoard : public EmulatedBoard<CcmViewBase>
{
protected:
    QByteArray Block() const
    {
        // The model's group supplies the block length, so it follows the table definition.
        TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("CCM"),
                                                                        QStringLiteral("isp_color_matrix_attr"));
        return link.board.Register(1, CCM_ADDRESS, int(group->GetByteSize()));
    }

    // Item offsets serve as indexes into Block, so layout changes in CcmTable need no new numbers
    // here.
    quint32 Offset(const QString &item) const { return CcmItem(item)->GetByteOffset(); }

    std::vector<quint16> BoardMatrix(const QString &item) const { return WordsAt(Block(), Offset(item)); }

    int BoardOpType() const
    {
        const QByteArray block = Block();
        const quint32 at = Offset(QStringLiteral("op_type"));
        return quint8(block[int(at)]) | quint8(block[int(at + 1)]) << 8;
    }

    // Until no manual write is in flight and the board holds the matrix.
    bool WaitForManual(const std::vector<quint16> &expected)
    {
        // Both conditions are needed: the view can be idle with an older matrix on the board, and
        // the board can hold the new one before the view has finished the write.
        return WaitUntil([&]() {
            return !view->IsWriting() && BoardMatrix(QStringLiteral("manual_attr.ccm")) == expected;
        });
    }
};

// The board-side form of Words; a double holds every 16-bit word exactly, so narrowing loses
// nothing.
std::vector<quint16> U16(const std::vector<int> &values)
{
    std::vector<quint16> words;
    for (double w : Words(values))
        words.push_back(quint16(w));
    return words;
}

} // namespace

TEST(CcmHsCorrection, TurnsTheChromaPlaneAndScalesItsSaturation)
{
    const TbxCcmView::Matrix identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The first row holds the luma weights, which sum to 1, and the other two span the chroma
    // plane. The matrix below is its inverse up to rounding.
    const TbxCcmView::Matrix toChroma = {0.213, 0.715, 0.072, 0.5957, -0.2745, -0.3213, 0.2115, -0.5226, 0.3111};
    const TbxCcmView::Matrix fromChroma = {1.0, 1.0269, 0.8289, 1.0, -0.2015, -0.4395, 1.0, -1.0364, 1.9125};
    // Back in the chroma plane the hue slider's end is a turn of -20 degrees, times the gain.
    struct Case { double a, b; };
    // The cases cover a turn alone, a half turn the other way with double gain, and the rest
    // position, which must leave the identity.
    for (const Case c : {Case{1, 1}, Case{-0.5, 2}, Case{0, 1}}) {
        const TbxCcmView::Matrix m = TbxCcmView::CalcHsCorrectedCcm(identity, c.a, c.b);
        TbxCcmView::Matrix inPlane{};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        inPlane[r * 3 + col] += toChroma[r * 3 + k] * m[k * 3 + l] * fromChroma[l * 3 + col];
        // a = 1 gives -20 degrees and a = -0.5 gives +10; with b = 2 the latter puts 2 cos 10°,
        // about 1.970, on the chroma diagonal.
        const double theta = -c.a * 20 * M_PI / 180;
        // The leading 1 with zeros beside and below it says that luma neither changes nor mixes
        // with chroma. The tolerance leaves room for the four-digit matrices.
        const double expected[9] = {1, 0, 0, 0, c.b * std::cos(theta), -c.b * std::sin(theta),
                                    0, c.b * std::sin(theta), c.b * std::cos(theta)};
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(inPlane[i], expected[i], 2e-3) << "a " << c.a << " b " << c.b << " element " << i;
    }
    // No saturation: every row gives the luma of the colour.
    const TbxCcmView::Matrix grey = TbxCcmView::CalcHsCorrectedCcm(identity, 0.3, 0);
    // With a gain of 0 the hue of 0.3 must have no effect, and the weights must come out almost
    // exactly.
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(grey[r * 3 + 0], 0.213, 1e-9);
        EXPECT_NEAR(grey[r * 3 + 1], 0.715, 1e-9);
        EXPECT_NEAR(grey[r * 3 + 2], 0.072, 1e-9);
    }
}

using CcmView = CcmViewBase;

TEST_F(CcmView, IsTheOnlineTabOfTheCcmPage)
{
    // The chip is passed in, so the result does not depend on a connected device.
    EXPECT_EQ(TbxSpecialViewTable::TabNames(*Page(QStringLiteral("CCM")), QStringLiteral("KV530")),
              QStringList{QStringLiteral("Online")});
}

TEST_F(CcmView, ListsTheCtsAndRefusesATableWithoutItsGroups)
{
    Bind();
    QComboBox *list = Child<QComboBox>("cbCCMColorTemp");
    ASSERT_EQ(list->count(), CT_COUNT);
    EXPECT_EQ(list->itemText(1), QStringLiteral("4300"));
    // Filling the list chooses nothing; -1 stands for no choice until an entry is activated.
    EXPECT_EQ(view->GetChosenCt(), -1);

    // A count beyond the seven bound entries lists seven and says so.
    CcmItem(QStringLiteral("auto_attr.ccm_tab_num"))->SetValue(9, 0, false);
    CcmItem(QStringLiteral("auto_attr.ccm_tab_num"))->NotifyChange();
    // Lets queued updates run before the list is counted.
    QApplication::processEvents();
    EXPECT_EQ(list->count(), TbxCcmView::CT_ENTRIES);
    EXPECT_TRUE(DrainLog().join(QString()).contains(QStringLiteral("9")));

    // The page still has the CCM key but lacks the colour matrix group, so SetRegPage has to
    // refuse it.
    FixtureTable bare(QStringLiteral("KV530"));
    bare.Struct(QStringLiteral("other_s"), QStringLiteral("0x100"),
                {M{QStringLiteral("x"), QStringLiteral("OSAL_U8")}});
    bare.Page({QStringLiteral("CCM"), QStringLiteral("CCM"), {QStringLiteral("other_s")}, {}});
    // The view is bound to the table that Load is about to replace, so it is dropped first.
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
    // A slider step is 0.001, so 250 shows as 0.25. The text follows the slider even though no CT
    // is chosen and the log asks for one.
    hue->setValue(250);
    EXPECT_EQ(hueText->text(), QStringLiteral("0.25"));
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Select a color temperature first!")));

    // Typed corrections snap to the slider's steps and range.
    struct Case { const char *typed; int position; const char *shown; };
    // Halves round upwards: 0.0005 goes to step 1, -0.0005 to step 0. 7 is cut to the end of the
    // range. Text that is not a number keeps the old position, so the last case depends on the one
    // before it.
    for (const Case c : {Case{"0.0005", 1, "0.001"}, Case{"-0.0005", 0, "0"}, Case{"7", 1000, "1"},
                         Case{"x", 1000, "1"}}) {
        hueText->setText(QLatin1String(c.typed));
        // setText does not emit editingFinished, so the end of typing is signalled by hand.
        emit hueText->editingFinished();
        EXPECT_EQ(hue->value(), c.position) << c.typed;
        EXPECT_EQ(hueText->text(), QLatin1String(c.shown)) << c.typed;
    }
    Child<QPushButton>("btnCCMRest")->released();
    EXPECT_EQ(hue->value(), 0);
    // The saturation slider rests at 1000, a gain of 1, while hue rests at 0.
    EXPECT_EQ(Child<QSlider>("slidSatCorr")->value(), 1000);

    DrainLog();
    ChooseCt(0);
    EXPECT_EQ(view->GetChosenCt(), 0);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Communication is not ready.")));
    // The model takes the manual matrix and the manual mode even though nothing can be sent.
    EXPECT_EQ(Values(CcmItem(QStringLiteral("manual_attr.ccm"))), Words(CT_MATRICES[0]));
    EXPECT_EQ(CcmItem(QStringLiteral("op_type"))->GetValue(0), 1.0);
}

TEST_F(CcmView, WeightsAreClampedToOneDecimal)
{
    Bind();
    QTableWidget *table = Child<QTableWidget>("tablePatchWeight");
    // Eight cells, with row 1 and column 3 read below, make the table two by four.
    ASSERT_EQ(table->rowCount() * table->columnCount(), 8);
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("1.0"));
    struct Case { const char *typed; const char *shown; };
    // Weights run from 0 to 16 and round to one decimal. Unlike the hue edit, text that is not a
    // number becomes 0.0 instead of restoring the old value.
    for (const Case c : {Case{"20", "16.0"}, Case{"a", "0.0"}, Case{"2.46", "2.5"}, Case{"-3", "0.0"}}) {
        // The view corrects the cell while setText is still running, so the text can be read on
        // the next line.
        table->item(0, 1)->setText(QLatin1String(c.typed));
        EXPECT_EQ(table->item(0, 1)->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST_F(CcmViewBoard, ChoosingACtWritesItsMatrixAsTheManualOne)
{
    Bind();
    // The sliders off their rest do not change what a CT choice writes.
    {
        // Moves the slider without the view hearing of it, so only the CT choice below can cause a
        // write.
        const QSignalBlocker block(Child<QSlider>("slidHueCorr"));
        Child<QSlider>("slidHueCorr")->setValue(700);
    }
    ChooseCt(1);
    // Expects the plain CT matrix, not one turned by the hue of 0.7 that the slider shows.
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
    // Counted after the first matrix has landed, so the difference covers the slider moves only.
    const int before = Writes(CCM_ADDRESS);
    // A burst of steps: one write at a time, the last values win.
    for (int v = 50; v <= 1000; v += 50)
        hue->setValue(v);
    sat->setValue(1500);
    // The final positions, 1000 and 1500, correspond to a = 1.0 and b = 1.5.
    const std::vector<quint16> expected = Expected(CT_MATRICES[0], 1.0, 1.5);
    ASSERT_TRUE(WaitForManual(expected));
    // Twenty hue steps and one saturation step make 21 changes; fewer writes prove that some were
    // merged.
    EXPECT_LT(Writes(CCM_ADDRESS) - before, 21);
    // Each row must still sum to 256, that is 1.0, so that neutral grey stays neutral after the
    // correction and its rounding.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Signed(expected[r * 3]) + Signed(expected[r * 3 + 1]) + Signed(expected[r * 3 + 2]), 256);
    // The edit shows the saturation gain.
    EXPECT_EQ(Child<QLineEdit>("edSatCorr")->text(), QStringLiteral("1.5"));

    // No saturation: grey rows.
    sat->setValue(0);
    const std::vector<quint16> grey = Expected(CT_MATRICES[0], 1.0, 0.0);
    ASSERT_TRUE(WaitForManual(grey));
    // Rows 1 and 2 are compared with row 0; one unit of 1/256 is allowed for rounding.
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Signed(grey[r * 3 + c]), Signed(grey[c]), 1) << r << c;

    // Reset goes back to the CT's matrix.
    Child<QPushButton>("btnCCMRest")->released();
    // With hue 0 and gain 1 the uncorrected CT words must come back exactly.
    ASSERT_TRUE(WaitForManual(U16(CT_MATRICES[0])));
}

TEST_F(CcmViewBoard, FinishStoresTheMatrixInTheCtEntry)
{
    Bind();
    ChooseCt(2);
    Child<QSlider>("slidSatCorr")->setValue(1200);
    // Hue was not touched, so only the gain of 1.2 acts on the identity matrix.
    const std::vector<quint16> expected = Expected(CT_MATRICES[2], 0.0, 1.2);
    ASSERT_TRUE(WaitForManual(expected));
    Child<QPushButton>("btnCCMFinish")->released();
    EXPECT_EQ(view->GetChosenCt(), -1);
    // Finish has to put op_type back to 0 and store the corrected matrix in entry 2; the wait
    // takes both from the board.
    ASSERT_TRUE(WaitUntil([&]() {
        return BoardOpType() == 0 && BoardMatrix(QStringLiteral("auto_attr.ccm_tab[2].ccm")) == expected;
    }));
    // A neighbouring entry must keep its own matrix.
    EXPECT_EQ(BoardMatrix(QStringLiteral("auto_attr.ccm_tab[0].ccm")), U16(CT_MATRICES[0]));
    std::vector<double> stored;
    // The model holds raw words, sign bit included, so they are compared without decoding.
    for (quint16 w : expected)
        stored.push_back(w);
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
    // Queued before the CT is chosen, so that the manual write is what meets the refusal.
    link.board.QueueReply(refusal);
    ChooseCt(0);
    // WaitForManual does not fit here, since it also wants the matrix on the board after a refused
    // write.
    ASSERT_TRUE(WaitUntil([&]() { return !view->IsWriting(); }));
    const QStringList log = DrainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to apply the manual CCM to the board!"))) << log.join('|').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Successfully applied manual CCM to the board.")));
    // The next change goes out again.
    Child<QSlider>("slidSatCorr")->setValue(1100);
    // Shows that a refusal does not leave the view stuck as writing: the new gain of 1.1 must
    // arrive.
    ASSERT_TRUE(WaitForManual(Expected(CT_MATRICES[0], 0.0, 1.1)));
}
