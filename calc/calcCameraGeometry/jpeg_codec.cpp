#include "jpeg_codec.h"

#include "ycc_grey.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

namespace camgeom {

namespace {

// cv::imencode's default quality.
constexpr int kOpenCvJpegQuality = 95;
// cv::imdecode's default limit on the pixels of an image.
constexpr double kOpenCvMostPixels = double(1u << 30);
constexpr double kMostGreyPixels = 64.0 * 1024 * 1024;
constexpr int kStripRows = 16;

/* libjpeg's errors end the call at its setjmp; warnings are counted, nothing is printed. */
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

void CountWarning(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

void PrintNothing(j_common_ptr) {}

void Attach(JpegErrors &errors, j_common_ptr info)
{
    info->err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOnError;
    errors.manager.emit_message = CountWarning;
    errors.manager.output_message = PrintNothing;
}

/* OpenCV's limits on decoded sizes can be changed through its environment. */
bool OpenCvLimitsChanged()
{
    return std::getenv("OPENCV_IO_MAX_IMAGE_PIXELS") || std::getenv("OPENCV_IO_MAX_IMAGE_WIDTH")
           || std::getenv("OPENCV_IO_MAX_IMAGE_HEIGHT");
}

bool HasApp1(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1)
            return true;
    return false;
}

/* The header read and checked; false for a file these decoders leave to OpenCV or a decoder
 * error. Every later libjpeg call needs a setjmp of its own. */
bool ReadHeader(jpeg_decompress_struct &info, JpegErrors &errors, const std::vector<uchar> &bytes, double mostPixels)
{
    if (setjmp(errors.jump))
        return false;
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || OpenCvLimitsChanged())
        return false;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.err->num_warnings > 0)
        return false;
    return info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr && info.data_precision == 8 && !HasApp1(info)
           && double(info.image_width) * double(info.image_height) <= mostPixels;
}

/* The decoding started in BGR order or, with `planes` set, into libjpeg's decoded YCbCr planes. */
bool StartDecoding(jpeg_decompress_struct &info, JpegErrors &errors, bool planes)
{
    if (setjmp(errors.jump))
        return false;
    info.raw_data_out = planes ? TRUE : FALSE;
    info.out_color_space = planes ? JCS_YCbCr : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    return info.output_components == 3 && info.err->num_warnings == 0;
}

/* Whether the grey image is made from the decoded planes: 4:2:0 photographs at least 5 pixels
 * wide, where the vector path is at hand (without it, libjpeg's own colour rows are quicker). */
bool GreyFromPlanes(const jpeg_decompress_struct &info)
{
    const jpeg_component_info *c = info.comp_info;
    return c[0].h_samp_factor == 2 && c[0].v_samp_factor == 2 && c[1].h_samp_factor == 1 && c[1].v_samp_factor == 1
           && c[2].h_samp_factor == 1 && c[2].v_samp_factor == 1 && info.image_width >= 5
           && YccGreyPath() == tb_simd::Path::Avx2;
}

bool DecodeRows(jpeg_decompress_struct &info, JpegErrors &errors, cv::Mat &decoded, const std::atomic<bool> *stop)
{
    if (setjmp(errors.jump))
        return false;
    while (info.output_scanline < info.output_height) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return false;
        JSAMPROW row = decoded.ptr<uchar>(static_cast<int>(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1 || info.err->num_warnings != 0)
            return false;
    }
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

/* The rows decoded into `strip` and converted into grey. */
bool DecodeGreyRows(jpeg_decompress_struct &info, JpegErrors &errors, cv::Mat &strip, cv::Mat &grey)
{
    if (setjmp(errors.jump))
        return false;
    JSAMPROW rows[kStripRows];
    while (info.output_scanline < info.output_height) {
        const int first = static_cast<int>(info.output_scanline);
        const int wanted = std::min(kStripRows, static_cast<int>(info.output_height) - first);
        for (int r = 0; r < wanted; ++r)
            rows[r] = strip.ptr<uchar>(r);
        const int read = static_cast<int>(jpeg_read_scanlines(&info, rows, JDIMENSION(wanted)));
        if (read <= 0 || info.err->num_warnings != 0)
            return false;
        cv::Mat greyRows = grey.rowRange(first, first + read);
        cv::cvtColor(strip.rowRange(0, read), greyRows, cv::COLOR_BGR2GRAY);
    }
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

/* The rows of the decoded planes a grey image is made from: two groups of 16 luma and 8 chroma
 * rows, so that the rows the next group's first grey rows take stay whole beside it. */
class PlaneRows
{
public:
    static constexpr int kGroupLuma = 2 * DCTSIZE;
    static constexpr int kGroupChroma = DCTSIZE;

    explicit PlaneRows(const jpeg_decompress_struct &info)
        : m_lumaStride(size_t(info.comp_info[0].width_in_blocks) * DCTSIZE),
          m_chromaStride(size_t(info.comp_info[1].width_in_blocks) * DCTSIZE), m_luma(2 * kGroupLuma * m_lumaStride),
          m_cb(2 * kGroupChroma * m_chromaStride), m_cr(2 * kGroupChroma * m_chromaStride)
    {
    }

    uint8_t *Luma(int row) { return m_luma.data() + size_t(row % (2 * kGroupLuma)) * m_lumaStride; }
    uint8_t *Cb(int row) { return m_cb.data() + size_t(row % (2 * kGroupChroma)) * m_chromaStride; }
    uint8_t *Cr(int row) { return m_cr.data() + size_t(row % (2 * kGroupChroma)) * m_chromaStride; }

private:
    size_t m_lumaStride;
    size_t m_chromaStride;
    std::vector<uint8_t> m_luma;
    std::vector<uint8_t> m_cb;
    std::vector<uint8_t> m_cr;
};

/* The two grey rows of chroma row `i` (one at the image's foot when its height is odd): libjpeg's
 * upsampling takes the nearest chroma rows, the edge rows standing in beyond the image. */
void GreyOfChromaRow(PlaneRows &rows, int i, int chromaRows, int width, int height, cv::Mat &grey)
{
    for (int r = 2 * i; r < std::min(2 * i + 2, height); ++r) {
        const int far = r % 2 == 0 ? std::max(i - 1, 0) : std::min(i + 1, chromaRows - 1);
        YccGreyRow(rows.Luma(r), ChromaRows{rows.Cb(i), rows.Cb(far), rows.Cr(i), rows.Cr(far)}, width,
                   grey.ptr<uint8_t>(r));
    }
}

/* The grey rows made from the decoded planes of a 4:2:0 photograph a group of rows at a time,
 * each chroma row's as soon as the chroma row below it is decoded. */
bool DecodeGreyPlanes(jpeg_decompress_struct &info, JpegErrors &errors, PlaneRows &rows, cv::Mat &grey)
{
    if (setjmp(errors.jump))
        return false;
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    const int chromaRows = static_cast<int>(info.comp_info[1].downsampled_height);
    JSAMPROW luma[PlaneRows::kGroupLuma];
    JSAMPROW cb[PlaneRows::kGroupChroma];
    JSAMPROW cr[PlaneRows::kGroupChroma];
    JSAMPARRAY planes[3] = {luma, cb, cr};
    int next = 0; // the next chroma row made into grey
    for (int group = 0; info.output_scanline < info.output_height; ++group) {
        for (int r = 0; r < PlaneRows::kGroupLuma; ++r)
            luma[r] = rows.Luma(PlaneRows::kGroupLuma * group + r);
        for (int i = 0; i < PlaneRows::kGroupChroma; ++i) {
            cb[i] = rows.Cb(PlaneRows::kGroupChroma * group + i);
            cr[i] = rows.Cr(PlaneRows::kGroupChroma * group + i);
        }
        if (jpeg_read_raw_data(&info, planes, PlaneRows::kGroupLuma) != PlaneRows::kGroupLuma
            || info.err->num_warnings != 0)
            return false;
        const int decoded = std::min(PlaneRows::kGroupChroma * (group + 1), chromaRows);
        for (const int ready = decoded == chromaRows ? chromaRows : decoded - 1; next < ready; ++next)
            GreyOfChromaRow(rows, next, chromaRows, width, height, grey);
    }
    if (next != chromaRows)
        return false;
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

/* A decoding from start to end: `rows` takes the started decoder and gives whether it decoded
 * every row into what it made; `planes` says from the header whether it takes the decoded planes. */
template <typename Rows>
bool Decode(const std::vector<uchar> &bytes, double mostPixels, Rows rows,
            bool (*planes)(const jpeg_decompress_struct &) = nullptr)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    Attach(errors, reinterpret_cast<j_common_ptr>(&info));
    jpeg_create_decompress(&info);
    bool done = false;
    try {
        done = ReadHeader(info, errors, bytes, mostPixels)
               && StartDecoding(info, errors, planes != nullptr && planes(info)) && rows(info, errors);
    } catch (const cv::Exception &) {
        done = false;
    }
    jpeg_destroy_decompress(&info);
    return done;
}

/* The encoder's output, in a buffer that grows as it fills and is freed with it whatever becomes of
 * the encoding (libjpeg's own memory destination leaves its grown buffer to its caller only when the
 * encoding ends). */
class EncodedBytes
{
public:
    EncodedBytes() = default;
    EncodedBytes(const EncodedBytes &) = delete;
    EncodedBytes &operator=(const EncodedBytes &) = delete;
    ~EncodedBytes() { std::free(m_data); }

    void AttachTo(jpeg_compress_struct &info)
    {
        m_manager.init_destination = Start;
        m_manager.empty_output_buffer = Grow;
        m_manager.term_destination = End;
        info.dest = &m_manager;
    }

    /* The bytes of the ended encoding. */
    void CopyTo(std::vector<uchar> &bytes) const { bytes.assign(m_data, m_data + m_size); }

private:
    static constexpr size_t kFirstBytes = 64 * 1024;

    static EncodedBytes &Of(j_compress_ptr info) { return *reinterpret_cast<EncodedBytes *>(info->dest); }

    static void Start(j_compress_ptr info)
    {
        EncodedBytes &out = Of(info);
        out.Resize(info, kFirstBytes);
        out.m_manager.next_output_byte = out.m_data;
        out.m_manager.free_in_buffer = out.m_capacity;
    }

    static boolean Grow(j_compress_ptr info)
    {
        EncodedBytes &out = Of(info);
        const size_t used = out.m_capacity;
        out.Resize(info, 2 * used);
        out.m_manager.next_output_byte = out.m_data + used;
        out.m_manager.free_in_buffer = out.m_capacity - used;
        return TRUE;
    }

    static void End(j_compress_ptr info)
    {
        EncodedBytes &out = Of(info);
        out.m_size = out.m_capacity - out.m_manager.free_in_buffer;
    }

    void Resize(j_compress_ptr info, size_t capacity)
    {
        void *data = std::realloc(m_data, capacity);
        if (data == nullptr)
            ERREXIT(info, JERR_OUT_OF_MEMORY);
        m_data = static_cast<unsigned char *>(data);
        m_capacity = capacity;
    }

    jpeg_destination_mgr m_manager{}; // first, so that the encoder's destination is this object
    unsigned char *m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

/* The encoding started as cv::imencode(".jpg") starts it, into `out`. */
bool StartEncoding(jpeg_compress_struct &info, JpegErrors &errors, cv::Size size, EncodedBytes &out)
{
    if (setjmp(errors.jump))
        return false;
    out.AttachTo(info);
    info.image_width = static_cast<JDIMENSION>(size.width);
    info.image_height = static_cast<JDIMENSION>(size.height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kOpenCvJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    return true;
}

bool EncodeRows(jpeg_compress_struct &info, JpegErrors &errors, const cv::Mat &image, EncodedBytes &out)
{
    if (!StartEncoding(info, errors, image.size(), out))
        return false;
    if (setjmp(errors.jump))
        return false;
    for (int y = 0; y < image.rows; ++y) {
        JSAMPROW row = const_cast<uchar *>(image.ptr<uchar>(y));
        if (jpeg_write_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_compress(&info);
    return info.err->num_warnings == 0;
}

/* rows[0, count) pointed at the image's rows from `first` on. */
void PointAtRows(cv::Mat &image, int first, int count, JSAMPROW *rows)
{
    for (int r = 0; r < count; ++r)
        rows[r] = image.ptr<uchar>(first + r);
}

/* rows[0, count) written to the encoder. */
bool WriteRows(jpeg_compress_struct &out, JSAMPROW *rows, int count)
{
    for (int written = 0; written < count;) {
        const int now = static_cast<int>(jpeg_write_scanlines(&out, rows + written, JDIMENSION(count - written)));
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

} // namespace

bool DecodeJpegBgr(const std::vector<uchar> &bytes, cv::Mat &image, const std::atomic<bool> *stop)
{
    cv::Mat decoded;
    decoded.allocator = image.allocator;
    const bool done = Decode(bytes, kOpenCvMostPixels, [&](jpeg_decompress_struct &info, JpegErrors &errors) {
        decoded.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC3);
        return DecodeRows(info, errors, decoded, stop);
    });
    if (done)
        image = decoded;
    return done;
}

bool DecodeJpegGrey(const std::vector<uchar> &bytes, cv::Mat &grey)
{
    cv::Mat decoded;
    decoded.allocator = grey.allocator;
    const bool done = Decode(bytes, kMostGreyPixels, [&](jpeg_decompress_struct &info, JpegErrors &errors) {
        decoded.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC1);
        if (info.raw_data_out) {
            PlaneRows rows(info);
            return DecodeGreyPlanes(info, errors, rows, decoded);
        }
        cv::Mat strip(kStripRows, static_cast<int>(info.output_width), CV_8UC3);
        return DecodeGreyRows(info, errors, strip, decoded);
    }, GreyFromPlanes);
    if (done)
        grey = decoded;
    return done;
}

bool DecodesGreyInRows(const JpegFrame &frame)
{
    return !frame.size.empty() && frame.precision == 8 && frame.components == 3 && !frame.app1
           && double(frame.size.width) * double(frame.size.height) <= kMostGreyPixels;
}

bool EncodeJpegBgr(const cv::Mat &image, std::vector<uchar> &bytes)
{
    if (image.type() != CV_8UC3 || image.dims != 2 || image.empty())
        return false;
    jpeg_compress_struct info;
    JpegErrors errors;
    Attach(errors, reinterpret_cast<j_common_ptr>(&info));
    jpeg_create_compress(&info);
    EncodedBytes out;
    const bool done = EncodeRows(info, errors, image, out);
    jpeg_destroy_compress(&info);
    if (done)
        out.CopyTo(bytes);
    return done;
}

struct StagedJpegRedraw::State {
    std::vector<uchar> bytes;
    jpeg_decompress_struct in;
    JpegErrors inErrors;
    jpeg_compress_struct out;
    JpegErrors outErrors;
    EncodedBytes encodedBytes;
    CanvasMaker canvasMaker;
    cv::Mat canvasHolder;
    cv::Mat canvas;
    cv::Mat strip;
    cv::Size size;
    int encoded = 0; // rows [0, encoded) are written to the encoder, rows [encoded, Decoded()) are in the canvas
    bool ok = false;

    State(std::vector<uchar> photograph, CanvasMaker maker)
        : bytes(std::move(photograph)), canvasMaker(std::move(maker))
    {
        Attach(inErrors, reinterpret_cast<j_common_ptr>(&in));
        jpeg_create_decompress(&in);
        Attach(outErrors, reinterpret_cast<j_common_ptr>(&out));
        jpeg_create_compress(&out);
        if (!ReadHeader(in, inErrors, bytes, kOpenCvMostPixels) || !StartDecoding(in, inErrors, false))
            return;
        size = cv::Size(static_cast<int>(in.output_width), static_cast<int>(in.output_height));
        try {
            strip.create(kStripRows, size.width, CV_8UC3);
        } catch (const cv::Exception &) {
            return;
        }
        ok = StartEncoding(out, outErrors, size, encodedBytes);
    }

    ~State()
    {
        jpeg_destroy_decompress(&in);
        jpeg_destroy_compress(&out);
    }

    int Decoded() const { return static_cast<int>(in.output_scanline); }

    /* The canvas made, its own rows from the first row not encoded on; false when it cannot be. */
    bool MakeCanvas()
    {
        if (!canvas.empty())
            return true;
        try {
            canvas = canvasMaker ? canvasMaker(size, encoded, canvasHolder) : cv::Mat(size, CV_8UC3);
        } catch (const cv::Exception &) {
            return false;
        }
        if (canvas.size() == size && canvas.type() == CV_8UC3)
            return true;
        canvas.release();
        return false;
    }

    /* The rows above `top` decoded and encoded a strip at a time while none is in the canvas, then
     * the rows up to `bottom` decoded into the canvas, until `stop` is set. */
    bool AdvanceRows(int top, int bottom, const std::atomic<bool> *stop)
    {
        if (setjmp(inErrors.jump))
            return false;
        if (setjmp(outErrors.jump))
            return false;
        JSAMPROW rows[kStripRows];
        while (Decoded() < size.height) {
            if (stop != nullptr && stop->load(std::memory_order_relaxed))
                return true;
            const int first = Decoded();
            const bool streamed = first < top && encoded == first;
            if (!streamed && first >= bottom)
                return true;
            const int wanted = std::min(kStripRows, (streamed ? top : bottom) - first);
            if (!streamed && !MakeCanvas())
                return false;
            PointAtRows(streamed ? strip : canvas, streamed ? 0 : first, wanted, rows);
            const int read = static_cast<int>(jpeg_read_scanlines(&in, rows, JDIMENSION(wanted)));
            if (read <= 0 || in.err->num_warnings != 0)
                return false;
            if (streamed && !EncodeRows(rows, read))
                return false;
        }
        return true;
    }

    /* rows[0, count), the next rows to encode, written to the encoder. */
    bool EncodeRows(JSAMPROW *rows, int count)
    {
        if (!WriteRows(out, rows, count))
            return false;
        encoded += count;
        return true;
    }

    /* The canvas's rows written to the encoder. */
    bool EncodeCanvasRows()
    {
        if (setjmp(outErrors.jump))
            return false;
        JSAMPROW rows[kStripRows];
        for (const int end = Decoded(); encoded < end;) {
            const int count = std::min(kStripRows, end - encoded);
            PointAtRows(canvas, encoded, count, rows);
            if (!EncodeRows(rows, count))
                return false;
        }
        return true;
    }

    /* The decoding and encoding ended, every row done. */
    bool End()
    {
        if (setjmp(inErrors.jump))
            return false;
        if (setjmp(outErrors.jump))
            return false;
        jpeg_finish_decompress(&in);
        jpeg_finish_compress(&out);
        return in.err->num_warnings == 0 && out.err->num_warnings == 0;
    }
};

StagedJpegRedraw::StagedJpegRedraw(std::vector<uchar> bytes, CanvasMaker canvasMaker)
    : m_state(std::make_unique<State>(std::move(bytes), std::move(canvasMaker)))
{
}

StagedJpegRedraw::~StagedJpegRedraw() = default;

bool StagedJpegRedraw::Advance(int top, int bottom, const std::atomic<bool> *stop)
{
    State &s = *m_state;
    top = std::clamp(top, 0, s.size.height);
    s.ok = s.ok && s.AdvanceRows(top, std::clamp(bottom, top, s.size.height), stop);
    return s.ok;
}

bool StagedJpegRedraw::CanDraw(int top) const
{
    return m_state->ok && m_state->encoded <= std::max(top, 0);
}

bool StagedJpegRedraw::Finish(int top, int bottom, const std::function<void(cv::Mat &)> &draw,
                              std::vector<uchar> &encoded)
{
    State &s = *m_state;
    top = std::clamp(top, 0, s.size.height);
    bottom = std::clamp(bottom, top, s.size.height);
    if (!CanDraw(top) || !Advance(top, bottom))
        return false;
    try {
        if (bottom > top)
            draw(s.canvas);
    } catch (const cv::Exception &) {
        s.ok = false;
        return false;
    }
    const bool done = s.EncodeCanvasRows() && s.AdvanceRows(s.size.height, s.size.height, nullptr) && s.End();
    s.ok = false; // ended either way
    if (done)
        s.encodedBytes.CopyTo(encoded);
    return done;
}

const cv::Mat &StagedJpegRedraw::Canvas() const
{
    return m_state->canvas;
}

} // namespace camgeom
