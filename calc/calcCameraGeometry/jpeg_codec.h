#pragma once

// JPEG decoding and encoding straight between libjpeg and OpenCV's BGR pixel order, for the
// calibration's photographs and debug images. The pixels and bytes are those cv::imdecode
// (IMREAD_COLOR, and its grey through cv::cvtColor) and cv::imencode(".jpg") give, without OpenCV's
// conversion of every row between RGB and BGR one byte at a time. Each returns false and leaves
// its output as it was for anything it does not cover (an APP1 block, which may carry an EXIF
// turn; grey or CMYK data; precisions other than 8 bits; damaged data; OpenCV's size limits set
// through its environment), so that the caller takes OpenCV's own path.

#include "jpeg_frame.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace camgeom {

/* A three-component 8-bit JPEG decoded into `image` (created with its allocator); false too when
 * `stop` is set before the last row is decoded. */
bool DecodeJpegBgr(const std::vector<uchar> &bytes, cv::Mat &image, const std::atomic<bool> *stop = nullptr);

/* The grey image cv::cvtColor(..., COLOR_BGR2GRAY) gives of the image DecodeJpegBgr gives,
 * decoded a few rows at a time so that the colour image is never whole (a 4:2:0 photograph's
 * straight from its decoded planes where the vector path is at hand), into `grey` (created with
 * its allocator); false as DecodeJpegBgr is, and for more than 64 megapixels. */
bool DecodeJpegGrey(const std::vector<uchar> &bytes, cv::Mat &grey);

/* Whether DecodeJpegGrey takes photographs of that frame (it may still refuse a damaged one). */
bool DecodesGreyInRows(const JpegFrame &frame);

/* An 8-bit BGR image encoded as cv::imencode(".jpg") encodes it with its default parameters. */
bool EncodeJpegBgr(const cv::Mat &image, std::vector<uchar> &bytes);

/* The bytes EncodeJpegBgr gives of the image DecodeJpegBgr gives of a JPEG once something drew on
 * its rows [top, bottom) alone, made a strip of rows at a time: the rows above are decoded and
 * encoded at once, the drawn rows are decoded into a canvas of the photograph's size (its other
 * rows left unset) and encoded once drawn on, and the rows below follow. The rows may be decoded
 * ahead of knowing which are drawn on (Advance), so long as none of those is encoded by then. */
class StagedJpegRedraw
{
public:
    /* The canvas: a BGR image of the photograph's size whose rows from the first one given on are
     * its own, kept valid by `holder`. */
    using CanvasMaker = std::function<cv::Mat(cv::Size size, int firstRow, cv::Mat &holder)>;

    /* The decoding of `bytes` and the encoding started; the canvas, once a row is decoded into it,
     * made by `canvasMaker` (a plain image without one). */
    StagedJpegRedraw(std::vector<uchar> bytes, CanvasMaker canvasMaker);
    ~StagedJpegRedraw();
    StagedJpegRedraw(const StagedJpegRedraw &) = delete;
    StagedJpegRedraw &operator=(const StagedJpegRedraw &) = delete;

    /* The rows above `top` decoded and encoded, then the rows up to `bottom` decoded into the canvas,
     * until `stop` is set; false when the decoder or encoder refuses the photograph (which then
     * cannot be finished). */
    bool Advance(int top, int bottom, const std::atomic<bool> *stop = nullptr);
    /* Whether drawing on the rows from `top` down can still be finished: none of them is encoded. */
    bool CanDraw(int top) const;
    /* The rows [top, bottom) decoded into the canvas, `draw` called with it (when there are any),
     * and the whole image encoded into `encoded`; false, with `encoded` as it was, when the decoder
     * or encoder refuses the photograph or the rows cannot be drawn any more (CanDraw). */
    bool Finish(int top, int bottom, const std::function<void(cv::Mat &)> &draw, std::vector<uchar> &encoded);
    /* The canvas: the photograph's size, its decoded rows set; empty until a row is decoded into it. */
    const cv::Mat &Canvas() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace camgeom
