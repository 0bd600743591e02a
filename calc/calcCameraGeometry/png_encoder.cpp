#include "png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace camgeom {
namespace {

// The stream libpng asks of zlib for OpenCV's default PNG parameters.
constexpr int kLevel = Z_BEST_SPEED;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
constexpr int kStrategy = Z_RLE;
constexpr uint8_t kZlibHeader[2] = {0x78, 0x01}; // 32 KiB window, fastest level
// zlib ends a block when its symbol buffer of 2^(memLevel + 6) entries holds one less.
constexpr size_t kBlockSymbols = (size_t(1) << (kMemLevel + 6)) - 1;
constexpr size_t kMinRun = 3;
constexpr size_t kMaxRun = 258;
constexpr size_t kIdatBytes = 8192;
constexpr uint8_t kNoFilter = 0;
constexpr uint8_t kSubFilter = 1;
constexpr int kMaxPngSide = 1000000; // libpng's default limit of width and height
constexpr uInt kMaxFeed = 1u << 30;

/* Rows of the image as libpng writes them: the SUB filter's type, then each RGB byte less the one
 * a pixel before (the bytes themselves in an image one pixel wide). */
void FilterRows(const cv::Mat &image, uint8_t *out, const cv::Range &rows)
{
    const size_t stride = 1 + 3 * size_t(image.cols);
    const size_t bytes = stride - 1;
    std::vector<uint8_t> rgb(bytes);
    for (int y = rows.start; y < rows.end; ++y) {
        const uint8_t *bgr = image.ptr<uint8_t>(y);
        for (size_t i = 0; i < bytes; i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        uint8_t *row = out + size_t(y) * stride;
        if (image.cols == 1) { // libpng leaves the rows of a single pixel unfiltered
            row[0] = kNoFilter;
            std::memcpy(row + 1, rgb.data(), bytes);
            continue;
        }
        row[0] = kSubFilter;
        std::memcpy(row + 1, rgb.data(), 3);
        for (size_t i = 3; i < bytes; ++i)
            row[1 + i] = uint8_t(rgb[i] - rgb[i - 3]);
    }
}

/* How many bytes from `pos` equal `b`, from `from` on, at most `most`. */
inline size_t RunLength(const uint8_t *data, size_t pos, uint8_t b, size_t from, size_t most)
{
    size_t length = from;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t pattern = 0x0101010101010101ull * b;
    for (; length + 8 <= most; length += 8) {
        uint64_t word;
        std::memcpy(&word, data + pos + length, sizeof word);
        if (const uint64_t differ = word ^ pattern)
            return length + size_t(__builtin_ctzll(differ) >> 3);
    }
#endif
    while (length < most && data[pos + length] == b)
        ++length;
    return length;
}

/* The length of the token zlib's run-length strategy takes at `pos` of data[0, n): a run of at
 * least kMinRun copies of the byte before (at most kMaxRun), else one literal. */
inline size_t TokenLength(const uint8_t *data, size_t n, size_t pos)
{
    if (pos == 0 || n - pos < kMinRun)
        return 1;
    const uint8_t b = data[pos - 1];
    if (data[pos] != b || data[pos + 1] != b || data[pos + 2] != b)
        return 1;
    return RunLength(data, pos, b, kMinRun, std::min(kMaxRun, n - pos));
}

/* The first position from `pos` on where a token starts whatever came before: one whose byte
 * differs from the one before it (no run covers it), or the end. */
size_t TokenStartFrom(const uint8_t *data, size_t n, size_t pos)
{
    if (pos == 0)
        return 0;
    while (pos < n && data[pos] == data[pos - 1])
        ++pos;
    return pos;
}

/* A raw deflate stream of data[begin, end) as it stands in the whole stream: with the byte before
 * as its dictionary. */
class BlockStream
{
public:
    BlockStream() = default;
    BlockStream(const BlockStream &) = delete;
    BlockStream &operator=(const BlockStream &) = delete;
    ~BlockStream()
    {
        if (m_open)
            deflateEnd(&m_z);
    }

    bool Open(const uint8_t *data, size_t begin)
    {
        m_open = deflateInit2(&m_z, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, kStrategy) == Z_OK;
        return m_open && (begin == 0 || deflateSetDictionary(&m_z, data + begin - 1, 1) == Z_OK);
    }

    /* data[begin, end) compressed after what came before; `flush` as deflate() takes it: Z_BLOCK
     * ends a block there, Z_FINISH the stream. */
    bool Add(const uint8_t *data, size_t begin, size_t end, int flush)
    {
        const size_t room = size_t(deflateBound(&m_z, uLong(end - begin))) + 64;
        if (m_out.size() - size_t(m_z.total_out) < room)
            m_out.resize(size_t(m_z.total_out) + room);
        for (size_t at = begin;;) {
            const uInt feed = uInt(std::min<size_t>(end - at, kMaxFeed));
            m_z.next_in = const_cast<Bytef *>(data + at);
            m_z.avail_in = feed;
            const bool last = at + feed == end;
            const int rc = Drain(last ? flush : Z_NO_FLUSH);
            if (rc < 0)
                return false;
            at += feed - m_z.avail_in;
            if (last && m_z.avail_in == 0 && (flush != Z_FINISH || rc == Z_STREAM_END))
                return true;
        }
    }

    /* After Z_BLOCK: the bits written, those held for the next byte included. */
    bool EndBit(size_t &bit)
    {
        unsigned pending = 0;
        int held = 0;
        if (deflatePending(&m_z, &pending, &held) != Z_OK || pending != 0)
            return false;
        bit = size_t(m_z.total_out) * 8 + size_t(held);
        return true;
    }

    /* After Z_BLOCK: the bytes, the one of the held bits last; the stream cannot take more. */
    bool TakeWithHeldBits(std::vector<uint8_t> &bytes)
    {
        size_t end = 0;
        if (!EndBit(end))
            return false;
        const size_t whole = size_t(m_z.total_out);
        // Ending the stream writes the held bits as the low bits of its next byte.
        if (end % 8 != 0 && (!Add(nullptr, 0, 0, Z_FINISH) || size_t(m_z.total_out) == whole))
            return false;
        m_out.resize(whole + (end % 8 != 0 ? 1 : 0));
        bytes.swap(m_out);
        return true;
    }

    /* After Z_FINISH: the bytes. */
    void Take(std::vector<uint8_t> &bytes)
    {
        m_out.resize(size_t(m_z.total_out));
        bytes.swap(m_out);
    }

private:
    /* deflate() called until it has taken its input and written all it can. */
    int Drain(int flush)
    {
        for (;;) {
            if (m_out.size() - size_t(m_z.total_out) < 64)
                m_out.resize(m_out.size() * 2 + 64);
            m_z.next_out = m_out.data() + m_z.total_out;
            m_z.avail_out = uInt(std::min<size_t>(m_out.size() - size_t(m_z.total_out), kMaxFeed));
            const int rc = deflate(&m_z, flush);
            if (rc == Z_STREAM_END || ((rc == Z_OK || rc == Z_BUF_ERROR) && m_z.avail_out != 0))
                return rc == Z_BUF_ERROR ? Z_OK : rc;
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                return rc;
        }
    }

    z_stream m_z{};
    bool m_open = false;
    std::vector<uint8_t> m_out;
};

/* The bits of the last byte of a raw deflate stream of one block or a few that follow the end of its
 * last block, found by inflating it block by block (with `before`, the byte before its data, as
 * the dictionary when there is one). */
bool UnusedEndBits(const std::vector<uint8_t> &stream, const uint8_t *before, int &unused)
{
    if (stream.empty() || stream.size() > kMaxFeed)
        return false;
    z_stream z{};
    if (inflateInit2(&z, -kWindowBits) != Z_OK)
        return false;
    bool ended = false;
    if (before == nullptr || inflateSetDictionary(&z, before, 1) == Z_OK) {
        std::vector<uint8_t> sink(size_t(1) << 16);
        z.next_in = const_cast<Bytef *>(stream.data());
        z.avail_in = uInt(stream.size());
        constexpr int kAfterLastBlock = 64 + 128; // in the last block, just after its end code
        for (;;) {
            z.next_out = sink.data();
            z.avail_out = uInt(sink.size());
            if (inflate(&z, Z_BLOCK) != Z_OK)
                break;
            if ((z.data_type & kAfterLastBlock) == kAfterLastBlock) {
                ended = z.avail_in == 0;
                unused = z.data_type & 7;
                break;
            }
        }
    }
    inflateEnd(&z);
    return ended;
}

/* Compressed blocks joined bit after bit into whole bytes. */
class BitJoiner
{
public:
    explicit BitJoiner(std::vector<uint8_t> &out) : m_out(out) {}

    /* The bits [begin, end) of `bytes`, the first in the low bit of the first byte. */
    void AppendBits(const uint8_t *bytes, size_t begin, size_t end)
    {
        if (begin % 8 != 0 && begin < end) {
            const int count = int(std::min<size_t>(8 - begin % 8, end - begin));
            Put(unsigned(bytes[begin / 8]) >> (begin % 8), count);
            begin += size_t(count);
        }
        const size_t whole = (end - std::min(begin, end)) / 8;
        AppendBytes(bytes + begin / 8, whole);
        begin += whole * 8;
        if (begin < end)
            Put(bytes[begin / 8], int(end - begin));
    }

    /* Zero bits up to the next whole byte. */
    void PadToByte()
    {
        if (m_count > 0)
            Put(0, 8 - m_count);
    }

    void AppendBytes(const uint8_t *bytes, size_t size)
    {
        const size_t at = m_out.size();
        m_out.resize(at + size);
        uint8_t *to = m_out.data() + at;
        if (m_count == 0) {
            std::memcpy(to, bytes, size);
            return;
        }
        for (size_t i = 0; i < size; ++i) {
            to[i] = uint8_t(m_held | (unsigned(bytes[i]) << m_count));
            m_held = unsigned(bytes[i]) >> (8 - m_count);
        }
    }

private:
    /* The low `count` (at most 8) bits of `bits`. */
    void Put(unsigned bits, int count)
    {
        m_held |= (bits & ((1u << count) - 1)) << m_count;
        m_count += count;
        if (m_count >= 8) {
            m_out.push_back(uint8_t(m_held));
            m_held >>= 8;
            m_count -= 8;
        }
    }

    std::vector<uint8_t> &m_out;
    unsigned m_held = 0;
    int m_count = 0;
};

/* Bit `bit` of `bytes`. */
unsigned Bit(const std::vector<uint8_t> &bytes, size_t bit)
{
    return (unsigned(bytes[bit / 8]) >> (bit % 8)) & 1u;
}

void AppendBigEndian(std::vector<uint8_t> &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void AppendChunk(std::vector<uchar> &png, const char *type, const uint8_t *data, size_t size)
{
    AppendBigEndian(png, uint32_t(size));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    if (size > 0)
        png.insert(png.end(), data, data + size);
    AppendBigEndian(png, uint32_t(crc32(0, png.data() + typeAt, uInt(size + 4))));
}

uLong Adler(const uint8_t *data, size_t begin, size_t end)
{
    uLong adler = adler32(0, nullptr, 0);
    for (size_t at = begin; at < end;) {
        const uInt feed = uInt(std::min<size_t>(end - at, kMaxFeed));
        adler = adler32(adler, data + at, feed);
        at += feed;
    }
    return adler;
}

} // namespace

/* Whole blocks of the stream, compressed apart: the bytes of their bits and the bits of the last
 * byte they fill in part. The last piece holds the stream's last block. */
struct ParallelPngEncoder::Piece {
    size_t begin = 0;
    size_t end = 0;
    bool last = false;
    std::vector<size_t> blockEnds;  // in the data, before `end`
    std::vector<uint8_t> bits;      // of the piece's own stream
    std::vector<size_t> blockStarts; // in `bits`, with the end of the last block after them
    uLong adler = 0;
    bool ok = false;
};

ParallelPngEncoder::ParallelPngEncoder() = default;
ParallelPngEncoder::~ParallelPngEncoder() = default;

bool ParallelPngEncoder::Start(const cv::Mat &image, int parts)
{
    const bool accepted = image.type() == CV_8UC3 && image.dims == 2 && !image.empty() && image.cols <= kMaxPngSide
                          && image.rows <= kMaxPngSide
                          && (1 + 3 * size_t(image.cols)) * size_t(image.rows) >= kMinRowBytes;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_parts = std::max(1, parts);
        m_accepted = accepted && Allocate(image);
        m_started = true;
    }
    m_changed.notify_all();
    return m_accepted;
}

/* The image's buffers; false when there is no memory for them. Called with the mutex held. */
bool ParallelPngEncoder::Allocate(const cv::Mat &image)
{
    try {
        m_bytes = (1 + 3 * size_t(image.cols)) * size_t(image.rows);
        m_filtered.reset(new uint8_t[m_bytes]);
        m_symbols.assign(size_t(m_parts), 0);
        m_blockEnds.assign(size_t(m_parts), std::vector<size_t>());
        m_image = image;
        return true;
    } catch (const std::bad_alloc &) {
        m_filtered.reset();
        return false;
    }
}

bool ParallelPngEncoder::Run(int stage, int part)
{
    if (stage < 0 || stage >= kStages || part < 0)
        return false;
    WaitFor(stage);
    if (!m_accepted || part >= m_parts)
        return false;
    // A part that fails still counts as done, so that no part after it waits for ever; Finish
    // then fails.
    bool failed = false;
    try {
        RunPart(stage, part);
    } catch (...) {
        failed = true;
    }
    bool ended = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = m_failed || failed;
        ended = ++m_done[stage] == m_parts && stage == kStages - 1;
    }
    m_changed.notify_all();
    return ended;
}

void ParallelPngEncoder::RunPart(int stage, int part)
{
    switch (stage) {
    case 0:
        Filter(part);
        break;
    case 1:
        CountTokens(part);
        break;
    case 2:
        FindBlockEnds(part);
        break;
    default:
        Compress(part);
        break;
    }
}

/* Until Start, and every part of the stages before `stage`. */
void ParallelPngEncoder::WaitFor(int stage)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_started && (!m_accepted || stage == 0 || m_done[stage - 1] == m_parts); });
    if (!m_accepted || stage != kStages - 1 || m_formed)
        return;
    m_formed = true;
    try {
        FormPieces();
    } catch (const std::bad_alloc &) {
        m_pieces.clear();
        m_failed = true;
    }
}

void ParallelPngEncoder::Filter(int part)
{
    const int rows = m_image.rows;
    FilterRows(m_image, m_filtered.get(), cv::Range(int(int64_t(rows) * part / m_parts),
                                                    int(int64_t(rows) * (part + 1) / m_parts)));
}

/* Where the segment of a part starts: at a token start, whatever came before. */
size_t ParallelPngEncoder::SegmentStart(int part) const
{
    return part >= m_parts ? m_bytes : TokenStartFrom(m_filtered.get(), m_bytes, m_bytes / size_t(m_parts) * size_t(part));
}

void ParallelPngEncoder::CountTokens(int part)
{
    const uint8_t *data = m_filtered.get();
    size_t symbols = 0;
    for (size_t pos = SegmentStart(part), end = SegmentStart(part + 1); pos < end; ++symbols)
        pos += TokenLength(data, m_bytes, pos);
    m_symbols[size_t(part)] = symbols;
}

/* The positions where zlib ends a block within the segment (the stream's end is not one): the
 * tokens are walked again from the number of the segment's first one. */
void ParallelPngEncoder::FindBlockEnds(int part)
{
    const uint8_t *data = m_filtered.get();
    size_t symbol = 0;
    for (int before = 0; before < part; ++before)
        symbol += m_symbols[size_t(before)];
    std::vector<size_t> &ends = m_blockEnds[size_t(part)];
    for (size_t pos = SegmentStart(part), end = SegmentStart(part + 1); pos < end;) {
        pos += TokenLength(data, m_bytes, pos);
        if (++symbol % kBlockSymbols == 0 && pos < m_bytes)
            ends.push_back(pos);
    }
}

/* Runs of whole blocks about equal in bytes, one a part at most, the stream's last block in a
 * piece of its own. Called with the mutex held. */
void ParallelPngEncoder::FormPieces()
{
    std::vector<size_t> ends;
    for (const std::vector<size_t> &segment : m_blockEnds)
        ends.insert(ends.end(), segment.begin(), segment.end());
    const size_t share = std::max<size_t>(1, m_bytes / size_t(m_parts));
    const size_t most = size_t(m_parts) - 1; // pieces before the last
    size_t begin = 0;
    for (const size_t end : ends) {
        if (end - begin >= share && m_pieces.size() + 1 < most) {
            AddPiece(ends, begin, end, false);
            begin = end;
        }
    }
    if (!ends.empty() && begin < ends.back() && m_pieces.size() < most) {
        AddPiece(ends, begin, ends.back(), false);
        begin = ends.back();
    }
    AddPiece(ends, begin, m_bytes, true);
}

void ParallelPngEncoder::AddPiece(const std::vector<size_t> &ends, size_t begin, size_t end, bool last)
{
    Piece piece;
    piece.begin = begin;
    piece.end = end;
    piece.last = last;
    piece.blockEnds.assign(std::upper_bound(ends.begin(), ends.end(), begin),
                           std::lower_bound(ends.begin(), ends.end(), end));
    m_pieces.push_back(std::move(piece));
}

/* The piece's blocks compressed one by one, so that where each starts in its stream is known. */
void ParallelPngEncoder::Compress(int part)
{
    if (size_t(part) >= m_pieces.size())
        return;
    Piece &piece = m_pieces[size_t(part)];
    const uint8_t *data = m_filtered.get();
    piece.adler = Adler(data, piece.begin, piece.end);
    BlockStream stream;
    if (!stream.Open(data, piece.begin))
        return;
    piece.blockStarts.push_back(0);
    size_t at = piece.begin;
    for (const size_t end : piece.blockEnds) {
        size_t bit = 0;
        if (!stream.Add(data, at, end, Z_BLOCK) || !stream.EndBit(bit))
            return;
        piece.blockStarts.push_back(bit);
        at = end;
    }
    size_t end = 0;
    if (!piece.last) {
        if (!stream.Add(data, at, piece.end, Z_BLOCK) || !stream.EndBit(end) || !stream.TakeWithHeldBits(piece.bits))
            return;
    } else {
        int unused = 0;
        if (!stream.Add(data, at, piece.end, Z_FINISH))
            return;
        stream.Take(piece.bits);
        if (!UnusedEndBits(piece.bits, piece.begin == 0 ? nullptr : data + piece.begin - 1, unused))
            return;
        end = piece.bits.size() * 8 - size_t(unused);
    }
    piece.blockStarts.push_back(end);
    piece.ok = true;
}

/* One block of a piece's stream, bits [begin, end), after those joined so far. A stored block is
 * byte-aligned after its three header bits, in the piece's stream as in the whole one: the padding
 * is the whole stream's, then its lengths and bytes follow as they are. */
bool JoinBlock(BitJoiner &joined, const std::vector<uint8_t> &bits, size_t begin, size_t end)
{
    constexpr size_t kHeaderBits = 3;
    if (end < begin + kHeaderBits || end > bits.size() * 8)
        return false;
    const unsigned type = Bit(bits, begin + 1) | Bit(bits, begin + 2) << 1;
    if (type != 0) {
        joined.AppendBits(bits.data(), begin, end);
        return true;
    }
    if (end % 8 != 0)
        return false;
    joined.AppendBits(bits.data(), begin, begin + kHeaderBits);
    joined.PadToByte();
    const size_t from = (begin + kHeaderBits + 7) / 8;
    joined.AppendBytes(bits.data() + from, end / 8 - from);
    return true;
}

/* The zlib stream of the pieces, then the PNG file around it. */
bool ParallelPngEncoder::Join(std::vector<uchar> &png) const
{
    std::vector<uint8_t> stream(kZlibHeader, kZlibHeader + 2);
    BitJoiner joined(stream);
    uLong adler = adler32(0, nullptr, 0);
    for (const Piece &piece : m_pieces) {
        if (!piece.ok)
            return false;
        for (size_t b = 0; b + 1 < piece.blockStarts.size(); ++b)
            if (!JoinBlock(joined, piece.bits, piece.blockStarts[b], piece.blockStarts[b + 1]))
                return false;
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.end - piece.begin));
    }
    joined.PadToByte();
    AppendBigEndian(stream, uint32_t(adler));

    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(header, uint32_t(m_image.cols));
    AppendBigEndian(header, uint32_t(m_image.rows));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    png.reserve(stream.size() + (stream.size() / kIdatBytes + 1) * 12 + 64);
    AppendChunk(png, "IHDR", header.data(), header.size());
    for (size_t at = 0; at < stream.size(); at += kIdatBytes)
        AppendChunk(png, "IDAT", stream.data() + at, std::min(kIdatBytes, stream.size() - at));
    AppendChunk(png, "IEND", nullptr, 0);
    return true;
}

bool ParallelPngEncoder::Finish(std::vector<uchar> &bytes)
{
    if (!m_accepted || m_failed || m_pieces.empty())
        return false;
    std::vector<uchar> png;
    bool joined = false;
    try {
        joined = Join(png);
    } catch (const std::bad_alloc &) {
        joined = false;
    }
    m_filtered.reset();
    m_pieces.clear();
    if (joined)
        bytes.swap(png);
    return joined;
}

const cv::Mat &ParallelPngEncoder::Image() const
{
    return m_image;
}

} // namespace camgeom
