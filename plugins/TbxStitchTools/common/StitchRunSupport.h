#pragma once

#include <QMutex>
#include <QString>

#include <array>
#include <memory>

// What the stitching runs share when they hand paths to a calculation library and take its
// error text.
namespace TbxStitchRun {

// A path in the local 8-bit encoding, zero-filled to the libraries' 512-byte name buffers.
class PathBuffer
{
public:
    // False (and the buffer left empty) when the encoded path does not fit beside its terminator.
    bool Fill(const QString &path);
    const char *Data() const { return m_bytes.data(); }

private:
    std::array<char, 512> m_bytes{};
};

// "File(<path>) is not a valid file!" or "File(<path>) is empty!"; empty for a file with data.
QString InputFileError(const QString &path);
// "Load(<path>) Failed!", followed by the reason when the bounded read refused the file.
QString LoadError(const QString &path, const QString &reason = QString());
// "<prefix>SrcWidth <w> out of range[256~8192]" or the same of the height; empty within the range.
QString SourceSizeError(int width, int height, const QString &prefix = QString());

// The camera input of an index, created on first use and named for the index.
template <typename Camera, size_t N>
Camera *CameraFor(std::array<std::unique_ptr<Camera>, N> &cameras, int index)
{
    std::unique_ptr<Camera> &camera = cameras[size_t(index)];
    if (!camera)
        camera = std::make_unique<Camera>();
    camera->SetIndex(index);
    return camera.get();
}

// calcStitchTune's entry points write their debug files into the same folder ("./tmp"), so the
// runs of the tool's pages take turns: every caller holds this lock for its call.
QMutex &StitchTuneLock();
// The stitch tuning library's last-error text of the calling thread's last call.
QString StitchTuneLastError();

} // namespace TbxStitchRun
