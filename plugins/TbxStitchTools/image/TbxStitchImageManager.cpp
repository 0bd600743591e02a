/*
 * Collects the inputs of an image stitching run and passes a private copy of them to stitch_image
 * on a pool thread. The loaders fill one camera, LUT record and row vector per slot, the setters
 * fill the seams, and CheckConfig compares what is loaded. StartStitch copies the settings into a
 * Job, which StitchImage completes and runs before it emits MessageAvsStitchFinish. StartStitch
 * does not call CheckConfig; the run itself tests only the camera count. Failure texts go into
 * m_lastError, shared by the page and the pool thread under its own mutex, until TakeLastError
 * fetches them.
 */
#include "image/TbxStitchImageManager.h"

#include "cameras/StitchImageCamera.h"
#include "common/StitchRunSupport.h"
#include "image/StitchLutFile.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchTasks.h"

#include <QMutexLocker>

#include <utility>

namespace {

bool InSeams(int seam) { return seam >= 0 && seam < TbxStitchImageManager::kSeams; }
bool InSlots(int slot) { return slot >= 0 && slot < TbxStitchImageManager::kSlots; }
// A seam needs two neighbours, so 2, 3 and 4 pass while 1 and 5 do not.
bool CameraCountValid(int count) { return count >= 2 && count <= TbxStitchImageManager::kSlots; }
QString CameraCountText(int count) { return QStringLiteral("Camera %1 out of range[2~4]").arg(count); }

} // namespace

TbxStitchImageManager *TbxStitchImageManager::GetInstance()
{
    static TbxStitchImageManager instance;
    return &instance;
}

TbxStitchImageManager::TbxStitchImageManager() { Reset(); }

// The constructor calls this too: the camera count and image type have no initialisers and get
// their first values here.
void TbxStitchImageManager::Reset()
{
    m_config = {};
    m_blend = {};
    for (auto &seam : m_blend.seam)
        seam = {0, 10};
    m_overlap = {{2, 2, 2}};
    // Deletes the camera objects, so a pointer obtained earlier from GetCamera must not be used
    // after a reset.
    for (auto &camera : m_cameras)
        camera.reset();
    for (auto &rows : m_rows)
        rows.clear();
    m_cameraCount = 2;
    m_imageType = 1;
    SetLastError(QString());
}

// Defaulted here and not in the header because the unique pointers need the complete
// StitchImageCamera type to delete it.
TbxStitchImageManager::~TbxStitchImageManager() = default;

int TbxStitchImageManager::GetOverlapPointX(int seam) const { return InSeams(seam) ? m_overlap[seam] : 0; }

void TbxStitchImageManager::SetOverlapPointX(int value, int seam)
{
    if (InSeams(seam))
        m_overlap[seam] = value;
}

int TbxStitchImageManager::GetBlendPositionX(int seam) const
{
    return InSeams(seam) ? m_blend.seam[seam].BlendPositionX : 0;
}

void TbxStitchImageManager::SetBlendPositionX(int value, int seam)
{
    if (InSeams(seam))
        m_blend.seam[seam].BlendPositionX = value;
}

int TbxStitchImageManager::GetBlendRange(int seam) const { return InSeams(seam) ? m_blend.seam[seam].BlendRange : 0; }

void TbxStitchImageManager::SetBlendRange(int value, int seam)
{
    if (InSeams(seam))
        m_blend.seam[seam].BlendRange = value;
}

int TbxStitchImageManager::GetSrcWidth(int slot) const
{
    return InSlots(slot) ? int(m_config.image[slot].lut.src_width) : 0;
}

int TbxStitchImageManager::GetSrcHeight(int slot) const
{
    return InSlots(slot) ? int(m_config.image[slot].lut.src_height) : 0;
}

// Both sides are stored only after the size and the slot have passed, so a refused call leaves the
// former size in place.
bool TbxStitchImageManager::SetSrcSize(int width, int height, int slot)
{
    const QString error = TbxStitchRun::SourceSizeError(width, height);
    if (!error.isEmpty()) {
        SetLastError(error);
        return false;
    }
    if (!InSlots(slot))
        return false;
    m_config.image[slot].lut.src_width = std::uint32_t(width);
    m_config.image[slot].lut.src_height = std::uint32_t(height);
    return true;
}

StitchImageCamera *TbxStitchImageManager::GetCamera(int slot) const
{
    return InSlots(slot) ? m_cameras[slot].get() : nullptr;
}

void TbxStitchImageManager::SetLastError(const QString &text)
{
    QMutexLocker lock(&m_errorLock);
    m_lastError = text;
}

// Reading and clearing happen under one lock, so a text the pool thread sets meanwhile is either
// returned now or kept for the next call. A second call in a row gives an empty text.
QString TbxStitchImageManager::TakeLastError()
{
    QMutexLocker lock(&m_errorLock);
    return std::exchange(m_lastError, QString());
}

// The loaders call this first: once it returns true, the slot may index the fixed arrays without
// another test. The kind only goes into the text, as in "Lut number out of range (4)".
bool TbxStitchImageManager::CheckFile(int slot, const QString &path, const char *kind)
{
    const QString error = TbxStitchRun::InputFileError(path);
    if (!error.isEmpty()) {
        SetLastError(error);
        return false;
    }
    if (!InSlots(slot)) {
        SetLastError(QStringLiteral("%1 number out of range (%2)").arg(QLatin1String(kind)).arg(kSlots));
        return false;
    }
    return true;
}

bool TbxStitchImageManager::LoadImage(int slot, const QString &path)
{
    if (!CheckFile(slot, path, "Image"))
        return false;
    QString reason;
    // Both loaders reach the slot through CameraFor, so the image and the LUT flag of a slot
    // belong to one camera object and may be loaded in either order.
    if (!TbxStitchRun::CameraFor(m_cameras, slot)->LoadImage(path, &reason)) {
        SetLastError(TbxStitchRun::LoadError(path, reason));
        return false;
    }
    return true;
}

bool TbxStitchImageManager::LoadLut(int slot, const QString &path)
{
    if (!CheckFile(slot, path, "Lut"))
        return false;
    StitchImageCamera *camera = TbxStitchRun::CameraFor(m_cameras, slot);
    QString error;
    bool read = StitchLutFile::Read(path, m_config.image[slot].lut, m_rows[slot], error);
    // A read that fails without a text leaves the previous error text as it was.
    if (!read && !error.isEmpty())
        SetLastError(error);
    // Set on failure too: a slot whose new LUT could not be read loses its loaded flag, and
    // CheckConfig refuses it even if an earlier LUT was read.
    camera->SetLutLoaded(read);
    return read;
}

// Stops at the first failure, and slots at or above the camera count are not looked at. Within a
// slot the null test has to come first, since the later tests use the camera.
bool TbxStitchImageManager::CheckConfig()
{
    if (!CameraCountValid(m_cameraCount)) {
        SetLastError(CameraCountText(m_cameraCount));
        return false;
    }
    // Built before the checks so that a size mismatch can list the images of all cameras present,
    // not just the pair that differs.
    QString sizes = QStringLiteral("The width and height of each image should be consistent, please reselect\n");
    for (int j = 0; j < m_cameraCount; ++j) {
        if (const StitchImageCamera *camera = m_cameras[j].get())
            sizes += QStringLiteral("Image%1 Width:%2 Height:%3\n").arg(j).arg(camera->GetWidth()).arg(camera->GetHeight());
    }
    for (int j = 0; j < m_cameraCount; ++j) {
        const StitchImageCamera *camera = m_cameras[j].get();
        if (!camera) {
            SetLastError(QStringLiteral("Image%1 and LUT%2 not loaded").arg(j).arg(j));
            return false;
        }
        if (!camera->IsLoaded()) {
            SetLastError(QStringLiteral("Image%1 not loaded").arg(j));
            return false;
        }
        if (!camera->IsLutLoaded()) {
            SetLastError(QStringLiteral("LUT%1 not loaded").arg(j));
            return false;
        }
        if (camera->GetFormat() != m_imageType) {
            SetLastError(QStringLiteral("Image%1 ImageType:%2 not match").arg(j).arg(StitchCameraImage::FormatName(camera->GetFormat())));
            return false;
        }
        // Slot 0 cannot be null here, because the pass for j = 0 would already have returned. In
        // that pass the camera is compared with itself.
        const StitchImageCamera *first = m_cameras[0].get();
        if (camera->GetWidth() != first->GetWidth() || camera->GetHeight() != first->GetHeight()) {
            SetLastError(sizes);
            return false;
        }
    }
    return true;
}

// Each camera starts at the overlap of the seam on its left and ends its own width less the
// overlap on its right. For two cameras with widths of 1000 and overlaps of 2, the first runs from
// 0 to 998; the second is set to 2 to 998, then its end becomes 1000 because no seam follows it.
void TbxStitchImageManager::PrepareConfig(stitch_image_cfg &cfg, int count, const std::array<std::int32_t, kSeams> &overlap)
{
    cfg.reserved0 = 1;
    cfg.image_num = count;
    cfg.reserved1 = 1;
    // Signed, so an overlap larger than the width gives a negative end instead of wrapping to a
    // huge one.
    const auto width = [&](int k) { return std::int32_t(cfg.image[k].lut.width); };
    cfg.range[0] = {0, 0, width(0) - overlap[0], 0};
    cfg.range[1] = {overlap[0], 0, width(1) - overlap[1], 0};
    cfg.range[2] = {overlap[1], 0, width(2) - overlap[2], 0};
    cfg.range[3] = {overlap[2], 0, width(3), 0};
    // The guard keeps the index within the four ranges; a count of 0 would address element -1.
    if (CameraCountValid(count))
        cfg.range[count - 1].end_x = width(count - 1);
}

void TbxStitchImageManager::StartStitch()
{
    // The run works on its own copy: nothing the page does meanwhile reaches the library.
    auto job = std::make_shared<Job>(Job{m_config, m_blend, m_overlap, m_rows, m_cameraCount, m_imageType});
    // The captured shared pointer keeps the job alive until the task is done, and lets StitchImage
    // write to it although the lambda is const.
    TbxStitchTasks::GetInstance()->Run([this, job] { StitchImage(*job); });
}

// Runs on the pool thread. Each way out emits the finish signal exactly once, which a waiting page
// relies on to end its running state.
void TbxStitchImageManager::StitchImage(Job &job)
{
    if (!CameraCountValid(job.cameraCount)) {
        SetLastError(CameraCountText(job.cameraCount));
        emit MessageAvsStitchFinish(false);
        return;
    }
    PrepareConfig(job.config, job.cameraCount, job.overlap);
    // The row pointers are set on the job and not before the copy, since they must point into the
    // job's own vectors. A slot without rows gets null.
    for (int k = 0; k < kSlots; ++k)
        job.config.image[k].lut.data = job.rows[k].empty() ? nullptr : job.rows[k].data();
    TbxStitchRun::PathBuffer input, output;
    if (!input.Fill(TbxStitch::TempFolder() + TbxStitch::kImageCameraPrefix)
        || !output.Fill(TbxStitch::TempFolder() + TbxStitch::kImageOutput)) {
        SetLastError(QStringLiteral("StitchImage: failed to copy temp file name"));
        emit MessageAvsStitchFinish(false);
        return;
    }
    int result = 0;
    {
        // The lock spans the call and the fetching of its error text, so another run using the
        // same lock cannot replace the text in between.
        QMutexLocker lock(&TbxStitchRun::StitchTuneLock());
        result = stitch_image(&job.config, &job.blend, job.imageType, input.Data(), output.Data());
        if (result != 0)
            SetLastError(TbxStitchRun::StitchTuneLastError());
    }
    // Emitted after the lock is released, so a directly connected receiver does not run while
    // holding it.
    emit MessageAvsStitchFinish(result == 0);
}
