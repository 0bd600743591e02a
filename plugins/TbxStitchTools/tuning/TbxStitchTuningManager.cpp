/*
 * Keeps the stitch settings and camera slots, checks them, and passes copies of them to the stitch
 * library on a pool thread. The page fills the settings and loads files, CheckConfig tests that
 * they fit together, and StartStitch or StartExport then copies them into a Job that StitchTuning
 * or ExportLuts works on. The runs check only the camera count again, so CheckConfig belongs
 * before a start. Either run ends in one finish signal, after which the caller fetches any error
 * text with TakeLastError. The error text and the overlaps are shared with the pool thread and
 * guarded by m_resultLock; the other settings have no lock.
 */
#include "tuning/TbxStitchTuningManager.h"

#include "cameras/StitchTuningCamera.h"
#include "common/StitchRunSupport.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchTasks.h"

#include <QMutexLocker>

#include <new>
#include <utility>

namespace {

bool InCameras(int index) { return index >= 0 && index < TbxStitchTuningManager::kCameras; }
bool CameraCountValid(int count) { return count >= 2 && count <= TbxStitchTuningManager::kCameras; }
QString CameraCountText(int count) { return QStringLiteral("Camera %1 out of range[2~4]").arg(count); }

// The path texts of one run, in the local 8-bit encoding and alive as long as the run.
struct RunPaths {
    TbxStitchRun::PathBuffer calibration, input, output, folder;
};

} // namespace

TbxStitchTuningManager *TbxStitchTuningManager::GetInstance()
{
    static TbxStitchTuningManager instance;
    return &instance;
}

// The number and flag members have no initialisers in the class, so Reset gives them their first
// values too.
TbxStitchTuningManager::TbxStitchTuningManager() { Reset(); }

void TbxStitchTuningManager::Reset()
{
    for (auto &camera : m_cameras)
        camera.reset();
    m_points = {};
    // Index 1 is the last of the two default cameras, so its right point equals the default output
    // width of 2000.
    m_points.right_point[1].x = 2000;
    m_overlap = {};
    m_lutFolder.clear();
    m_geometry = {};
    m_geometry.Camera_num = 2;
    m_geometry.SrcWidth = 256;
    m_geometry.SrcHeight = 256;
    m_geometry.DstWidth = 2000;
    m_geometry.DstHeight = 1000;
    m_geometry.CenterX = 1000;
    m_geometry.CenterY = 500;
    m_geometry.FOVX = 36000;
    m_geometry.FOVY = 18000;
    m_stitchDistance = 0.5f;
    m_imageType = 1;
    m_calLoaded = false;
    SetLastError(QString());
}

TbxStitchTuningManager::~TbxStitchTuningManager() = default;

// The size is stored only once it passes the check; a rejected one leaves the previous width and
// height, which CheckConfig compares every image with.
bool TbxStitchTuningManager::SetSrcSize(int slot, int width, int height)
{
    const QString error = TbxStitchRun::SourceSizeError(width, height, QStringLiteral("Image%1 ").arg(slot));
    if (!error.isEmpty()) {
        SetLastError(error);
        return false;
    }
    m_geometry.SrcWidth = width;
    m_geometry.SrcHeight = height;
    return true;
}

// Null for a slot out of range and also for a slot that holds no camera, so callers must test the
// result.
StitchTuningCamera *TbxStitchTuningManager::GetCamera(int slot) const
{
    return InCameras(slot) ? m_cameras[slot].get() : nullptr;
}

void TbxStitchTuningManager::SetLastError(const QString &text)
{
    QMutexLocker lock(&m_resultLock);
    m_lastError = text;
}

QString TbxStitchTuningManager::TakeLastError()
{
    QMutexLocker lock(&m_resultLock);
    // Reading empties the text, so a second call returns an empty string until another error is
    // set.
    return std::exchange(m_lastError, QString());
}

int TbxStitchTuningManager::GetLeftPointX(int image) const { return InCameras(image) ? m_points.left_point[image].x : 0; }

void TbxStitchTuningManager::SetLeftPointX(int image, int x)
{
    if (InCameras(image))
        m_points.left_point[image].x = x;
}

int TbxStitchTuningManager::GetRightPointX(int image) const { return InCameras(image) ? m_points.right_point[image].x : 0; }

void TbxStitchTuningManager::SetRightPointX(int image, int x)
{
    if (InCameras(image))
        m_points.right_point[image].x = x;
}

int TbxStitchTuningManager::GetOverlapPointX(int image, int end)
{
    QMutexLocker lock(&m_resultLock);
    return InCameras(image) && (end == 0 || end == 1) ? m_overlap[image][end].x : 0;
}

bool TbxStitchTuningManager::CheckFiles(const QString &path)
{
    const QString error = TbxStitchRun::InputFileError(path);
    if (!error.isEmpty())
        SetLastError(error);
    return error.isEmpty();
}

bool TbxStitchTuningManager::LoadImage(int slot, const QString &path)
{
    if (!CheckFiles(path))
        return false;
    if (!InCameras(slot)) {
        SetLastError(QStringLiteral("Image number out of range (%1)").arg(kCameras));
        return false;
    }
    QString reason;
    if (!TbxStitchRun::CameraFor(m_cameras, slot)->LoadImage(path, &reason)) {
        SetLastError(TbxStitchRun::LoadError(path, reason));
        return false;
    }
    return true;
}

bool TbxStitchTuningManager::LoadCal(int slot, const QString &path)
{
    if (!CheckFiles(path) || !InCameras(slot))
        return false;
    // Success here does not set m_calLoaded; CheckConfig keeps failing until SetCalLoaded(true) is
    // called.
    if (!TbxStitchRun::CameraFor(m_cameras, slot)->LoadCal(path)) {
        SetLastError(TbxStitchRun::LoadError(path));
        return false;
    }
    return true;
}

bool TbxStitchTuningManager::CheckConfig()
{
    if (!m_calLoaded) {
        SetLastError(QStringLiteral("Cal file not loaded"));
        return false;
    }
    const int count = GetCameraCount();
    if (!CameraCountValid(count)) {
        SetLastError(CameraCountText(count));
        return false;
    }
    // Both texts are built over all cameras before any is judged, so a mismatch message lists
    // every image present and not just the one that failed.
    QString types = QStringLiteral("The imageType of each image should be consistent, please reselect\n");
    QString sizes = QStringLiteral("The width and height of each image should be consistent, please reselect\n");
    for (int j = 0; j < count; ++j) {
        if (const StitchTuningCamera *camera = m_cameras[j].get()) {
            types += QStringLiteral("Image%1 ImageType:%2\n").arg(j).arg(StitchCameraImage::FormatName(camera->GetFormat()));
            sizes += QStringLiteral("Image%1 Width:%2 Height:%3\n").arg(j).arg(camera->GetWidth()).arg(camera->GetHeight());
        }
    }
    for (int j = 0; j < count; ++j) {
        const StitchTuningCamera *camera = m_cameras[j].get();
        QString error;
        if (!camera || !camera->IsLoaded())
            error = QStringLiteral("Image%1 not loaded").arg(j);
        else if (camera->GetFormat() != m_imageType)
            error = types;
        else if (camera->GetWidth() != GetSrcWidth() || camera->GetHeight() != GetSrcHeight())
            error = sizes;
        if (!error.isEmpty()) {
            SetLastError(error);
            return false;
        }
    }
    return true;
}

stitch_lut_cfg TbxStitchTuningManager::BuildConfig() const
{
    // The braces zero whatever is not set below, including the calibration path, which the run
    // fills in.
    stitch_lut_cfg cfg{};
    cfg.stitch_projection_cfg = m_geometry;
    cfg.lut_input.enType = AVS_TYPE_AVSP;
    cfg.lut_input.stitch_distance = m_stitchDistance;
    return cfg;
}

std::size_t TbxStitchTuningManager::LutRowsBytes(int width, int height)
{
    // One entry of 8 bytes per 16-pixel step, rounded up, plus one more in each direction. An
    // output of 2000 x 1000 gives 126 x 64 entries, or 64512 bytes.
    return std::size_t((height + 15) / 16 + 1) * std::size_t((width + 15) / 16 + 1) * 8;
}

TbxStitchTuningManager::Job TbxStitchTuningManager::MakeJob() const
{
    return Job{BuildConfig(), m_points, m_imageType, m_lutFolder};
}

void TbxStitchTuningManager::StartStitch()
{
    // The job is a copy, so edits on the page do not reach a run already started; the lambda's
    // shared pointer keeps it alive until the task is done.
    auto job = std::make_shared<Job>(MakeJob());
    TbxStitchTasks::GetInstance()->Run([this, job] { StitchTuning(*job); });
}

void TbxStitchTuningManager::StartExport()
{
    // The first part starts at the output's left edge, the last ends at its right edge.
    const int count = GetCameraCount();
    m_points.left_point[0].x = 0;
    // The check keeps count - 1 inside the array. A bad count still starts the job, which reports
    // it through the finish signal.
    if (CameraCountValid(count))
        m_points.right_point[count - 1].x = GetDstWidth();
    auto job = std::make_shared<Job>(MakeJob());
    TbxStitchTasks::GetInstance()->Run([this, job] { ExportLuts(*job); });
}

void TbxStitchTuningManager::StitchTuning(Job &job)
{
    const int count = job.config.stitch_projection_cfg.Camera_num;
    const QString folder = TbxStitch::TempFolder();
    RunPaths paths;
    QString error;
    if (!CameraCountValid(count))
        error = CameraCountText(count);
    else if (!paths.calibration.Fill(folder + TbxStitch::kTuningCalibration)
             || !paths.input.Fill(folder + TbxStitch::kTuningCameraPrefix)
             || !paths.output.Fill(folder + TbxStitch::kTuningOutput))
        error = QStringLiteral("StitchTuning: failed to copy temp file name");
    if (!error.isEmpty()) {
        SetLastError(error);
        emit MessageAvsStitchFinish(false);
        return;
    }
    // The config holds only a pointer into paths, so paths must outlive the library call.
    job.config.lut_input.cal_file = paths.calibration.Data();
    int result = 0;
    {
        // Held over the call and the reading of its error text, so that another run cannot replace
        // the text in between.
        QMutexLocker lock(&TbxStitchRun::StitchTuneLock());
        result = stitch_tuning(&job.config, job.imageType, paths.input.Data(), paths.output.Data());
        if (result != 0)
            SetLastError(TbxStitchRun::StitchTuneLastError());
    }
    emit MessageAvsStitchFinish(result == 0);
}

void TbxStitchTuningManager::ExportLuts(Job &job)
{
    const stitch_projection_cfg &geometry = job.config.stitch_projection_cfg;
    const int count = geometry.Camera_num;
    RunPaths paths;
    QString error;
    if (!CameraCountValid(count))
        error = CameraCountText(count);
    else if (!paths.calibration.Fill(TbxStitch::TempFolder() + TbxStitch::kTuningCalibration)
             || !paths.folder.Fill(job.folder + QLatin1Char('/')))
        error = QStringLiteral("ExportLuts: failed to copy the file names");
    stitch_lut_output output{};
    // The arrays own the blocks until the function returns; output only borrows their addresses.
    std::array<std::unique_ptr<std::int32_t[]>, kCameras> rows;
    const std::size_t bytes = LutRowsBytes(geometry.DstWidth, geometry.DstHeight);
    // An earlier error skips the loop, so a bad count never indexes past the four slots.
    for (int k = 0; error.isEmpty() && k < count; ++k) {
        // With nothrow a failed allocation gives null and becomes an error text instead of an
        // exception on the pool thread. The trailing parentheses zero the block.
        rows[k].reset(new (std::nothrow) std::int32_t[bytes / 4]());
        if (!rows[k])
            error = QStringLiteral("ExportLuts: cannot allocate %1 bytes of LUT rows").arg(bytes);
        output.lut[k].data = rows[k].get();
    }
    if (!error.isEmpty()) {
        SetLastError(error);
        emit MessageAvsExportFinish(false);
        return;
    }
    job.config.lut_input.cal_file = paths.calibration.Data();
    int result = 0;
    {
        QMutexLocker lock(&TbxStitchRun::StitchTuneLock());
        result = stitch_lut_generate(&job.config, &job.points, &output, paths.folder.Data());
        const QString text = result != 0 ? TbxStitchRun::StitchTuneLastError() : QString();
        QMutexLocker results(&m_resultLock);
        // All four slots are copied whatever the result. An export that stopped before the library
        // call keeps the previous overlaps.
        for (int k = 0; k < kCameras; ++k)
            m_overlap[k] = {output.overlap[k][0], output.overlap[k][1]};
        // Written directly because SetLastError would lock m_resultLock again, and a plain QMutex
        // would then deadlock.
        if (result != 0)
            m_lastError = text;
    }
    // Emitted after both locks are released, so a directly connected slot can call
    // GetOverlapPointX or TakeLastError without blocking on itself.
    emit MessageAvsExportFinish(result == 0);
}
