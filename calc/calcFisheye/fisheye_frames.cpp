// Frame descriptions to and from the picture buffers, and the marks of a found circle.

#include "fisheye_calib.h"

#include "circle_check.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Compared with the truncated distance from the circle, so the ring covers distances less than 3
// pixels either way: at radius 100, 97.5 is on it and 97.0 is not.
constexpr int kRingHalfWidth = 2;
constexpr double kDotRadius = 9.0;

// The constants below fill this in the order y, u, v, while semi-planar frames store V before U;
// Locate handles the swap.
struct Yuv {
    uint8_t y, u, v;
};

constexpr Yuv kRing{145, 54, 34};
constexpr Yuv kCircleCentre{82, 124, 240};
constexpr Yuv kFrameCentre{30, 255, 107};

/* Where a pixel's chroma bytes lie. In semi-planar frames the file's interleaved V,U rows fill the
 * first chroma plane and continue in the second. */
class ChromaLayout
{
public:
    // Borrows the frame's plane pointers without checking them, so the caller must rule out null
    // planes before it uses Locate.
    explicit ChromaLayout(const fisheye_video_frame_ex &f)
        : m_format(f.enPixelFormat), m_width(f.u32Width), m_height(f.u32Height), m_u(static_cast<uint8_t *>(f.pVirAddr[1])),
          m_v(static_cast<uint8_t *>(f.pVirAddr[2])), m_strideU(f.u32Stride[1]), m_strideV(f.u32Stride[2])
    {
    }

    // Other formats are accepted too, but are copied and marked in luma alone.
    bool HasChroma() const
    {
        return m_format == PIXEL_FORMAT_YUV_PLANAR_420 || m_format == PIXEL_FORMAT_YUV_SEMIPLANAR_420;
    }

    /* The bytes of U and V for the pixel at column c, row r. */
    void Locate(uint32_t r, uint32_t c, uint8_t *&u, uint8_t *&v) const
    {
        // One U and one V byte serve a 2 x 2 block: row 5, column 7 uses row 2, column 3 of each
        // plane.
        if (m_format == PIXEL_FORMAT_YUV_PLANAR_420) {
            u = m_u + static_cast<size_t>(r / 2) * m_strideU + c / 2;
            v = m_v + static_cast<size_t>(r / 2) * m_strideV + c / 2;
            return;
        }
        // A row of V,U pairs is the width rounded up to even, and clearing the low bit of c finds
        // the pair's first byte. With width 7, row 3 and column 5 give 1 * 8 + 4 = 12, so V is
        // byte 12 and U byte 13.
        const size_t rowBytes = 2 * static_cast<size_t>(HalfUp(m_width));
        const size_t offset = static_cast<size_t>(r / 2) * rowBytes + (c & ~1u);
        v = Byte(offset);
        u = Byte(offset + 1);
    }

    /* Whether the planes' strides hold the layout. */
    bool Fits() const
    {
        if (!HasChroma())
            return true;
        if (m_format == PIXEL_FORMAT_YUV_PLANAR_420)
            return m_strideU >= HalfUp(m_width) && m_strideV >= HalfUp(m_width);
        // Exact equality, unlike the planar case: Locate counts packed rows across both planes, so
        // padding at a row's end would put the bytes in the wrong place.
        return m_strideU == HalfUp(m_width) && m_strideV == HalfUp(m_width);
    }

private:
    // Half of v rounded up, written so that it cannot wrap as (v + 1) / 2 would at the largest
    // value.
    static uint32_t HalfUp(uint32_t v) { return v / 2 + (v & 1u); }

    uint8_t *Byte(size_t offset) const
    {
        // The size of the first chroma plane; offsets from there on continue in the second. At
        // width 7 and height 4 it is 4 * 2 = 8 bytes, so offset 12 is byte 4 of the second plane.
        const size_t plane = static_cast<size_t>(m_strideU) * HalfUp(m_height);
        return offset < plane ? m_u + offset : m_v + (offset - plane);
    }

    int32_t m_format;
    uint32_t m_width;
    uint32_t m_height;
    uint8_t *m_u;
    uint8_t *m_v;
    uint32_t m_strideU;
    uint32_t m_strideV;
};

// Signed 64-bit parameters let callers pass unsigned pixel positions: a pixel left of or above the
// centre gives a negative difference and not a wrapped one.
double Distance(int64_t x, int64_t y, int64_t cx, int64_t cy)
{
    const int64_t dx = x - cx;
    const int64_t dy = y - cy;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

// Strides are left out because each frame is addressed through its own.
bool SameShape(const fisheye_video_frame_ex &a, const fisheye_video_frame_ex &b)
{
    return a.enPixelFormat == b.enPixelFormat && a.u32Width == b.u32Width && a.u32Height == b.u32Height;
}

} // namespace

// Copies src to dst pixel by pixel and paints the ring and both centre dots on the way. All checks
// come before the first write, so a return of -1 leaves dst untouched.
extern "C" int fisheye_mark_result(fisheye_video_frame_ex *src, fisheye_video_frame_ex *dst,
                                   fisheye_calibrate_result *result)
{
    if (src == nullptr || dst == nullptr)
        return -1;
    // All three planes are required, even for a format whose chroma is not used.
    for (const fisheye_video_frame_ex *f : {src, dst}) {
        if (f->pVirAddr[0] == nullptr || f->pVirAddr[1] == nullptr || f->pVirAddr[2] == nullptr || result == nullptr) {
            printf("src or dst point is null !!!\n");
            return -1;
        }
    }
    const ChromaLayout srcChroma(*src);
    const ChromaLayout dstChroma(*dst);
    if (!SameShape(*src, *dst)) {
        printf("fisheye_mark_result: src and dst differ in enPixelFormat, u32Width or u32Height\n");
        return -1;
    }
    if (src->u32Stride[0] < src->u32Width || dst->u32Stride[0] < dst->u32Width || !srcChroma.Fits()
        || !dstChroma.Fits()) {
        printf("fisheye_mark_result: the u32Stride of a plane (%u, %u, %u) is too short for u32Width %u\n",
               src->u32Stride[0], src->u32Stride[1], src->u32Stride[2], src->u32Width);
        return -1;
    }

    const uint32_t w = dst->u32Width;
    const uint32_t h = dst->u32Height;
    // The search can report a centre or radius that does not belong to a frame, and callers may
    // pass a result of their own, so it is checked here as well.
    if (!fisheye::CircleOfFrame(result->Radius_X, result->Radius_Y, result->Radius, w, h)) {
        printf("fisheye_mark_result: a circle of Radius %d around Radius_X %d, Radius_Y %d is none of the frame of "
               "u32Width %u x u32Height %u\n", result->Radius, result->Radius_X, result->Radius_Y, w, h);
        return -1;
    }
    const uint8_t *srcLuma = static_cast<const uint8_t *>(src->pVirAddr[0]);
    uint8_t *dstLuma = static_cast<uint8_t *>(dst->pVirAddr[0]);
    for (uint32_t l = 0; l < h; ++l) {
        for (uint32_t i = 0; i < w; ++i) {
            Yuv p{srcLuma[static_cast<size_t>(l) * src->u32Stride[0] + i], 0, 0};
            uint8_t *su = nullptr, *sv = nullptr, *du = nullptr, *dv = nullptr;
            // Four pixels share each chroma pair and each writes it, so the last one, on the odd
            // row and column, decides the colour. Along a mark's edge the chroma can therefore
            // differ from the luma by a pixel.
            if (srcChroma.HasChroma()) {
                srcChroma.Locate(l, i, su, sv);
                dstChroma.Locate(l, i, du, dv);
                p.u = *su;
                p.v = *sv;
            }
            const double dist = Distance(i, l, result->Radius_X, result->Radius_Y);
            if (std::fabs(std::trunc(dist - result->Radius)) <= kRingHalfWidth)
                p = kRing;
            // Later marks win: the dots cover the ring, and the circle's dot covers the frame's
            // where they overlap. When both centres coincide just the circle's dot shows.
            if (dist <= kDotRadius)
                p = kCircleCentre;
            else if (Distance(i, l, w / 2, h / 2) <= kDotRadius)
                p = kFrameCentre;
            dstLuma[static_cast<size_t>(l) * dst->u32Stride[0] + i] = p.y;
            // Still null when the format has no chroma, as Locate was not called.
            if (du != nullptr) {
                *du = p.u;
                *dv = p.v;
            }
        }
    }
    return 0;
}

namespace {

// The same limit fisheye_calibration puts on width and height; the two should stay in step.
constexpr uint32_t kLargestSide = 16384;

/* Whether a frame of width x height can be described; false after its message. */
bool DescribableSize(const char *caller, uint32_t width, uint32_t height)
{
    // Zero is refused as well as 16385. The caller's name serves the message alone.
    if (width >= 1 && width <= kLargestSide && height >= 1 && height <= kLargestSide)
        return true;
    printf("%s: a frame of u32Width %u, u32Height %u (1..%u each) cannot be described\n", caller, width, height,
           kLargestSide);
    return false;
}

} // namespace

// Describes the picture without copying its samples: both structures point to the same planes, so
// ex is valid until the picture is freed. On -1 ex is not written.
int convert_frame(algVIDEO_FRAME_S *frame, fisheye_video_frame_ex *ex)
{
    if (frame == nullptr || ex == nullptr || !DescribableSize("convert_frame", frame->u32Width, frame->u32Height))
        return -1;
    ex->enPixelFormat = static_cast<int32_t>(frame->enPixelFormat);
    ex->u32Width = frame->u32Width;
    ex->u32Height = frame->u32Height;
    // Set to 8 whatever the picture's own bit width says, because the luma is handled as bytes.
    ex->s32BitWidth = 8;
    ex->s32Reserved0 = static_cast<int32_t>(frame->u32Reserved0);
    for (int i = 0; i < 3; ++i) {
        ex->au64Reserved1[i] = frame->au32Reserved1[i];
        ex->pVirAddr[i] = frame->pVirAddr[i];
        ex->u32Stride[i] = frame->u32Stride[i];
    }
    ex->u16OffsetTop = frame->u16OffsetTop;
    ex->u16OffsetBottom = frame->u16OffsetBottom;
    ex->u16OffsetLeft = frame->u16OffsetLeft;
    ex->u16OffsetRight = frame->u16OffsetRight;
    // The picture's trailing words: one 64-bit word, then two 32-bit words.
    ex->u64Reserved2 = frame->au64Reserved3[0];
    // Copied as bytes, so one 64-bit word fills the two 32-bit ones, and convert_frame_ex restores
    // it unchanged.
    memcpy(ex->au32Reserved3, &frame->au64Reserved3[1], sizeof(ex->au32Reserved3));
    ex->s32Reserved4 = 0;
    return 0;
}

// The reverse of convert_frame. The size is checked on ex, the side being read. func calls it
// after marking, so that the picture it writes out matches the marked description.
int convert_frame_ex(algVIDEO_FRAME_S *frame, fisheye_video_frame_ex *ex)
{
    if (frame == nullptr || ex == nullptr || !DescribableSize("convert_frame_ex", ex->u32Width, ex->u32Height))
        return -1;
    frame->enPixelFormat = static_cast<uint32_t>(ex->enPixelFormat);
    frame->u32Width = ex->u32Width;
    frame->u32Height = ex->u32Height;
    frame->u32BitWidth = 8;
    frame->u32Reserved0 = static_cast<uint32_t>(ex->s32Reserved0);
    for (int i = 0; i < 3; ++i) {
        // Keeps the low 32 bits. Values that convert_frame widened come back unchanged; larger
        // ones set by someone else would be cut.
        frame->au32Reserved1[i] = static_cast<uint32_t>(ex->au64Reserved1[i]);
        frame->pVirAddr[i] = ex->pVirAddr[i];
        frame->u32Stride[i] = ex->u32Stride[i];
    }
    frame->u16OffsetTop = ex->u16OffsetTop;
    frame->u16OffsetBottom = ex->u16OffsetBottom;
    frame->u16OffsetLeft = ex->u16OffsetLeft;
    frame->u16OffsetRight = ex->u16OffsetRight;
    frame->au64Reserved3[0] = ex->u64Reserved2;
    memcpy(&frame->au64Reserved3[1], ex->au32Reserved3, sizeof(ex->au32Reserved3));
    return 0;
}

// Copies field by field, so the two structures need not share a layout. func calls it after the
// output file is committed, so a failed run leaves the previous result in place.
int convert_result(fisheye_calibrate_result *from, Result *to)
{
    if (from == nullptr || to == nullptr)
        return -1;
    to->OffsetV = from->OffsetV;
    to->OffsetH = from->OffsetH;
    to->Radius_X = from->Radius_X;
    to->Radius_Y = from->Radius_Y;
    to->Radius = from->Radius;
    return 0;
}
