#pragma once

// PNG encoding of the calibration's coverage image in parts that run on any threads. The bytes are
// those cv::imencode(".png") gives with its default parameters (libpng's SUB filter on every row,
// zlib's run-length strategy at level 1 with its default memory, IDAT chunks of 8192 bytes): zlib
// ends its blocks at fixed symbol counts, so the blocks are found first, compressed apart and
// joined bit for bit.

#include <opencv2/core.hpp>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace camgeom {

/* One image's encoding in stages of parts: Start, then every part of every stage (a part waits
 * for the stages before its own, so the parts must be taken in stage order), then Finish. */
class ParallelPngEncoder
{
public:
    static constexpr int kStages = 4;
    // Parts a stage for each thread that runs them, so that threads ending early take more.
    static constexpr int kPartsPerThread = 4;

    ParallelPngEncoder();
    ~ParallelPngEncoder();
    ParallelPngEncoder(const ParallelPngEncoder &) = delete;
    ParallelPngEncoder &operator=(const ParallelPngEncoder &) = delete;

    /* The image taken (it must stay unchanged until Finish), in `parts` parts a stage; false for
     * anything but an 8-bit BGR image whose rows hold at least kMinRowBytes, at most libpng's
     * million pixels a side (libpng may shrink zlib's window below that size, and OpenCV refuses
     * beyond it), or when there is no memory for its rows, and then every Run returns at once. */
    bool Start(const cv::Mat &image, int parts);
    /* Part `part` of stage `stage` run, after waiting for Start and the stages before; true for the
     * call that ended the last part of the last stage. A part that fails counts as done. */
    bool Run(int stage, int part);
    /* The PNG file, after every part; false, with `bytes` as it was, when Start refused the image,
     * a part failed or zlib did. */
    bool Finish(std::vector<uchar> &bytes);
    /* The image Start took, kept until the encoder ends (for OpenCV to encode when Finish fails). */
    const cv::Mat &Image() const;

    static constexpr size_t kMinRowBytes = size_t(1) << 16;

    struct Piece;

private:
    bool Allocate(const cv::Mat &image);
    void RunPart(int stage, int part);
    void Filter(int part);
    void CountTokens(int part);
    void FindBlockEnds(int part);
    void Compress(int part);
    void FormPieces();
    void AddPiece(const std::vector<size_t> &ends, size_t begin, size_t end, bool last);
    bool Join(std::vector<uchar> &png) const;
    void WaitFor(int stage);
    size_t SegmentStart(int part) const;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_accepted = false;
    bool m_formed = false; // the pieces
    bool m_failed = false; // a part
    int m_parts = 0;
    int m_done[kStages] = {};
    cv::Mat m_image;
    size_t m_bytes = 0; // of the filtered rows
    std::unique_ptr<uint8_t[]> m_filtered;
    std::vector<size_t> m_symbols;                // tokens of each segment
    std::vector<std::vector<size_t>> m_blockEnds; // of each segment
    std::vector<Piece> m_pieces;
};

} // namespace camgeom
