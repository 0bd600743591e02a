#pragma once

/* Reads the CLUT text forms back into three tables and three gains, checking every line of
 * the layout on the way, so that tests can compare a written text with the LUT it came from. */

#include <cstdint>
#include <string>
#include <vector>

namespace tbtest {

enum class ClutLayout { Header17v0, Packed17v1, Packed17v2, Packed27v1 };
enum class ClutForm { Plain, SensorConfig };  // SensorConfig: gains and braces (not for the header)

struct DecodedClut {
    int nodes = 0;
    // Element i * nodes * nodes + j * nodes + k. Packed layouts give the low 10 (17 nodes) or
    // 12 (27 nodes) bits of each value, the header the values themselves.
    std::vector<int32_t> red, green, blue;
    bool hasGains = false;
    int16_t redGain = 0, greenGain = 0, blueGain = 0;
};

/* Decodes text; false, with the first deviation from the layout in *error, when it does not
 * follow the layout exactly. */
bool DecodeClutText(const std::string &text, ClutLayout layout, ClutForm form, DecodedClut *out,
                    std::string *error);

/* The 5508 packed words of the "17v2" layout (as a CLUT register holds them) into the tables. */
bool DecodeClut17v2Words(const std::vector<uint32_t> &words, DecodedClut *out, std::string *error);

} // namespace tbtest
