// "Calibrate" through the colour-matrix library, its embedded interpreter and the program's
// Python modules, on a chart captured from the emulated board.

#include "CcmCaptureFixture.h"

#include "toolkit/CCMCalibrate.h"
#include "toolkit/HsvUtils.h"
#include "widgets/TbxSpinBox.h"

#include <array>

using namespace ccm_fixture;

namespace {

using Matrix = TbxCcmView::Matrix;

// The correction the targets are made with: rows summing to 1.
const Matrix CORRECTION = {1.2, -0.12, -0.08, -0.06, 1.1, -0.04, -0.05, -0.15, 1.2};
// A hue inside each zone, in zone order.
const double ZONE_HUES[8] = {0, 30, 60, 120, 187, 232, 277, 322};

// The matrix is stored row by row and multiplies the colour as a column. Rows that sum to 1 leave
// grey unchanged: for (1, 1, 1) the first row of CORRECTION gives 1.2 - 0.12 - 0.08 = 1.
TUNEBENCH::rgb Apply(const Matrix &m, const TUNEBENCH::rgb &c)
{
    return TUNEBENCH::rgb{m[0] * c.r + m[1] * c.g + m[2] * c.b, m[3] * c.r + m[4] * c.g + m[5] * c.b,
                          m[6] * c.r + m[7] * c.g + m[8] * c.b};
}

// Applying the result equals applying b first and a second, so the order of the arguments matters.
// The sums need the zeroed start.
Matrix Product(const Matrix &a, const Matrix &b)
{
    Matrix out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return out;
}

// Lets a test take one factor out of a product: Product(Product(a, b), Inverse(b)) is a again, up
// to rounding.
Matrix Inverse(const Matrix &m)
{
    Matrix inverse{};
    TUNEBENCH::CscMatrixInv(m.data(), 9, inverse.data(), 9);
    return inverse;
}

// Needs at least nine words. In this format 256 stands for 1.0.
Matrix FromWords(const std::vector<quint16> &words)
{
    Matrix m{};
    for (int i = 0; i < 9; ++i)
        m[i] = TUNEBENCH::U16ToDouble(words[i]);
    return m;
}

// Both colours are linear RGB and are taken to Lab first; the difference is the second value of
// the returned pair.
double DeltaE2000(const TUNEBENCH::rgb &reference, const TUNEBENCH::rgb &measured)
{
    double L = 0, a = 0, b = 0, l = 0, x = 0, y = 0;
    TUNEBENCH::Rgb2labByTool(reference, &L, &a, &b);
    TUNEBENCH::Rgb2labByTool(measured, &l, &x, &y);
    return CIEColor::Cie2000Uncorr(ColorBase::CcLabS{float(L), float(a), float(b)}, float(l), float(x), float(y)).second;
}

// A test shows the chart, binds the view and chooses a colour temperature before it measures. The
// measuring step then leaves each zone's colour and target in the two arrays for the final
// comparison.
class CcmCalibration : public CcmCaptureBoard
{
protected:
    // The chart: one patch of mid lightness and saturation per zone on grey.
    void ShowChart()
    {
        EmulatorNv21Painter painter = Painter();
        painter.Fill(GREY);
        // Each patch is painted two pixels wider on every side than the rectangle selected later:
        // zone 0 is painted from (2, 4) with size 12 and read from (4, 6) with size 8. Chroma is
        // shared by neighbouring pixels in NV21, so the margin keeps the grey out of the
        // measurement.
        for (int zone = 0; zone < 8; ++zone) {
            TUNEBENCH::rgb linear{0, 0, 0};
            TUNEBENCH::LablHslhs2rgb(TUNEBENCH::hsv{ZONE_HUES[zone], 0.45, 0.55}, &linear);
            painter.FillRect(PatchRect(zone).x() - 2, PatchRect(zone).y() - 2, 12, 12, SrgbBytes(linear));
        }
        Show(painter);
    }

    // Zones 0 to 3 form the upper row and 4 to 7 the lower; zone 5 starts at (20, 26).
    static QRect PatchRect(int zone) { return QRect(4 + 16 * (zone % 4), 6 + 20 * (zone / 4), 8, 8); }

    // Captures the shown chart, measures each zone's patch and types as its target the patch
    // through CORRECTION.
    void MeasureAndTarget()
    {
        Capture();
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(WaitForRestore());
        ASSERT_NE(view->GetCapturedPicture(), nullptr);
        for (int zone = 0; zone < 8; ++zone) {
            Select(PatchRect(zone));
            ASSERT_EQ(viewer->GetZones().size(), size_t(zone + 1)) << zone;
            // The hues are listed in zone order, so the patch painted for a zone has to be
            // recognised as that same zone.
            ASSERT_EQ(viewer->GetZones().back().second, zone) << "hue " << ZONE_HUES[zone];
        }
        for (int zone = 0; zone < 8; ++zone) {
            originals[zone] = Picker()->GetNode(zone, true).linear;
            TypeTarget(zone, SrgbBytes(Apply(CORRECTION, originals[zone])));
            ASSERT_TRUE(Picker()->IsEdited(zone));
            // The target is read back from the picker because it was typed as whole sRGB bytes and
            // differs slightly from the exact product.
            targets[zone] = Picker()->GetNode(zone, false).linear;
        }
    }

    void TypeTarget(int zone, const EmulatorNv21Painter::Colour &srgb)
    {
        // The zone is chosen first because the same three boxes serve all zones. Setting a value
        // in code does not emit editingFinished, so the signal is sent by hand once all three are
        // in.
        Child<QComboBox>("cbZone")->setCurrentIndex(zone);
        const int values[3] = {srgb.r, srgb.g, srgb.b};
        const char *names[3] = {"edTR", "edTG", "edTB"};
        for (int c = 0; c < 3; ++c)
            Child<TbxSpinBox>(names[c])->setValue(values[c]);
        emit Child<TbxSpinBox>("edTB")->editingFinished();
    }

    std::array<TUNEBENCH::rgb, 8> originals{};
    std::array<TUNEBENCH::rgb, 8> targets{};
};

void AdjustNothing(const double *, double *, double, double) {}

// The library's manual adjustment refuses every call (its output stays untouched) for the
// lifetime of the object.
class RefusedAdjustment
{
public:
    RefusedAdjustment()
        : m_saved(CCMCalibrate::GetInstance()->manual_adjust_in)
    {
        // The library object is shared by the whole process, so the destructor has to put the
        // saved function back, also when a failed assertion ends the test early.
        CCMCalibrate::GetInstance()->manual_adjust_in = &AdjustNothing;
    }
    ~RefusedAdjustment() { CCMCalibrate::GetInstance()->manual_adjust_in = m_saved; }
    // A copy would restore the function a second time, possibly after another replacement.
    RefusedAdjustment(const RefusedAdjustment &) = delete;
    RefusedAdjustment &operator=(const RefusedAdjustment &) = delete;

private:
    manual_adjust_in_fn m_saved;
};

} // namespace

TEST_F(CcmCalibration, RecoversAKnownCorrectionFromACapturedChart)
{
    ShowChart();
    BindForCapture();
    ChooseCt(1);
    ASSERT_TRUE(WaitForManual(U16(CT_MATRICES[1])));
    // A tuned matrix first: the calibration starts again from the CT's.
    Child<QSlider>("slidSatCorr")->setValue(1300);
    ASSERT_TRUE(WaitForManual(Expected(CT_MATRICES[1], 0.0, 1.3)));

    ASSERT_NO_FATAL_FAILURE(MeasureAndTarget());

    DrainLog();
    emit Child<QPushButton>("btnCalibrate")->released();
    Matrix ct{};
    for (int i = 0; i < 9; ++i)
        ct[i] = CT_MATRICES[1][i] / 256.0;
    // The colour temperature's matrix acts first and the correction on its result, hence this
    // order of factors.
    const Matrix expected = Product(CORRECTION, ct);
    // The board is not compared while a write is still running. The tolerance of 0.02 is about
    // five steps of 1/256.
    ASSERT_TRUE(WaitUntil([&]() {
        if (view->IsWriting())
            return false;
        const Matrix board = FromWords(BoardMatrix(QStringLiteral("manual_attr.ccm")));
        for (int i = 0; i < 9; ++i) {
            if (std::fabs(board[i] - expected[i]) > 0.02)
                return false;
        }
        return true;
    })) << DrainLog().join('|').toStdString();
    const std::vector<quint16> words = BoardMatrix(QStringLiteral("manual_attr.ccm"));
    // Rounding nine coefficients one by one could leave a row at 255 or 257 and tint grey, so each
    // row must sum to exactly 1.0.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Signed(words[r * 3]) + Signed(words[r * 3 + 1]) + Signed(words[r * 3 + 2]), 256);
    EXPECT_EQ(BoardOpType(), 1);

    // The correction on the board, without the CT's part, brings the patches to their targets.
    const Matrix correction = Product(FromWords(words), Inverse(ct));
    double total = 0;
    for (int zone = 0; zone < 8; ++zone)
        total += DeltaE2000(targets[zone], Apply(correction, originals[zone]));
    EXPECT_LT(total / 8, 1.0);
}

TEST_F(CcmCalibration, ARefusedAdjustmentKeepsTheManualMatrix)
{
    ShowChart();
    BindForCapture();
    ChooseCt(1);
    ASSERT_TRUE(WaitForManual(U16(CT_MATRICES[1])));
    ASSERT_NO_FATAL_FAILURE(MeasureAndTarget());
    // Taken after the measuring and before the click, so a difference could only come from the
    // refused calibration.
    const TbxCcmView::U16Matrix manual = view->GetManualMatrix();

    RefusedAdjustment refused;
    DrainLog();
    emit Child<QPushButton>("btnCalibrate")->released();
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("The colour-matrix library returned no usable matrix.")));
    EXPECT_EQ(view->GetManualMatrix(), manual);
    EXPECT_FALSE(view->IsWriting());
    EXPECT_EQ(BoardMatrix(QStringLiteral("manual_attr.ccm")), U16(CT_MATRICES[1]));
}

// Without a chosen colour temperature there is no base matrix to correct, so the click may only
// log a request and write nothing to the board.
TEST_F(CcmCalibration, WithoutACtOnlyAsksForOne)
{
    BindForCapture();
    const int writes = Writes(CCM_ADDRESS);
    DrainLog();
    emit Child<QPushButton>("btnCalibrate")->released();
    EXPECT_EQ(DrainLog(), QStringList{QStringLiteral("Select a color temperature first!")});
    EXPECT_EQ(Writes(CCM_ADDRESS), writes);
}
