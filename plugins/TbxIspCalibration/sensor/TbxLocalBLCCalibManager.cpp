/*
 * Runs the calibration library on the bound RAW file and keeps its result for a later correction.
 * StartCalibrate fills the configuration and gives a copy to a pool task, which calibrates, writes
 * the header text, renders a corrected frame and queues the outcome back to the manager's thread.
 * CorrectImpl works in the calling thread with the configuration and result left by that run, so a
 * calibration has to come first. Members change on the manager's thread, and the finish signals
 * follow once they are set.
 */
#include "sensor/TbxLocalBLCCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/TbxLocalBLCPreview.h"

#include "util/TbxAtomicWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <new>

namespace {

const QString NoMemoryText = QStringLiteral("Failed to allocate memory.");

const RAW_OPTIONS_S &Options()
{
    return TbxCalibManager::GetInstance()->m_rawOptions;
}

// A zeroed frame of the configuration's size; false when it cannot be allocated.
bool MakeFrame(const isp_lblc_calibration_cfg &cfg, std::vector<quint16> &frame)
{
    // Rejects an unset configuration, and negative sizes that would turn huge in the casts to
    // size_t below.
    if (cfg.img_width <= 0 || cfg.img_height <= 0)
        return false;
    try {
        frame.assign(size_t(cfg.img_width) * size_t(cfg.img_height), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Writes each sample low byte first whatever the host's byte order: 0x1234 becomes 34 12.
QByteArray FrameBytes(const std::vector<quint16> &frame)
{
    QByteArray bytes;
    bytes.reserve(int(frame.size() * 2));
    for (quint16 value : frame) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    }
    return bytes;
}

void AppendValue(QByteArray &text, const char *comment, int value)
{
    text += "        /* ";
    text += comment;
    text += " */\n        ";
    text += QByteArray::number(value);
    text += ",\n";
}

// The mesh is stored row by row, so row 2, column 3 is element 2 * LBLC_GRID + 3. The last flag
// drops the comma after the closing brace of the final member.
void AppendMesh(QByteArray &text, const char *comment, const uint16_t *mesh, bool last)
{
    text += "        /* ";
    text += comment;
    text += " */\n        {";
    for (int row = 0; row < LBLC_GRID; ++row) {
        text += "\n            ";
        for (int column = 0; column < LBLC_GRID; ++column) {
            text += QByteArray::number(mesh[row * LBLC_GRID + column]);
            text += ", ";
        }
    }
    text += last ? "\n        }\n" : "\n        },\n";
}

} // namespace

TbxLocalBLCCalibManager::TbxLocalBLCCalibManager()
    : QObject(nullptr)
    , m_result(std::make_unique<isp_cmos_lblc>())
{
    m_name = TbxCalibModuleOrders::LocalBLC;
}

TbxLocalBLCCalibManager::~TbxLocalBLCCalibManager() = default;

bool TbxLocalBLCCalibManager::Init(QWidget *)
{
    return true;
}

// The binding lives in the preview holder, not here, so clearing the preview also unbinds the RAW.
TbxCalibRaw *TbxLocalBLCCalibManager::GetRaw() const
{
    return m_preview ? m_preview->GetRaw() : nullptr;
}

// Only signals; the page answers by clearing the preview pointer and its own state.
void TbxLocalBLCCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    if (m_preview && raw && m_preview->GetRaw() == raw)
        emit MessageLBlcRemoveUnit();
}

void TbxLocalBLCCalibManager::PrepareCfg()
{
    const RAW_OPTIONS_S &options = Options();
    // The configuration holds a plain char pointer, so the encoded path is kept in a member that
    // outlives this call, and the pointer is taken after the assignment.
    m_cfgRawPath = QFile::encodeName(m_rawPath);
    m_cfg.raw_file_path = m_cfgRawPath.constData();
    // Two bytes per sample, in 64 bits. A 1920 x 1080 frame takes 4147200 bytes, so a file of
    // 41472000 bytes gives 10 frames; a partial frame at the end is not counted. The test for a
    // positive size below also prevents a division by zero.
    const qint64 frameBytes = qint64(options.width) * options.height * 2;
    const QFileInfo file(m_rawPath);
    if (file.exists() && frameBytes > 0)
        m_cfg.frame_num = int32_t(file.size() / frameBytes);
    m_cfg.bayer = options.bayer;
    m_cfg.raw_bit = uint32_t(TbxCalibRawFormat::BitDepth(options.bits));
    m_cfg.img_height = int32_t(options.height);
    m_cfg.img_width = int32_t(options.width);
    m_cfg.roi_enable = m_roi.enabled ? 1 : 0;
    m_cfg.roi = {uint32_t(m_roi.x), uint32_t(m_roi.y), uint32_t(m_roi.width), uint32_t(m_roi.height)};
}

void TbxLocalBLCCalibManager::StartCalibrate()
{
    PrepareCfg();
    // Copies taken before the task starts let the page change paths and region while it runs.
    const isp_lblc_calibration_cfg cfg = m_cfg;
    const QByteArray rawPath = m_cfgRawPath;
    const QString headerPath = m_textExportPath;
    m_tasks.Start([this, cfg, rawPath, headerPath]() { CalibrateImpl(cfg, rawPath, headerPath); });
}

void TbxLocalBLCCalibManager::CalibrateImpl(isp_lblc_calibration_cfg cfg, QByteArray rawPath, QString headerPath)
{
    // The copied configuration still points into the manager's member, which a later call may
    // replace; from here it points at the task's own copy of the path.
    cfg.raw_file_path = rawPath.constData();
    auto result = std::make_unique<isp_cmos_lblc>();
    std::vector<quint16> frame;
    bool calibrated = false;
    bool success = false;
    QString error;
    QImage output;
    // Success needs the calibration, the header and the correction. calibrated is separate,
    // because a failure in the last two still yields a usable result.
    if (!MakeFrame(cfg, frame)) {
        error = NoMemoryText;
    } else if (mpi_isp_lblc_calibration(&cfg, result.get()) != 0) {
        error = LibraryError();
    } else {
        calibrated = true;
        if (!WriteHeaderText(*result, headerPath, error)) {
            // The result stands; only its header is missing.
        } else if (mpi_isp_lblc_correction(&cfg, result.get(), frame.data()) != 0) {
            error = LibraryError();
        } else {
            success = true;
        }
        output = TbxLocalBLCPreview::RenderSamples(cfg.img_width, cfg.img_height, frame.data());
    }
    // The result, the error and the output image change on the GUI thread, before the page
    // hears of the end.
    std::shared_ptr<isp_cmos_lblc> shared(result.release());
    // The shared pointer keeps the result alive in a copyable lambda. With the manager as context
    // object, Qt drops the queued call if the manager is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, shared, calibrated, success, error, output]() {
            // A failed calibration leaves the previous result in place.
            if (calibrated)
                *m_result = *shared;
            m_lastError = error;
            if (m_preview && !output.isNull())
                m_preview->SetOutputImage(output);
            emit MessageLBlcCalibFinish(success);
        },
        Qt::QueuedConnection);
}

// Refreshes just the path; size, bit depth and region are those PrepareCfg set for the last
// calibration. Each way out emits the finish signal once, with m_lastError set beforehand on
// failure because the page reads it in its slot.
void TbxLocalBLCCalibManager::CorrectImpl()
{
    m_cfgRawPath = QFile::encodeName(m_rawPath);
    m_cfg.raw_file_path = m_cfgRawPath.constData();
    std::vector<quint16> frame;
    if (!MakeFrame(m_cfg, frame)) {
        m_lastError = NoMemoryText;
        emit MessageLBlcCorrectFinish(false);
        return;
    }
    if (mpi_isp_lblc_correction(&m_cfg, m_result.get(), frame.data()) != 0) {
        m_lastError = LibraryError();
        emit MessageLBlcCorrectFinish(false);
        return;
    }
    QString reason;
    if (!TbxAtomicWriter::Write(m_rawExportPath, FrameBytes(frame), &reason)) {
        m_lastError = QStringLiteral("Failed to write '%1'. %2").arg(m_rawExportPath, reason);
        emit MessageLBlcCorrectFinish(false);
        return;
    }
    emit MessageLBlcCorrectFinish(true);
}

QString TbxLocalBLCCalibManager::LibraryError()
{
    // Zeroed and one longer than the library's text length, so the string stays terminated even
    // when the text fills it.
    char info[LBLC_DEBUG_INFO_LEN + 1] = {};
    mpi_isp_lblc_get_debug_info(info);
    return QString::fromUtf8(info).trimmed();
}

// The values are positional initialisers, so their order here must follow the member order of the
// structure the header is compiled against.
QByteArray TbxLocalBLCCalibManager::HeaderText(const isp_cmos_lblc &result)
{
    const isp_lblc_lut &lut = result.lblc_lut;
    QByteArray text = "static const kz_isp_cmos_lblc g_cmos_lblc = {\n";
    text += "    /* lblc_attr */\n    {\n";
    AppendValue(text, "enable", result.lblc_attr.enable);
    AppendValue(text, "strength", result.lblc_attr.strength);
    text += "    },\n";
    text += "    /* lblc_lut */\n    {\n";
    AppendValue(text, "offset_r", lut.offset_r);
    AppendValue(text, "offset_gr", lut.offset_gr);
    AppendValue(text, "offset_gb", lut.offset_gb);
    AppendValue(text, "offset_b", lut.offset_b);
    AppendMesh(text, "mesh_blc_r", lut.mesh_blc_r, false);
    AppendMesh(text, "mesh_blc_gr", lut.mesh_blc_gr, false);
    AppendMesh(text, "mesh_blc_gb", lut.mesh_blc_gb, false);
    AppendMesh(text, "mesh_blc_b", lut.mesh_blc_b, true);
    text += "    }\n};\n";
    return text;
}

bool TbxLocalBLCCalibManager::WriteHeaderText(const isp_cmos_lblc &result, const QString &path, QString &error)
{
    QString reason;
    // An empty path fails without touching the disk; reason is then empty, and trimming removes
    // the space left at the end of the message.
    if (path.isEmpty() || !TbxAtomicWriter::Write(path, HeaderText(result), &reason)) {
        error = QStringLiteral("Failed to write '%1'. %2").arg(path, reason).trimmed();
        return false;
    }
    return true;
}
