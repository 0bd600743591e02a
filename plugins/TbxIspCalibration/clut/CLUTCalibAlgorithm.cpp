/*
 * Feeds the library's chart, pair, HSL and LUT calculations from the manager's state and stores
 * what they return back there. Each run clears the failure flag, fills an option and an input
 * record, calls the library, and tests the status before it uses the output. The first three runs
 * append rows to the manager's RGB table through a shared routine; the LUT run reads the selected
 * rows of that table, writes their fit errors and fills the record passed in. Failures travel only
 * through the flag and text kept here, so the caller has to read them before the next run clears
 * the flag.
 */
#include "clut/CLUTCalibAlgorithm.h"

#include "clut/CLUTCalibManager.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "toolkit/GammaUtils.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

const QString kAlgorithmError = QStringLiteral("Algorithm error: %1");
const QString kOutputError = QStringLiteral("Algorithm output data error");
const QString kOverflow = QStringLiteral("The RGB DATA have overflow,some data can not be added to RGB table!");
const QString kNothingToSelect = QStringLiteral("There is no data to be selected!");
const QString kNoneSelected = QStringLiteral("The Num of seleted is zero!");
const QString kPathTooLong = QStringLiteral("The file path is longer than %1 bytes: %2");

const char kChartSizeError[] = "outputParam.source_rgb size error!";
const char kPairSizeError[] = "outputPairParamam.source_rgb size error!";
const char kHslSizeError[] = "outputHslParam.source_rgb size error!";
const char kVectorSizeError[] = "vector size error!";

constexpr size_t kChart24Rows = 18;
constexpr size_t kChart140Rows = 81;

CLUTCalibManager *Manager()
{
    return CLUTCalibManager::GetInstance();
}

void DebugLog(const char *text)
{
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("CLUTCalibAlgorithm: %1\n").arg(QLatin1String(text)));
}

// Zeroes the field and copies at most 23 characters, so the last byte stays 0 and the name is
// terminated even when it is cut.
void CopyField(char (&field)[24], const char *text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

const char *ColorSpaceName()
{
    return Manager()->GetColorSpace() == 0 ? "sRGB" : "2020";
}

// The count is limited to the table's capacity before it is used as an end pointer, so a count
// that is too large cannot read past the values. A count of 0 gives an empty vector.
std::vector<double> GammaValues(const ClutGammaTable &table)
{
    const quint32 count = std::min<quint32>(table.count, ClutGammaTable::Size);
    return std::vector<double>(table.values, table.values + count);
}

clut_colors CscRows()
{
    clut_colors rows(3, std::vector<double>(5, 0.0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            rows[size_t(r)][size_t(c)] = Manager()->GetCsc(r, c);
    return rows;
}

clut_int_rows CcmRows()
{
    clut_int_rows rows(3, std::vector<int>(3, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[size_t(r)][size_t(c)] = Manager()->GetCcm(r, c);
    return rows;
}

// QRect's right and bottom are the last pixel inside, not one past it: a rectangle at 10,20 of
// width 5 and height 4 gives 10, 20, 14, 23.
std::vector<int> RectRow(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

clut_int_rows RoiRects(const CALIB_ROI_S &roi, int count)
{
    clut_int_rows rows;
    for (int p = 0; p < count; ++p)
        rows.push_back(RectRow(roi.rect[p]));
    return rows;
}

// Stops at the shorter of count and the list, so the result can hold fewer than count rows.
clut_int_rows RegionRects(const std::vector<QRect> &regions, size_t count)
{
    clut_int_rows rows;
    for (size_t p = 0; p < count && p < regions.size(); ++p)
        rows.push_back(RectRow(regions[p]));
    return rows;
}

// The two overloads let the CalibrateLut template pick the copy that matches its record type at
// compile time.
void CopyTables(clut_calibrate_27v1 &record, const clut_lut_output_param &output)
{
    CLUTCalibManager::CopyLutTables27(record, output.lut_r, output.lut_g, output.lut_b);
}

void CopyTables(clut_calibrate_17v1 &record, const clut_lut_output_param &output)
{
    CLUTCalibManager::CopyLutTables17(record, output.lut_r, output.lut_g, output.lut_b);
}

} // namespace

CLUTCalibAlgorithm::CLUTCalibAlgorithm() = default;

// Goes before the manager: its running tasks, which call this driver, end first.
CLUTCalibAlgorithm::~CLUTCalibAlgorithm()
{
    if (CLUTCalibManager *manager = Manager())
        manager->WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

// Replaces the text of an earlier failure. The text is not cleared when a run starts, so it has
// meaning only while the flag is set.
void CLUTCalibAlgorithm::Fail(const QString &text)
{
    m_failed = true;
    m_errorText = text;
}

bool CLUTCalibAlgorithm::CheckStatus(int status)
{
    if (status == 0)
        return true;
    Fail(kAlgorithmError.arg(status));
    return false;
}

// The length is tested on the encoded bytes, not on the characters, as one character can take
// several bytes. 1023 bytes fit and leave the last byte of the field 0 as terminator; 1024 bytes
// fail the run and leave the field untouched.
bool CLUTCalibAlgorithm::CopyPath(char (&field)[1024], const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() > MaxPathBytes) {
        Fail(kPathTooLong.arg(MaxPathBytes).arg(path));
        return false;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}

QColor CLUTCalibAlgorithm::ChartColor(float r, float g, float b, const double *gamma)
{
    const auto channel = [gamma](float v) {
        return TbxWholeNumber::TruncIn(TUNEBENCH::GammaProcess(double(v), gamma) * 255.0, 0, 255);
    };
    return QColor(channel(r), channel(g), channel(b));
}

QColor CLUTCalibAlgorithm::PlainColor(float r, float g, float b)
{
    // The conversion cuts towards zero before the range test: 0.5 gives 127, 1.003 gives 255 and
    // still passes, while 1.2 gives 306 and makes the whole swatch invalid.
    const int cr = int(r * 255.0f), cg = int(g * 255.0f), cb = int(b * 255.0f);
    for (int c : {cr, cg, cb})
        if (c < 0 || c > 255)
            return QColor();
    return QColor(cr, cg, cb);
}

bool CLUTCalibAlgorithm::HasValidOutput(const clut_colors &source, const clut_colors &target)
{
    for (const clut_colors *list : {&source, &target})
        for (const std::vector<double> &row : *list)
            for (double v : row)
                if (std::isnan(v))
                    return false;
    return true;
}

// Tests all three levels, since a nested vector can be ragged: with 17 nodes, one row of 16 values
// is enough to reject the table. Larger tables pass. It has to run before CopyTables, which is
// handed the nested vectors without a size.
bool CLUTCalibAlgorithm::CheckLutSize(const clut_table_i &table, int nodes)
{
    const size_t n = size_t(nodes);
    if (table.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (table[i].size() < n)
            return false;
        for (size_t j = 0; j < n; ++j)
            if (table[i][j].size() < n)
                return false;
    }
    return true;
}

// Turns the first count colour pairs of a result into selected rows at the end of the manager's
// table, which takes ownership of each one. Existing rows stay, so repeated runs accumulate.
void CLUTCalibAlgorithm::AppendRows(const clut_colors &source, const clut_colors &target, size_t count,
                                    RowColour colour, const char *sizeError)
{
    CLUTCalibManager *manager = Manager();
    // Only Chart rows use this curve, and the source and the target swatch both go through the ISP
    // gamma.
    const double *gamma = manager->GetIspGammaTable().values;
    for (size_t n = 0; n < count; ++n) {
        // A missing or short row is logged and skipped without failing the run: if 18 rows are
        // expected and 16 come back, 16 are added and two log lines are written.
        if (n >= source.size() || source[n].size() < 3 || n >= target.size() || target[n].size() < 3) {
            DebugLog(sizeError);
            continue;
        }
        auto row = std::make_unique<CLUTRgbItem>();
        row->selected = true;
        row->sourceR = float(source[n][0]);
        row->sourceG = float(source[n][1]);
        row->sourceB = float(source[n][2]);
        row->targetR = float(target[n][0]);
        row->targetG = float(target[n][1]);
        row->targetB = float(target[n][2]);
        if (colour == RowColour::Chart) {
            row->sourceColor = ChartColor(row->sourceR, row->sourceG, row->sourceB, gamma);
            row->targetColor = ChartColor(row->targetR, row->targetG, row->targetB, gamma);
        } else {
            row->sourceColor = PlainColor(row->sourceR, row->sourceG, row->sourceB);
            row->targetColor = PlainColor(row->targetR, row->targetG, row->targetB);
        }
        manager->AppendColorPair(std::move(row));
        // Tested after the append, so the row that reaches the limit is kept, as are those before
        // it, and the run ends as failed.
        if (manager->ColorPairCount() >= CLUTCalibManager::MaxRgbRows) {
            Fail(kOverflow);
            return;
        }
    }
}

// Options and rectangles are all read from the manager during the run, so its settings must not
// change until the run returns. Rows are added only after the status and the NaN test have passed.
void CLUTCalibAlgorithm::CalibrateChecker(bool chart24, const QString &rawPath, const QString &targetPath)
{
    m_failed = false;
    CLUTCalibManager *manager = Manager();
    CLUTSrcRawInfo &source = manager->GetCalibData();
    const int patches = chart24 ? 24 : 140;

    clut_checker_opt_param opt;
    opt.patch_num = patches;
    CopyField(opt.color_space, ColorSpaceName());
    static const char *const bayerNames[] = {"unknown", "rggb", "grbg", "gbrg", "bggr"};
    const TbxCalibRawBuffer *buffer = source.GetRaw() ? &source.GetRaw()->GetRawBuffer() : nullptr;
    const int bayer = buffer ? buffer->bayer : -1;
    // The names are shifted by one so that index 0 serves as the fallback: bayer 0 picks "rggb", 3
    // picks "bggr", and -1 (no RAW) or 4 picks "unknown".
    CopyField(opt.bayer_pattern, bayerNames[bayer >= 0 && bayer <= 3 ? bayer + 1 : 0]);
    opt.raw_width = buffer ? buffer->GetWidth() : 0;
    opt.raw_height = buffer ? buffer->GetHeight() : 0;
    opt.raw_bits = buffer ? buffer->GetBits() : 0;
    opt.isp_gamma = GammaValues(manager->GetIspGammaTable());
    opt.target_gamma = GammaValues(manager->GetTargetGammaTable());
    opt.black_level = TbxCalibManager::GetInstance()->GetAverageBlackLevel();
    opt.ccm = CcmRows();
    opt.yuv2rgb_matrix = CscRows();

    clut_checker_input_param input;
    // CopyPath has already recorded the failure when it returns false, so leaving here is enough.
    if (!CopyPath(input.raw_path, rawPath) || !CopyPath(input.image_path, targetPath))
        return;
    input.raw_roi = RoiRects(*source.GetRoi(chart24), patches);
    input.image_roi = RoiRects(manager->GetRoi(chart24), patches);

    clut_checker_output_param output;
    if (!CheckStatus(clut_matrix_cal_checker(opt, input, output)))
        return;
    if (!HasValidOutput(output.source_rgb, output.target_rgb)) {
        Fail(kOutputError);
        return;
    }
    AppendRows(output.source_rgb, output.target_rgb, chart24 ? kChart24Rows : kChart140Rows, RowColour::Chart,
               kChartSizeError);
}

void CLUTCalibAlgorithm::CalibratePair(const QString &sourcePath, const QString &targetPath)
{
    m_failed = false;
    CLUTCalibManager *manager = Manager();
    const size_t n = manager->GetSourceRegions().size();
    // Without source regions the run ends with the flag clear, so the manager's task reports
    // success and no row is added.
    if (n == 0)
        return;
    clut_pair_opt_param opt;
    opt.patch_num = int(n);
    CopyField(opt.color_space, ColorSpaceName());
    opt.isp_gamma = GammaValues(manager->GetIspGammaTable());
    opt.target_gamma = GammaValues(manager->GetTargetGammaTable());
    opt.yuv2rgb_matrix = CscRows();

    clut_pair_input_param input;
    if (!CopyPath(input.source_path, sourcePath) || !CopyPath(input.target_path, targetPath))
        return;
    input.source_roi = RegionRects(manager->GetSourceRegions(), n);
    input.target_roi = RegionRects(manager->GetTargetRegions(), n);

    clut_pair_output_param output;
    if (!CheckStatus(clut_matrix_cal_pair(opt, input, output)))
        return;
    AppendRows(output.source_rgb, output.target_rgb, n, RowColour::Plain, kPairSizeError);
}

// Needs only the source image, as the target colours come from the library. As in the pair run, no
// regions means no rows and no failure.
void CLUTCalibAlgorithm::CalibrateHsl(const QString &sourcePath)
{
    m_failed = false;
    CLUTCalibManager *manager = Manager();
    const size_t n = manager->GetSourceRegions().size();
    if (n == 0)
        return;
    clut_hsl_opt_param opt;
    opt.patch_num = int(n);
    CopyField(opt.color_space, ColorSpaceName());
    opt.hue = manager->GetHue();
    opt.saturation = manager->GetSaturation();
    opt.lightness = manager->GetLightness();
    opt.isp_gamma = GammaValues(manager->GetIspGammaTable());
    opt.yuv2rgb_matrix = CscRows();

    clut_hsl_input_param input;
    if (!CopyPath(input.image_path, sourcePath))
        return;
    input.patch_roi = RegionRects(manager->GetSourceRegions(), n);

    clut_hsl_output_param output;
    if (!CheckStatus(clut_matrix_cal_hsl(opt, input, output)))
        return;
    AppendRows(output.source_rgb, output.target_rgb, n, RowColour::Plain, kHslSizeError);
}

// The pointers are borrowed from the manager's table, so no row may be removed while they are in
// use. An empty table and a table with nothing selected fail with different texts. The failure
// flag is not cleared here; CalibrateLut does that first.
bool CLUTCalibAlgorithm::SelectRgb(std::vector<CLUTRgbItem *> &selected)
{
    selected.clear();
    const auto &rows = Manager()->GetColorPairs();
    if (rows.empty()) {
        Fail(kNothingToSelect);
        return false;
    }
    for (const std::unique_ptr<CLUTRgbItem> &row : rows)
        if (row->selected)
            selected.push_back(row.get());
    if (selected.empty()) {
        Fail(kNoneSelected);
        return false;
    }
    return true;
}

template <typename Record>
void CLUTCalibAlgorithm::CalibrateLut(Record &record, int nodes, int format)
{
    m_failed = false;
    std::vector<CLUTRgbItem *> selected;
    if (!SelectRgb(selected))
        return;
    CLUTCalibManager *manager = Manager();
    clut_lut_opt_param opt;
    opt.lut_size = nodes;
    opt.smoothness = manager->GetSmoothness();
    opt.bit_mode = format;
    opt.gamma_mode = manager->GetMode();
    opt.keep_lightness = 1;
    CopyField(opt.color_space, "sRGB");

    // Source and target are pushed together, so entry m of the input, of selected and of rgb_error
    // all belong to the same row.
    clut_lut_input_param input;
    for (const CLUTRgbItem *row : selected) {
        input.source_rgb.push_back({row->sourceR, row->sourceG, row->sourceB});
        input.target_rgb.push_back({row->targetR, row->targetG, row->targetB});
    }
    clut_lut_output_param output;
    if (!CheckStatus(clut_matrix_cal_lut(opt, input, output)))
        return;
    if (!CheckLutSize(output.lut_r, nodes) || !CheckLutSize(output.lut_g, nodes) || !CheckLutSize(output.lut_b, nodes)) {
        DebugLog(kVectorSizeError);
        Fail(QString::fromLatin1(kVectorSizeError));
        return;
    }
    // Filled aside, so that a failed copy leaves the manager's table as it was.
    auto result = std::make_unique<Record>(record);
    CopyTables(*result, output);
    // Bounded by both lists: if fewer errors than rows come back, the remaining rows keep the
    // error they had.
    for (size_t m = 0; m < selected.size() && m < output.rgb_error.size(); ++m)
        selected[m]->error = float(output.rgb_error[m]);
    // The gains come in the order red, green, blue and are cut to 16-bit integers.
    result->blue_gain = qint16(output.gain[2]);
    result->green_gain = qint16(output.gain[1]);
    result->red_gain = qint16(output.gain[0]);
    record = *result;
}

void CLUTCalibAlgorithm::CalibrateLut27(clut_calibrate_27v1 &table)
{
    CalibrateLut(table, CLUT_NODES_27, 2);
}

void CLUTCalibAlgorithm::CalibrateLut17(clut_calibrate_17v1 &table)
{
    CalibrateLut(table, CLUT_NODES_17, 3);
}
