/*
 * Keeps the cameras and output geometry of the preview and runs the stitching model on them in the
 * background. The caller loads images and LUTs, calls CheckConfig and then StartStitch, which does
 * no checks of its own. StartStitch copies the settings into a job for a pool thread, where
 * StitchPreview gives the model its file paths and emits the finish signal. The frame rate and
 * last error are shared between the threads and guarded by m_resultLock; the other settings have
 * no lock and belong to the calling thread.
 */
#include "preview/TbxStitchPreviewManager.h"

#include "cameras/StitchPreviewCamera.h"
#include "common/StitchRunSupport.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchTasks.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kMaxAngle = 18000;
// The model's reserved words: word 0 the mode the preview runs in, word 2 the LUT accuracy.
constexpr std::int32_t kPreviewMode = 2;

// Both ends are allowed: 20000 becomes 18000 and -20000 becomes -18000.
std::int32_t Angle(int angle) { return std::clamp(angle, -kMaxAngle, kMaxAngle); }

} // namespace

// Created at the first call; the language makes that creation happen once even when threads race
// for it.
TbxStitchPreviewManager *TbxStitchPreviewManager::GetInstance()
{
    static TbxStitchPreviewManager instance;
    return &instance;
}

// Reset gives the plain number members their first values, as the header has no initialisers for
// them.
TbxStitchPreviewManager::TbxStitchPreviewManager() { Reset(); }

void TbxStitchPreviewManager::Reset()
{
    for (auto &camera : m_cameras)
        camera.reset();
    // Zeroes the whole structure, so the projection mode and both rotations, which are not set
    // below, start at 0.
    m_geometry = {};
    m_geometry.u32Camera = 4;
    m_geometry.stSrcSize = {3840, 2160};
    m_geometry.stDstSize = {2000, 1000};
    m_geometry.stCenter = {1000, 500};
    m_geometry.stFOV = {36000, 18000};
    m_lutAccuracy = 0;
    // The page shows type 1 as "BMP" and accuracy 0 as "HIGH".
    m_imageType = 1;
    // Needed only from here, for the two members that the pool thread also writes.
    QMutexLocker lock(&m_resultLock);
    m_fps = 0;
    m_lastError.clear();
}

// Defined here because the header only declares StitchPreviewCamera, and unique_ptr needs the full
// type to delete it.
TbxStitchPreviewManager::~TbxStitchPreviewManager() = default;

void TbxStitchPreviewManager::SetCameraCount(int count)
{
    // Compared unsigned: a negative count is a large one.
    m_geometry.u32Camera = std::clamp(std::uint32_t(count), 2u, std::uint32_t(kCameras));
}

// Refuses a bad size instead of clamping it: CheckConfig compares this size with the real images,
// so an altered one would never match. On failure the former size stays.
bool TbxStitchPreviewManager::SetSrcSize(int width, int height)
{
    const QString error = TbxStitchRun::SourceSizeError(width, height);
    if (!error.isEmpty()) {
        SetLastError(error);
        return false;
    }
    m_geometry.stSrcSize = {std::uint32_t(width), std::uint32_t(height)};
    return true;
}

// Clamped while still signed: -5 becomes 256, where casting first would make it a huge number and
// so the maximum.
void TbxStitchPreviewManager::SetDstWidth(int width) { m_geometry.stDstSize.u32Width = std::uint32_t(std::clamp(width, 256, 16384)); }
void TbxStitchPreviewManager::SetDstHeight(int height) { m_geometry.stDstSize.u32Height = std::uint32_t(std::clamp(height, 256, 8192)); }
void TbxStitchPreviewManager::SetCenterX(int x) { m_geometry.stCenter.s32X = std::clamp(x, -16383, 16383); }
void TbxStitchPreviewManager::SetCenterY(int y) { m_geometry.stCenter.s32Y = std::clamp(y, -16383, 16383); }
void TbxStitchPreviewManager::SetFovX(int fov) { m_geometry.stFOV.u32FOVX = std::uint32_t(std::clamp(fov, 1000, 36000)); }
void TbxStitchPreviewManager::SetFovY(int fov) { m_geometry.stFOV.u32FOVY = std::uint32_t(std::clamp(fov, 1000, 18000)); }
void TbxStitchPreviewManager::SetOriYaw(int angle) { m_geometry.stORIRotation.s32Yaw = Angle(angle); }
void TbxStitchPreviewManager::SetOriPitch(int angle) { m_geometry.stORIRotation.s32Pitch = Angle(angle); }
void TbxStitchPreviewManager::SetOriRoll(int angle) { m_geometry.stORIRotation.s32Roll = Angle(angle); }
void TbxStitchPreviewManager::SetYaw(int angle) { m_geometry.stRotation.s32Yaw = Angle(angle); }
void TbxStitchPreviewManager::SetPitch(int angle) { m_geometry.stRotation.s32Pitch = Angle(angle); }
void TbxStitchPreviewManager::SetRoll(int angle) { m_geometry.stRotation.s32Roll = Angle(angle); }

double TbxStitchPreviewManager::GetFps()
{
    QMutexLocker lock(&m_resultLock);
    return m_fps;
}

StitchPreviewCamera *TbxStitchPreviewManager::GetCamera(int index) const
{
    // Null means either an index out of range or a camera with nothing loaded yet. The manager
    // keeps ownership, and Reset destroys the object.
    return index >= 0 && index < kCameras ? m_cameras[index].get() : nullptr;
}

void TbxStitchPreviewManager::SetLastError(const QString &text)
{
    QMutexLocker lock(&m_resultLock);
    m_lastError = text;
}

QString TbxStitchPreviewManager::TakeLastError()
{
    QMutexLocker lock(&m_resultLock);
    // Reads and empties under one lock, so an error set by the pool thread in between cannot be
    // lost.
    return std::exchange(m_lastError, QString());
}

bool TbxStitchPreviewManager::CheckFile(int index, const QString &path)
{
    const QString error = TbxStitchRun::InputFileError(path);
    if (!error.isEmpty()) {
        SetLastError(error);
        return false;
    }
    // The range test protects the array access that follows in LoadImage and LoadLut.
    return index >= 0 && index < kCameras;
}

bool TbxStitchPreviewManager::LoadImage(int index, const QString &path)
{
    if (!CheckFile(index, path))
        return false;
    QString reason;
    // The image and the LUT of one index share a camera object, so they can be loaded in either
    // order.
    if (!TbxStitchRun::CameraFor(m_cameras, index)->LoadImage(path, &reason)) {
        SetLastError(TbxStitchRun::LoadError(path, reason));
        return false;
    }
    return true;
}

bool TbxStitchPreviewManager::LoadLut(int index, const QString &path)
{
    if (!CheckFile(index, path))
        return false;
    if (!TbxStitchRun::CameraFor(m_cameras, index)->LoadLut(path)) {
        SetLastError(TbxStitchRun::LoadError(path));
        return false;
    }
    return true;
}

bool TbxStitchPreviewManager::CheckConfig()
{
    // Cameras at or above the count are ignored: with a count of 4, images 4 and 5 may be absent
    // or of another size.
    for (int i = 0; i < GetCameraCount(); ++i) {
        const StitchPreviewCamera *camera = m_cameras[i].get();
        QString error;
        // The order matters: the null test protects the calls below it, and format and size are
        // compared only once the image is loaded. The first mismatch is the one reported. With a
        // source of 3840 x 2160, an image 2 of 1920 x 1080 gives "Image2 Width:1920 not match".
        if (!camera)
            error = QStringLiteral("Image%1 and LUT%2 not loaded").arg(i).arg(i);
        else if (!camera->IsLoaded())
            error = QStringLiteral("Image%1 not loaded").arg(i);
        else if (!camera->IsLutLoaded())
            error = QStringLiteral("LUT%1 not loaded").arg(i);
        else if (camera->GetFormat() != m_imageType)
            error = QStringLiteral("Image%1 ImageType:%2 not match").arg(i).arg(StitchCameraImage::FormatName(camera->GetFormat()));
        else if (camera->GetWidth() != GetSrcWidth())
            error = QStringLiteral("Image%1 Width:%2 not match").arg(i).arg(camera->GetWidth());
        else if (camera->GetHeight() != GetSrcHeight())
            error = QStringLiteral("Image%1 Height:%2 not match").arg(i).arg(camera->GetHeight());
        if (!error.isEmpty()) {
            SetLastError(error);
            return false;
        }
    }
    return true;
}

avs_stitch_attr TbxStitchPreviewManager::BuildConfig() const
{
    avs_stitch_attr attr{};
    attr.stConfig = m_geometry;
    const std::int32_t reserved[3] = {kPreviewMode, 0, m_lutAccuracy};
    // The reserved area is declared as bytes, so the three words are copied in, taking bytes 0 to
    // 11. Accuracy 1 gives the words 2, 0, 1, and the rest stays zero.
    std::memcpy(attr.au8Reserved, reserved, sizeof reserved);
    return attr;
}

QString TbxStitchPreviewManager::AlgorithmErrorText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Algorithm error: output image malloc error");
    case 2:
        return QStringLiteral("Algorithm error: input frame or mesh malloc error");
    case 3:
        return QStringLiteral("Algorithm error: internal malloc error \r\nreduce output resolution and try again");
    case 4:
        return QStringLiteral("Algorithm error: invalid configuration");
    case 5:
        return QStringLiteral("Algorithm error: precision mismatch");
    case 6:
        return QStringLiteral("Algorithm error: config malloc error");
    case 7:
        return QStringLiteral("Algorithm error: too many tiles");
    case 8:
        return QStringLiteral("Algorithm error: error to open input image");
    case 9:
        return QStringLiteral("Algorithm error: error to open output image");
    default:
        // An unlisted code is shown as its number. StitchPreview does not ask for a text when the
        // code is 0, which means success.
        return QStringLiteral("Algorithm error: return %1").arg(code);
    }
}

void TbxStitchPreviewManager::StartStitch()
{
    // The job is a copy, so settings changed during the run do not reach the model.
    const Job job{BuildConfig(), m_imageType, m_lutAccuracy};
    TbxStitchTasks::GetInstance()->Run([this, job] { StitchPreview(job); });
}

void TbxStitchPreviewManager::StitchPreview(const Job &job)
{
    // The structure passed to the model points into these buffers, so they must live until
    // AVS_Stitch returns.
    TbxStitchRun::PathBuffer input, meshes, output;
    const QString folder = TbxStitch::TempFolder();
    // The folder already ends with its separator, so the names are simply appended. The first two
    // are prefixes, not whole file names.
    if (!input.Fill(folder + TbxStitch::kPreviewCameraPrefix) || !meshes.Fill(folder + TbxStitch::kPreviewMeshPrefix)
        || !output.Fill(folder + TbxStitch::kPreviewOutput)) {
        SetLastError(QStringLiteral("StitchPreview: failed to copy temp file name"));
        // Each way out of this method emits the signal; without it the page would stay locked and
        // the tool busy.
        emit MessageAvsStitchFinish(false);
        return;
    }
    const avs_stitch_io io{std::uint32_t(job.imageType), std::uint32_t(job.lutAccuracy), input.Data(), meshes.Data(),
                           output.Data()};
    double fps = 0;
    const int code = AVS_Stitch(&job.attr, &io, &fps);
    {
        // The lock ends with this block, before the signal: a directly connected slot calling
        // GetFps or TakeLastError would otherwise wait for it forever.
        QMutexLocker lock(&m_resultLock);
        // Only one of the two changes, so after a failed run GetFps still returns the earlier
        // rate.
        if (code == 0)
            m_fps = fps;
        else
            m_lastError = AlgorithmErrorText(code);
    }
    emit MessageAvsStitchFinish(code == 0);
}
