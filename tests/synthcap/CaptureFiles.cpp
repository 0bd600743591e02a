/*
 * Turns a rendered capture into files on disk and reads the RAW and truth files back. WriteCapture
 * packs the frames through EncodeFrame into one buffer, then sends that buffer, the truth JSON and
 * the optional ROI and target files through WriteWhole. ReadRawFile undoes the packing, and it
 * needs the same SensorFormat as the writer because the RAW bytes carry no header. Failures come
 * back as false with a message in the error argument.
 */
#include "CaptureFiles.h"

#include "TruthJson.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace synthcap {

namespace {

// The cast comes before the shift because 4 << 30 does not fit a 32-bit int; the limit is 4 GiB.
constexpr qint64 kMaxRawBytes = qint64(4) << 30;
constexpr qint64 kMaxTruthBytes = qint64(64) << 20;

// Writes a whole file through a temporary one; the write, the flush and the
// rename are each checked, so a full disk is reported and leaves no partial file.
bool WriteWhole(const QString &path, const char *data, qint64 size, std::string &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    // The file buffers its writes, so a full size from write alone does not show that the bytes
    // reached the disk; flush brings a late failure out here.
    const bool written = file.write(data, size) == size && file.flush() && file.error() == QFileDevice::NoError;
    // Until commit renames the temporary file, a file already at this path keeps its old content.
    if (!written || !file.commit()) {
        // The message is built before cancelWriting, which sets an error of its own.
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool WriteText(const QString &path, const std::string &text, std::string &error)
{
    return WriteWhole(path, text.data(), static_cast<qint64>(text.size()), error);
}

} // namespace

std::vector<std::uint8_t> EncodeFrame(const std::vector<std::uint16_t> &samples, int bits)
{
    // The clamp keeps the shift below defined and the mask within 16 bits: 0 is treated as 1 and
    // 20 as 16.
    bits = std::clamp(bits, 1, 16);
    std::vector<std::uint8_t> bytes;
    const std::uint16_t mask = static_cast<std::uint16_t>((1u << bits) - 1u);
    if (bits <= 8) {
        bytes.reserve(samples.size());
        for (std::uint16_t s : samples)
            bytes.push_back(static_cast<std::uint8_t>(s & mask));
        return bytes;
    }
    bytes.reserve(samples.size() * 2);
    for (std::uint16_t s : samples) {
        // Bits above the depth are dropped, not saturated. At 10 bits the mask is 0x3FF, so 0x2AB
        // is stored as AB 02, while 0x400 becomes 0.
        const std::uint16_t v = s & mask;
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return bytes;
}

bool WriteCapture(const Capture &capture, const std::string &folder, WrittenFiles &files, std::string &error)
{
    // Cleared first, so paths from an earlier call cannot survive a failure in this one.
    files = WrittenFiles();
    const QDir dir(QString::fromStdString(folder));
    if (!QDir().mkpath(dir.absolutePath())) {
        error = "cannot create the folder " + folder;
        return false;
    }
    const CaptureTruth &t = capture.truth;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>(capture.format.BytesPerFrame() * capture.frames.size()));
    for (const std::vector<std::uint16_t> &frame : capture.frames) {
        const std::vector<std::uint8_t> bytes = EncodeFrame(frame, capture.format.bits);
        raw.insert(raw.end(), bytes.begin(), bytes.end());
    }
    const QString rawPath = dir.filePath(QString::fromStdString(t.rawFile));
    const QString truthPath = dir.filePath(QString::fromStdString(capture.name + ".truth.json"));
    if (!WriteWhole(rawPath, reinterpret_cast<const char *>(raw.data()), static_cast<qint64>(raw.size()), error) ||
        !WriteText(truthPath, TruthToJson(t), error))
        return false;
    // Paths are recorded only after their files are committed, so a path that is set names a
    // finished file.
    files.raw = rawPath.toStdString();
    files.truth = truthPath.toStdString();
    // An empty file name in the truth means the capture has no such file; the ROI path then stays
    // empty, and the target below works the same way.
    if (!t.roiFile.empty()) {
        const QString roiPath = dir.filePath(QString::fromStdString(t.roiFile));
        if (!WriteText(roiPath, capture.roiText, error))
            return false;
        files.roi = roiPath.toStdString();
    }
    if (!t.targetFile.empty()) {
        const QString targetPath = dir.filePath(QString::fromStdString(t.targetFile));
        if (!WriteWhole(targetPath, reinterpret_cast<const char *>(capture.targetFile.data()),
                        static_cast<qint64>(capture.targetFile.size()), error))
            return false;
        files.target = targetPath.toStdString();
    }
    return true;
}

bool ReadRawFile(const std::string &path, const SensorFormat &format, std::vector<std::vector<std::uint16_t>> &frames,
                 std::string &error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path + ": " + file.errorString().toStdString();
        return false;
    }
    const qint64 frameBytes = format.BytesPerFrame();
    const qint64 size = file.size();
    // The test for a positive frame size must come first, since the remainder by zero is
    // undefined. With 16-byte frames, 48 bytes give 3 frames and 50 are refused; an empty file
    // needs its own test because 0 % 16 is 0.
    if (frameBytes <= 0 || size <= 0 || size % frameBytes != 0 || size > kMaxRawBytes) {
        error = path + ": the size " + std::to_string(size) + " is not a whole number of " +
                std::to_string(frameBytes) + "-byte frames";
        return false;
    }
    std::vector<std::vector<std::uint16_t>> out(static_cast<size_t>(size / frameBytes));
    QByteArray bytes;
    for (std::vector<std::uint16_t> &frame : out) {
        bytes = file.read(frameBytes);
        if (bytes.size() != frameBytes) {
            error = path + ": short read";
            return false;
        }
        const auto *b = reinterpret_cast<const std::uint8_t *>(bytes.constData());
        frame.resize(static_cast<size_t>(format.SamplesPerFrame()));
        // Joins low byte then high byte, as EncodeFrame wrote them: AB 02 gives 0x2AB. The value
        // is not masked to the bit depth.
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = format.BytesPerSample() == 1 ? b[i] : static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    }
    // The caller's frames are replaced only once the whole file has been read; a failure leaves
    // them as they were.
    frames = std::move(out);
    return true;
}

bool ReadTruthFile(const std::string &path, CaptureTruth &truth, std::string &error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path + ": " + file.errorString().toStdString();
        return false;
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxTruthBytes) {
        error = path + ": too large for a truth file";
        return false;
    }
    const QByteArray text = file.readAll();
    if (!TruthFromJson(text.toStdString(), truth, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace synthcap
