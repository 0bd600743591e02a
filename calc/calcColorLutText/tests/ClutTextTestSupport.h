#pragma once

/* Records with known tables, and the text a printer writes for them. */

#include "clut_lut_print.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace clut_test {

template <typename Record>
std::unique_ptr<Record> ZeroRecord()
{
    return std::unique_ptr<Record>(new Record());
}

/* The highest node value the packed form of a record holds: 10 bits for 17 nodes, 12 for 27. */
template <typename Record>
constexpr int32_t PackedNodeMax()
{
    return sizeof(Record::red_lut) / sizeof(int32_t) == 17 * 17 * 17 ? 0x3FF : 0xFFF;
}

/* Random table values over [low, high] (by default the node range of the packed form) and
 * random gains, including negative ones. */
template <typename Record>
std::unique_ptr<Record> RandomRecord(unsigned seed, int32_t low = 0, int32_t high = PackedNodeMax<Record>())
{
    std::unique_ptr<Record> record = ZeroRecord<Record>();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> value(low, high);
    std::uniform_int_distribution<int> gain(-32768, 32767);
    int32_t *tables[] = {&record->red_lut[0][0][0], &record->blue_lut[0][0][0], &record->green_lut[0][0][0]};
    const size_t count = sizeof record->red_lut / sizeof(int32_t);
    for (int32_t *table : tables)
        for (size_t e = 0; e < count; ++e)
            table[e] = value(random);
    record->red_gain = static_cast<int16_t>(gain(random));
    record->green_gain = static_cast<int16_t>(gain(random));
    record->blue_gain = static_cast<int16_t>(gain(random));
    return record;
}

/* Runs a printer into memory; *status receives its result. */
template <typename Record>
std::string PrintText(int (*printer)(const Record *, FILE *), const Record *record, int *status)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    if (stream == nullptr) {
        *status = -100;
        return {};
    }
    *status = printer(record, stream);
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

} // namespace clut_test
