#pragma once

#include <QString>

#include <cstdint>

// One route (camera) of the rig to calibrate: image size, horizontal field of view, lens type
// (0 no fisheye, 1 full-frame fisheye, 2 circular fisheye) and the prefix of its image names.
class StitchCalibRoute
{
public:
    explicit StitchCalibRoute(uint32_t index);

    uint32_t GetIndex() const { return m_index; }
    uint32_t GetWidth() const { return m_width; }
    // Clamped to 400..8192.
    void SetWidth(uint32_t width);
    uint32_t GetHeight() const { return m_height; }
    // Clamped to 400..8192.
    void SetHeight(uint32_t height);
    uint32_t GetFov() const { return m_fov; }
    // Clamped to 20..360 degrees.
    void SetFov(uint32_t fov);
    int GetLensType() const { return m_lensType; }
    void SetLensType(int lensType) { m_lensType = lensType; }
    QString GetPrefix() const { return m_prefix; }
    void SetPrefix(const QString &prefix) { m_prefix = prefix; }
    // Takes everything but the index.
    void CopyFrom(const StitchCalibRoute &other);

private:
    uint32_t m_index;
    uint32_t m_width = 3000;
    uint32_t m_height = 3000;
    uint32_t m_fov = 200;
    int m_lensType = 1;
    QString m_prefix = QStringLiteral("camera");
};
