#pragma once

#include "OrbBuffer.h"

#include <QString>

#include <cstdint>

// One camera of an imported calibration: the AVSP pipe that receives its LUT, its image size,
// whether it takes a mask, its lens type text, the mask the user chose and, after a conversion,
// its whole mesh LUT file.
class StitchRoute
{
public:
    StitchRoute();
    ~StitchRoute();
    StitchRoute(const StitchRoute &) = delete;
    StitchRoute &operator=(const StitchRoute &) = delete;

    // At most this many routes per import.
    static int GetMaxCount() { return 8; }
    // How many routes exist in the process.
    static int Count();

    // Pipe = index (7 for an index above 7); lens type 0, 1, 2 name the fisheye text.
    void Set(std::uint32_t index, std::uint32_t width, std::uint32_t height, bool maskWanted, int lensType);
    // Kept below the number of existing routes.
    void SetPipe(std::uint32_t pipe);
    void SetMaskPath(const QString &path) { m_maskPath = path; }

    std::uint32_t GetPipe() const { return m_pipe; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    bool IsMaskWanted() const { return m_maskWanted; }
    QString GetFisheyeText() const { return m_fisheyeText; }
    QString GetMaskPath() const { return m_maskPath; }
    OrbBuffer<unsigned char> &GetLut() { return m_lut; }
    const OrbBuffer<unsigned char> &GetLut() const { return m_lut; }

private:
    OrbBuffer<unsigned char> m_lut;
    std::uint32_t m_pipe = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    bool m_maskWanted = true;
    QString m_fisheyeText;
    QString m_maskPath;
};
