#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Files for the stitching runs' tests.
namespace stitchruntest {

// A grey image of that size, in the format of the path's extension (".jpeg" too); false when it
// cannot be written.
bool WriteImage(const QString &path, int width, int height);

// A stitch LUT file: the header (points, rows, word 2, word 3, width, height), then rowBytes of
// point data (the stride of width times rows when negative).
struct LutSpec {
    std::uint32_t points = 8;
    std::uint32_t rows = 4;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::uint32_t width = 100;
    std::uint32_t height = 50;
    qint64 rowBytes = -1;
};
QByteArray LutBytes(const LutSpec &spec);
bool WriteLut(const QString &path, const LutSpec &spec);

// The temporary folder's file of that name.
QString TempFile(const QString &name);

} // namespace stitchruntest
