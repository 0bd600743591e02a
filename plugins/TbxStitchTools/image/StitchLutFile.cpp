/*
 * Loads a stitch LUT in stages: the first six header words, a check of those words against each
 * other and then against the file size, and last the rows. HeaderFault turns a bad header into a
 * sentence that names the word, and Read puts it into its error text. The results gather in local
 * variables and reach the caller only at the very end, so a failure at any stage leaves the
 * caller's info and rows as they were.
 */
#include "image/StitchLutFile.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <new>

namespace {

const QString kHeaderFailed = QStringLiteral("Lut Header Read Failed!");

// What keeps the six header words from describing a LUT, naming the word; empty when they do.
QString HeaderFault(const std::array<std::uint32_t, 6> &words)
{
    const std::uint32_t points = words[0], rows = words[1], cellIndex = words[2], width = words[4], height = words[5];
    if (rows == 0)
        return QStringLiteral("word 1 (rows) is 0");
    if (cellIndex != words[3])
        return QStringLiteral("word 2 (cell-size index) %1 differs from word 3 %2").arg(cellIndex).arg(words[3]);
    // This has to come before the shift below: shifting a 32-bit value by 32 or more is undefined,
    // and the limit of 4 keeps a cell at 256 pixels or less.
    if (cellIndex > StitchLutFile::kMaxCellSizeIndex)
        return QStringLiteral("word 2 (cell-size index) %1 is none of 0 to %2").arg(cellIndex).arg(StitchLutFile::kMaxCellSizeIndex);
    if (width < 1 || width > StitchLutFile::kMaxWidth)
        return QStringLiteral("word 4 (width) %1 lies outside 1 to %2").arg(width).arg(StitchLutFile::kMaxWidth);
    if (height < 1 || height > StitchLutFile::kMaxWidth)
        return QStringLiteral("word 5 (height) %1 lies outside 1 to %2").arg(height).arg(StitchLutFile::kMaxWidth);
    // One point more than the cells of the width: the points of a row cover the width exactly.
    const std::uint32_t cell = 16u << cellIndex;
    // Rounds the width up to whole cells and adds the closing point: a width of 1920 at index 1
    // has cells of 32 pixels, (1920 + 31) / 32 = 60, so 61 points are expected.
    const std::uint32_t expected = (width + cell - 1) / cell + 1;
    if (points != expected)
        return QStringLiteral("word 0 (points per row) %1 does not fit the width %2 in cells of %3 pixels (cell-size "
                              "index %4): (%2 + %5) / %3 + 1 = %6 points")
            .arg(points)
            .arg(width)
            .arg(cell)
            .arg(cellIndex)
            .arg(cell - 1)
            .arg(expected);
    return QString();
}

} // namespace

bool StitchLutFile::Read(const QString &path, stitch_lut_info &info, std::vector<std::int32_t> &rows, QString &error)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE, QIODevice::ReadOnly, &reason) != TbxBoundedRead::READ) {
        error = TbxBoundedRead::Explain(QStringLiteral("Cannot open mesh input file.\n"), path, reason);
        return false;
    }
    std::array<std::uint32_t, 6> words{};
    if (file.read(reinterpret_cast<char *>(words.data()), qint64(sizeof words)) != qint64(sizeof words)) {
        error = kHeaderFailed;
        return false;
    }
    for (std::uint32_t &word : words)
        word = qFromLittleEndian(word);
    const QString fault = HeaderFault(words);
    if (!fault.isEmpty()) {
        error = kHeaderFailed + QStringLiteral("\n%1: %2").arg(path, fault);
        return false;
    }
    const std::uint32_t points = words[0], count = words[1], width = words[4];
    const std::uint32_t stride = kz_gdc_get_lut_buf_stride(width, 0);
    const quint64 bytes = quint64(stride) * count;
    // The product is formed in 64 bits because two 32-bit values can exceed 32 bits. The size test
    // comes first, since a negative difference would become a huge unsigned number. The last limit
    // exists because data_size has only 32 bits.
    if (file.size() < kHeaderBytes || bytes > quint64(file.size() - kHeaderBytes) || bytes > 0xffffffffu) {
        error = QStringLiteral("Error reading Lut.bin: unexpected end of file!\n%1: word 1 (rows) %2 at the stride of %3 "
                               "bytes needs %4 bytes of rows, the file holds %5")
                    .arg(path)
                    .arg(count)
                    .arg(stride)
                    .arg(bytes)
                    .arg(std::max<qint64>(file.size() - kHeaderBytes, 0));
        return false;
    }
    std::vector<std::int32_t> data;
    try {
        // Rounds up to a multiple of 8 bytes, counted in 4-byte values: 244 bytes give 251 / 8 * 2
        // = 62 values, or 248 bytes. The surplus stays 0.
        data.assign(size_t((bytes + 7) / 8 * 2), 0);
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("Cannot allocate %1 bytes for the LUT rows!").arg(bytes);
        return false;
    }
    // Jumps over the header words after the sixth, which are not examined.
    if (!file.seek(kHeaderBytes)) {
        error = QStringLiteral("Error reading Lut.bin");
        return false;
    }
    const qint64 read = file.read(reinterpret_cast<char *>(data.data()), qint64(bytes));
    if (read != qint64(bytes)) {
        if (file.error() != QFileDevice::NoError)
            error = QStringLiteral("Error reading Lut.bin");
        else if (file.atEnd())
            error = QStringLiteral("Error reading Lut.bin: unexpected end of file!");
        return false;
    }
    for (std::int32_t &value : data)
        value = qFromLittleEndian(value);
    // The pointer is taken from rows after the swap; it holds only while the caller keeps rows
    // alive and does not resize it.
    rows.swap(data);
    info.width = width;
    info.height = words[5];
    info.points_per_row = points;
    info.rows = count;
    info.cell_size_index = words[2];
    info.data_size = std::uint32_t(bytes);
    info.data = rows.data();
    return true;
}
