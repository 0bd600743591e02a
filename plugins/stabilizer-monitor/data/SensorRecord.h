#pragma once

#include <QtGlobal>

#include <vector>

namespace TbxDIS {

// The samples of one sensor; the parser keeps the five arrays equally long.
struct SensorRecord {
    std::vector<qint32> x;
    std::vector<qint32> y;
    std::vector<qint32> z;
    std::vector<qint32> temperature;
    std::vector<quint64> pts; // time stamps; after ConvertPts the interval to the next sample

    // The sample count: the shortest array, so that no step reads past any of them.
    size_t Count() const;
    void Clear();
};

// The board's configuration of one sensor as the 20 bytes of the motion-sensor group carry it.
struct SensorConfig {
    quint32 odr = 0;
    quint32 fsr = 0;
    quint32 dataWidth = 0;
};

} // namespace TbxDIS
