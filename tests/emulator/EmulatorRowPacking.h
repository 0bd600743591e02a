#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// The board's packed rows: 8 bits a byte; 10 bits four samples in five bytes and 12 bits two
// samples in three bytes, both in little-endian bit order; 16 bits a little-endian word.
namespace EmulatorRowPacking {

// Bytes of one packed row of width samples of that many bits.
quint64 RowBytes(quint64 width, int bits);

// rows rows of width samples (samples row by row; missing samples are 0), each packed and padded
// with zero bytes to stride bytes (a stride below the packed row cuts it).
QByteArray PackRows(const std::vector<quint16> &samples, quint32 width, quint32 rows, quint32 stride, int bits,
                    size_t firstSample = 0);

} // namespace EmulatorRowPacking
