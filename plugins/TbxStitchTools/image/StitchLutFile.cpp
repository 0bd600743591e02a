#include "image/StitchLutFile.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <new>

namespace {

const QString kHeaderFailed = QStringLiteral("Lut Header Read Failed!");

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
    const std::uint32_t points = words[0], count = words[1], width = words[4];
    if (points == 0 || count == 0 || words[2] != words[3] || width > kMaxWidth) {
        error = kHeaderFailed;
        return false;
    }
    const std::uint32_t stride = kz_gdc_get_lut_buf_stride(width, 0);
    if (quint64(points) * 8 > stride) {
        error = kHeaderFailed;
        return false;
    }
    const quint64 bytes = quint64(stride) * count;
    if (file.size() < kHeaderBytes || bytes > quint64(file.size() - kHeaderBytes) || bytes > 0xffffffffu) {
        error = QStringLiteral("Error reading Lut.bin: unexpected end of file!");
        return false;
    }
    std::vector<std::int32_t> data;
    try {
        data.assign(size_t((bytes + 7) / 8 * 2), 0);
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("Cannot allocate %1 bytes for the LUT rows!").arg(bytes);
        return false;
    }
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
