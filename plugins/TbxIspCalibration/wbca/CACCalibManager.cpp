/*
 * Runs the CAC calculation on the current RAW, marks pixels by variance on a preview and writes
 * the fitted result to the board. FillConfig turns the settings and the current RAW into the
 * calculation's configuration, and each run starts by calling it. The two Start methods copy their
 * input before the task begins and post the outcome back as a queued call, so the task itself
 * leaves the members alone. ApplyToBoard sends the last fitted result, and the XML methods store
 * the settings and the number of the current RAW.
 */
#include "wbca/CACCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "buffers/TbxCalibRGBBuffer.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "wbca/CacRegisterNames.h"
#include "wbca/WbcaUnitData.h"

#include "model/CommProxy.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMemoryStream.h"

#include "alg_lib.h"

#include <QFile>

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const QString WriteTempText = QStringLiteral("Failed to write the temp file.");
const QString OpenTempText = QStringLiteral("Failed to open the temp file.");
const QString OpenOutputText = QStringLiteral("Failed to open the output file.");
const QString CalibrationText = QStringLiteral("Failed to calibration.");
const QString OutputImageText = QStringLiteral("Failed to create output image.");
const QString OverlayMemoryText = QStringLiteral("Failed to Allocate data: memory overflow.");
const QString OverlayBufferText = QStringLiteral("Failed allocate buffer!");
const QString OverlayInterpText = QStringLiteral("Failed get Interped raw!");
const QString OverlayExtendText = QStringLiteral("Failed to extend raw!");

// The first row is red and the second blue, in the same order as kParamKeys and m_params.
constexpr qint32 kDefaultParams[2][3] = {{-29, -4, 22}, {7, 20, -26}};
constexpr qint32 kDefaultIteTimes = 100;
constexpr qint32 kEdgeThreshold = 2000;
constexpr qint32 kCalibrationBits = 12;
const char *const kCurRawAttribute = "curRawID";
const char *const kParamKeys[2][3] = {{"REDA", "REDB", "REDC"}, {"BLUEA", "BLUEB", "BLUEC"}};

// Shift that brings samples of the RAW's bit depth to 12 bits: positive right, negative left.
int ShiftTo12Bits(const RAW_OPTIONS_S &options)
{
    const int depth = TbxCalibRawFormat::BitDepth(options.bits);
    // A depth of 0 leaves the samples unshifted. Otherwise 10 bits give 10 - 12 = -2, a left shift
    // by 2, and 16 bits give 4, a right shift by 4.
    return depth == 0 ? 0 : depth - kCalibrationBits;
}

quint32 Scaled(quint32 value, int shift)
{
    // The sign is handled apart because shifting by a negative count is undefined. With shift -2
    // the 10-bit maximum 1023 becomes 4092; with shift 4 the 16-bit maximum 65535 becomes 4095.
    return shift >= 0 ? value >> shift : value << -shift;
}

// Closes a C stream once.
struct FileCloser
{
    void operator()(FILE *file) const
    {
        if (file)
            fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

File Open(const QString &path, const char *mode)
{
    FILE *file = nullptr;
    // A nonzero return means failure and yields an empty pointer, which the caller has to test.
    if (ALG_LIB_FOPEN(&file, QFile::encodeName(path).constData(), mode) != 0)
        return File();
    return File(file);
}

// The picture-buffer objects of one run, released in every way out.
struct RunBuffers
{
    algRAW_FRAME_S frame{};
    algVIDEO_FRAME_S picture{};
    algBITMAP_S bitmap{};
    bool pictureMade = false;
    bool bitmapMade = false;
    std::vector<uint16_t> planes[3];

    ~RunBuffers()
    {
        // The frame is released in every case, having started zeroed; the picture and the bitmap
        // are released only once their flag says they were made.
        ALG_LIB_FreeRawMem(&frame);
        if (pictureMade)
            ALG_LIB_FreeYuvMem(&picture);
        if (bitmapMade)
            ALG_LIB_BMP_Destory(&bitmap);
    }
};

} // namespace

// What a run reads, copied in the GUI thread when it starts.
struct CACCalibManager::RunInput
{
    gcac_calib_cfg config{};
    QByteArray samples;
    RAW_OPTIONS_S options;
    QString inputPath;
    QString outputPath;
};

// What a run gives back to the GUI thread.
struct CACCalibManager::RunOutput
{
    bool ok = false;
    QString error;
    // Kept apart from ok: when the fit succeeds but the correction after it fails, fitted is true
    // and ok is false, and the result is still taken over.
    bool fitted = false;
    gcac_calib_result result{};
    std::shared_ptr<QImage> image;
};

CACCalibManager::CACCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::CAC;
    RegisterSettings();
}

CACCalibManager::~CACCalibManager()
{
    // A running task posts its outcome through this object, so destruction first waits for the
    // tasks, for at most DestroyWaitMs.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

// Ties the setting names to the members. LimitLoadedSettings looks the values up under the same
// names, so a name must change in both places.
void CACCalibManager::RegisterSettings()
{
    AddItem(QStringLiteral("CalibrateMode"), m_calibrateMode);
    AddItem(QStringLiteral("VarMapThd"), m_varMapThd);
    AddItem(QStringLiteral("HOffset"), m_hOffset);
    AddItem(QStringLiteral("VOffset"), m_vOffset);
    AddItem(QStringLiteral("IteTimes"), m_iteTimes);
    for (int colour = 0; colour < 2; ++colour) {
        for (int index = 0; index < 3; ++index)
            AddItem(QString::fromLatin1(kParamKeys[colour][index]), m_params[colour][index]);
    }
}

qint32 CACCalibManager::GetParam(int colour, int index) const
{
    // An index out of range reads as 0, which the caller cannot tell from a stored 0.
    if (colour < 0 || colour > 1 || index < 0 || index > 2)
        return 0;
    return m_params[colour][index];
}

void CACCalibManager::SetParam(int colour, int index, qint32 value)
{
    // A wrong index is ignored, while a value out of range is moved to the nearest limit.
    if (colour < 0 || colour > 1 || index < 0 || index > 2)
        return;
    m_params[colour][index] = std::clamp(value, ParamMin, ParamMax);
}

void CACCalibManager::SetVarMapThd(quint32 value)
{
    // The limit is applied while the value is still unsigned, so 4294967295 becomes MaxVarMapThd
    // and not a negative number.
    m_varMapThd = qint32(std::min(value, MaxVarMapThd));
}

void CACCalibManager::SetHOffset(qint32 value)
{
    m_hOffset = std::clamp(value, -OffsetLimit, OffsetLimit);
}

void CACCalibManager::SetVOffset(qint32 value)
{
    m_vOffset = std::clamp(value, -OffsetLimit, OffsetLimit);
}

void CACCalibManager::SetIteTimes(qint32 value)
{
    m_iteTimes = std::clamp(value, 0, MaxIteTimes);
}

bool CACCalibManager::SetCurRaw(TbxCalibRaw *raw)
{
    // The RAW is not owned. Null is accepted and means that there is no current RAW.
    m_curRaw = raw;
    return true;
}

void CACCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    Q_UNUSED(raw);
}

// Covers the settings only; Reset also drops the current RAW, the result, the configuration and
// the output image.
void CACCalibManager::SetDefaults()
{
    std::memcpy(m_params, kDefaultParams, sizeof(m_params));
    m_hOffset = 0;
    m_vOffset = 0;
    m_iteTimes = kDefaultIteTimes;
    m_calibrateMode = 0;
    m_varMapThd = 0;
}

void CACCalibManager::Reset()
{
    m_curRaw = nullptr;
    SetDefaults();
    m_result = gcac_calib_result{};
    m_config = gcac_calib_cfg{};
    m_outputImage.reset();
}

QString CACCalibManager::InputTempPath()
{
    return PathManager::GetInstance()->GetTmpPath() + CacUnitData::CacInputTempFileName;
}

QString CACCalibManager::OutputTempPath()
{
    return PathManager::GetInstance()->GetTmpPath() + CacUnitData::CacOutputTempFileName;
}

void CACCalibManager::FillConfig()
{
    // Starting from zero means nothing of an earlier RAW or mode survives. Without a current RAW
    // the width and height stay 0, which Calibrate reports as a failed calibration.
    m_config = gcac_calib_cfg{};
    m_config.aspect_ratio = 1.0f;
    m_config.wb_auto = 1;
    m_config.wb_gain[0] = m_config.wb_gain[1] = m_config.wb_gain[2] = 256;
    m_config.weight_en = 1;
    m_config.dir_thr = 4;
    m_config.red_scale = 1;
    m_config.blue_scale = 1;
    m_config.edge_var_thr = kEdgeThreshold;
    m_config.var_map_thd = m_varMapThd;
    // Any mode other than 0 counts as 1.
    m_config.calib_mode = m_calibrateMode != 0 ? 1 : 0;
    if (!m_curRaw)
        return;
    const RAW_OPTIONS_S &options = m_curRaw->GetRawOptions();
    m_config.width = qint32(options.width);
    m_config.height = qint32(options.height);
    m_config.bit_depth = kCalibrationBits;
    m_config.ite_times = m_iteTimes;
    m_config.blc_enable = 1;
    // The black levels on the 12-bit scale of the samples the calculation gets.
    const int shift = ShiftTo12Bits(options);
    const TbxCalibManager *raws = TbxCalibManager::GetInstance();
    // Negative levels count as 0. A level of 64 for a 10-bit RAW becomes 256, in line with samples
    // that are shifted left by 2.
    for (int c = 0; c < 4; ++c)
        m_config.black_level[c] = qint32(Scaled(quint32(std::max(raws->GetBlackLevel(c), 0)), shift));
    m_config.bayer = options.bayer;
    // Start parameters and offsets reach the calculation only in mode 1; in mode 0 these fields
    // stay zero.
    if (m_config.calib_mode == 1) {
        std::copy(std::begin(m_params[0]), std::end(m_params[0]), m_config.init_red);
        std::copy(std::begin(m_params[1]), std::end(m_params[1]), m_config.init_blue);
        // The calculation takes the vertical offset first.
        m_config.ver_offset = m_vOffset;
        m_config.hor_offset = m_hOffset;
    }
}

std::vector<uint16_t> CACCalibManager::SamplesTo12Bits(const TbxCalibRaw &raw)
{
    const TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
    const int shift = ShiftTo12Bits(raw.GetRawOptions());
    // Negative sizes count as 0, since a direct cast to size_t would turn them into huge counts.
    const size_t count = size_t(std::max(buffer.GetWidth(), 0)) * size_t(std::max(buffer.GetHeight(), 0));
    std::vector<uint16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint16_t(Scaled(buffer.GetSampleAt(qint64(i)), shift) & 0xFFFFu);
    return samples;
}

bool CACCalibManager::CopyToImage(const TbxCalibRGBBuffer &buffer, QImage &image)
{
    // The product is formed in 64 bits and must equal the buffer's byte count exactly: 1920 x 1080
    // pixels need 8294400 bytes.
    if (qint64(image.width()) * image.height() * 4 != buffer.GetSize() || image.format() != QImage::Format_RGB32 ||
        !buffer.GetData())
        return false;
    const int rowBytes = image.width() * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), buffer.GetData() + qint64(y) * rowBytes, size_t(rowBytes));
    return true;
}

// Builds the green plane from the samples, adds a border and tests every pixel of it for variance.
// The configuration comes by value because the library takes a pointer to it that is not const.
// Pixels without a mark keep their colour.
bool CACCalibManager::MarkVariance(const std::vector<uint16_t> &samples, gcac_calib_cfg cfg, quint32 *pixels, int width,
                                   int height, QString &error)
{
    // Two more pixels on each side: a 1920 x 1080 image needs a plane of 1924 x 1084.
    const size_t extended = size_t(width + 4) * size_t(height + 4);
    // The preview and the RAW must have the same pixel count, because one index serves both the
    // samples and the pixels.
    if (width <= 0 || height <= 0 || samples.size() != size_t(width) * size_t(height)) {
        error = OverlayMemoryText;
        return false;
    }
    std::vector<uint16_t> plane;
    try {
        plane.assign(extended, 0);
    } catch (const std::bad_alloc &) {
        error = OverlayMemoryText;
        return false;
    }
    gcac_buffer buffers{};
    // From here on the function leaves only through clear_buffer at the end, so new failure
    // branches must not return early.
    if (allocate_buffer(&buffers, width, height, width + 2, height + 2) != 0) {
        error = OverlayBufferText;
        return false;
    }
    bool ok = false;
    if (gcac_interp(samples.data(), &buffers, width, height, &cfg) != 0) {
        error = OverlayInterpText;
    } else if (gcac_raw_extend(buffers.plane_g, plane.data(), 2, 2, uint16_t(height), uint16_t(width)) != 0) {
        error = OverlayExtendText;
    } else {
        const uint32_t threshold = uint32_t(cfg.var_map_thd);
        const uint16_t stride = uint16_t(width + 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint32_t mark = 0;
                // Image pixel (0, 0) lies at (2, 2) in the bordered plane. The one threshold
                // setting is passed for both threshold arguments.
                variance_cal(plane.data(), uint16_t(x + 2), uint16_t(y + 2), stride, threshold, threshold, &mark);
                if (mark != 0)
                    pixels[size_t(y) * size_t(width) + size_t(x)] = VarianceMark;
            }
        }
        ok = true;
    }
    clear_buffer(&buffers);
    return ok;
}

// Works in the calling thread and changes the given buffer itself; StartVarianceMap does the same
// job in a task and on a copy.
bool CACCalibManager::DrawVarianceMap(TbxCalibRGBBuffer &buffer)
{
    if (!m_curRaw)
        return false;
    FillConfig();
    const int width = buffer.GetWidth();
    const int height = buffer.GetHeight();
    // The copies below move width x height x 4 bytes, so the buffer has to hold that many.
    if (!buffer.Fits(width, height)) {
        m_lastError = OverlayMemoryText;
        return false;
    }
    // Marked into a copy, so that a failure leaves the preview as it was.
    std::vector<quint32> pixels(size_t(width) * size_t(height));
    std::memcpy(pixels.data(), buffer.GetData(), pixels.size() * 4);
    if (!MarkVariance(SamplesTo12Bits(*m_curRaw), m_config, pixels.data(), width, height, m_lastError))
        return false;
    std::memcpy(buffer.GetData(), pixels.data(), pixels.size() * 4);
    return true;
}

int CACCalibManager::StartVarianceMap(const TbxCalibRGBBuffer &buffer)
{
    // Each start gets a new number, and the signal carries it back, so a receiver can tell the
    // answer to its latest request from older ones.
    const int ticket = ++m_varianceTicket;
    QImage image(buffer.GetWidth(), buffer.GetHeight(), QImage::Format_RGB32);
    if (!m_curRaw || image.isNull() || !CopyToImage(buffer, image)) {
        // Even an immediate failure is reported through the event queue, so the caller has the
        // ticket before the signal arrives.
        QMetaObject::invokeMethod(
            this, [this, ticket]() { emit VarianceMapFinished(ticket, false, QImage()); }, Qt::QueuedConnection);
        return ticket;
    }
    FillConfig();
    // The task works on this copy, so settings changed while it runs do not affect it.
    const gcac_calib_cfg cfg = m_config;
    std::vector<uint16_t> samples = SamplesTo12Bits(*m_curRaw);
    // The lambda is mutable because bits() needs write access to its image; that call also
    // detaches the pixels from other copies of the image.
    m_tasks.Start([this, ticket, cfg, samples = std::move(samples), image]() mutable {
        QString error;
        const bool ok = MarkVariance(samples, cfg, reinterpret_cast<quint32 *>(image.bits()), image.width(),
                                     image.height(), error);
        // With this object as context and a queued connection, the inner lambda runs in this
        // object's thread, where m_lastError may be changed.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, ok, error, image]() {
                if (!ok)
                    m_lastError = error;
                emit VarianceMapFinished(ticket, ok, image);
            },
            Qt::QueuedConnection);
    });
    return ticket;
}

void CACCalibManager::StartCalibration()
{
    FillConfig();
    // The old picture goes at once, while m_result keeps its last fit until a new one succeeds.
    m_outputImage.reset();
    RunInput input;
    input.config = m_config;
    // Without a RAW the samples stay empty and the size stays 0, so the run stops at the size
    // check in Calibrate.
    if (m_curRaw) {
        // The first frame's samples as stored, at the RAW's depth.
        const TbxCalibRawBuffer &buffer = m_curRaw->GetRawBuffer();
        input.samples = QByteArray(reinterpret_cast<const char *>(buffer.GetData()), buffer.GetSize());
        input.options = m_curRaw->GetRawOptions();
    }
    input.inputPath = InputTempPath();
    input.outputPath = OutputTempPath();
    m_tasks.Start([this, input]() {
        RunOutput output = Calibrate(input);
        QMetaObject::invokeMethod(
            this,
            [this, output]() {
                // The fit is stored before the signal goes out, so a slot reacting to
                // CACCalibFinished already finds the new values.
                if (output.fitted)
                    m_result = output.result;
                if (!output.error.isEmpty())
                    m_lastError = output.error;
                if (output.image)
                    m_outputImage = std::make_unique<QImage>(*output.image);
                emit CACCalibFinished(output.ok);
            },
            Qt::QueuedConnection);
    });
}

// Works on its input alone and reports through the returned value, which is why it can run in the
// task.
CACCalibManager::RunOutput CACCalibManager::Calibrate(const RunInput &input)
{
    RunOutput output;
    // The first frame into the input file, then read back by the calculation's reader.
    if (!TbxAtomicWriter::Write(input.inputPath, input.samples)) {
        output.error = WriteTempText;
        return output;
    }
    File in = Open(input.inputPath, "rb");
    if (!in) {
        output.error = OpenTempText;
        return output;
    }
    TbxAtomicWriter out(input.outputPath);
    // An output file that cannot be opened ends the run before any calculation is done.
    if (!out.Open()) {
        output.error = OpenOutputText;
        return output;
    }
    const gcac_calib_cfg &cfg = input.config;
    const int width = cfg.width;
    const int height = cfg.height;
    const int depth = TbxCalibRawFormat::BitDepth(input.options.bits);
    // Set in advance, so each return from here until the error is cleared reports a failed
    // calibration.
    output.error = CalibrationText;
    if (width <= 0 || height <= 0 || depth == 0)
        return output;
    RunBuffers buffers;
    const size_t count = size_t(width) * size_t(height);
    try {
        for (std::vector<uint16_t> &plane : buffers.planes)
            plane.assign(count, 0);
    } catch (const std::bad_alloc &) {
        return output;
    }
    // The memory takes 16 bits per sample, while the reader is told the depth of the file. The
    // end-of-file mark is set only when a read goes past the end, so a file of exact length passes
    // and a short one fails.
    if (ALG_LIB_InitRawMemEx(&buffers.frame, uint32_t(width), uint32_t(height), RAW_RGrGbB, 16) != 0 ||
        ALG_LIB_ReadOneRawFrameEx(&buffers.frame, uint32_t(depth), in.get()) != 0 || feof(in.get()))
        return output;
    auto *samples = static_cast<uint16_t *>(buffers.frame.pRawData);
    // Depth 0 has been ruled out above, so the plain difference will do: 14 bits give 2, and 16383
    // becomes 4095.
    const int shift = depth - kCalibrationBits;
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint16_t(Scaled(samples[i], shift) & 0xFFFFu);
    // gcac_calib leaves its fit in this copy, and gcac_cor then works from the same copy, so the
    // two calls must keep their order and share it.
    gcac_calib_cfg config = cfg;
    if (gcac_calib(samples, &config) != 0)
        return output;
    output.fitted = true;
    output.result = config.result;
    // The struct only points into the vectors of buffers, which must keep their size while it is
    // in use.
    gcac_rgb_planes planes{buffers.planes[0].data(), buffers.planes[1].data(), buffers.planes[2].data()};
    if (gcac_cor(samples, &planes, &config) != 0)
        return output;
    // From here the run counts as a success: a picture that cannot be made sets an error text but
    // leaves ok true.
    output.ok = true;
    output.error.clear();
    // The corrected preview; its failure leaves the parameters valid.
    bool saved = ALG_LIB_InitYuvMem(&buffers.picture, uint32_t(width), uint32_t(height), PIXEL_FORMAT_YUV_PLANAR_444) == 0;
    buffers.pictureMade = saved;
    saved = saved && bmp_show(&planes, &buffers.picture, uint32_t(width), uint32_t(height)) == 0;
    saved = saved && ALG_LIB_BMP_Create(&buffers.bitmap, width, uint32_t(height)) == 0;
    buffers.bitmapMade = saved;
    saved = saved && ALG_LIB_BMP_DumpFromFrame(&buffers.bitmap, &buffers.picture) == 0;
    QByteArray bitmap;
    // The bitmap is first saved to memory, so the output file receives it in one commit and only
    // if saving worked.
    saved = saved && TbxMemoryStream::Capture([&](FILE *stream) { return ALG_LIB_BMP_Save(&buffers.bitmap, stream) == 0; },
                                              bitmap);
    saved = saved && out.Commit(bitmap);
    in.reset();
    // The image object exists even if loading fails; the receiver then gets a null image and not a
    // missing one.
    output.image = std::make_shared<QImage>();
    if (!saved || !output.image->load(input.outputPath))
        output.error = OutputImageText;
    return output;
}

// Sends the m_result of the last successful fit and neither starts nor waits for a run.
bool CACCalibManager::ApplyToBoard(CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    const RegisterResolution resolution = CacRegisterNames::Resolve(m_devicePlatform);
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    const gcac_calib_result &r = m_result;
    // Listed in the order of the member indexes in CacRegisterNames, with vertical before
    // horizontal, because the loop below pairs value and item by position.
    const double values[CacRegisterNames::MemberCount] = {
        double(r.ver_coordinate), double(r.hor_coordinate), double(r.param_red[0]),  double(r.param_red[1]),
        double(r.param_red[2]),   double(r.param_blue[0]),  double(r.param_blue[1]), double(r.param_blue[2]),
        double(r.ver_norm_shift), double(r.ver_norm_factor), double(r.hor_norm_shift), double(r.hor_norm_factor)};
    const auto fill = [&resolution, &values](TbxRegGroup &, QString &) {
        for (int member = 0; member < CacRegisterNames::MemberCount; ++member) {
            // A member without an item on this platform is null and is skipped, so the others are
            // still set.
            if (TbxRegItem *item = resolution.items[size_t(member)])
                item->SetValue(values[member], 0, false);
        }
        return true;
    };
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fill, m_lastError, m_boardWaitMs);
}

void CACCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    // Without a current RAW the attribute is left out, which LoadFromXml accepts.
    if (m_curRaw)
        element->SetAttribute(kCurRawAttribute, m_curRaw->GetRawID());
}

// Loading goes past the setters, so their ranges are applied here once more.
void CACCalibManager::LimitLoadedSettings(const tinyxml2::XMLElement *element)
{
    const qint32 thresholdMax = qint32(MaxVarMapThd);
    m_calibrateMode = LimitedSetting(element, "CalibrateMode", m_calibrateMode, 0, 1);
    m_varMapThd = LimitedChoice(element, "VarMapThd", m_varMapThd, thresholdMax);
    m_hOffset = LimitedSetting(element, "HOffset", m_hOffset, -OffsetLimit, OffsetLimit);
    m_vOffset = LimitedSetting(element, "VOffset", m_vOffset, -OffsetLimit, OffsetLimit);
    m_iteTimes = LimitedSetting(element, "IteTimes", m_iteTimes, 0, MaxIteTimes);
    for (int colour = 0; colour < 2; ++colour) {
        for (int index = 0; index < 3; ++index)
            m_params[colour][index] =
                LimitedSetting(element, kParamKeys[colour][index], m_params[colour][index], ParamMin, ParamMax);
    }
}

bool CACCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The current RAW's number is read before any setting is taken: a load that fails changes nothing.
    qint64 id = -1;
    // A missing attribute is fine, but one that cannot be read as a whole number in the int range
    // fails the load.
    if (element->Attribute(kCurRawAttribute) && !ReadWholeAttribute(element, kCurRawAttribute, INT_MIN, INT_MAX, id))
        return false;
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    LimitLoadedSettings(element);
    // The value -1 stands for no number given. The RAWs must already be in the manager's list;
    // when none carries the number, the current RAW stays as it was.
    if (id >= 0) {
        for (TbxCalibRaw *raw : TbxCalibManager::GetInstance()->m_raws) {
            if (raw->GetRawID() == id)
                m_curRaw = raw;
        }
    }
    // Comes last, so that listeners find limited settings and the RAW already chosen.
    emit LoadXmlConfigFinish();
    return true;
}
