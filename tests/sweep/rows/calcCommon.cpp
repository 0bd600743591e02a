// Rows of calcCommon: picture buffers, frame files, bitmaps and the parameter-file parser. The
// functions refuse with -1 (0xFFFFFFFF for sizes, null for addresses) and print the failed
// condition, which names the field.
#include "sweep.h"

#include "alg_lib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Words given to field() for the frame parameters. The library's refusals print the failed
// condition, so the list holds pieces of the names such a condition can contain. Rows about one
// particular field add its full name through With rather than lengthening this list for every row.
const std::vector<std::string> kFrameWords = {"Width", "Height", "Stride", "ChromW", "Rows", "Size", "Format",
                                              "BitWidth", "ByteDep", "ByteCnt", "Offset", "pVirAddr", "Plane"};

// Takes the base list by value, so the shared constants stay as they are and the caller gets a
// longer copy. The added words follow the base ones and duplicates are kept: the 13 frame words
// with u32Width and u32Height give 15.
std::vector<std::string> With(std::vector<std::string> words, const std::vector<std::string> &more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The fields of a frame record made by ALG_LIB_InitYuvMemEx (or another of the allocators) that the
// row does not set itself: the allocator's statement of the planes it allocated.
constexpr const char *kMadeFrame = "set by the allocator for the frame of the row's size, format and sample width: "
                                   "its statement of the planes, strides and margins it allocated, whose own rows "
                                   "sweep what it takes";

// Accounts for the record fields the row does not sweep, in three groups with three reasons: set
// by the allocator, reserved, not read. Width, height and pixel format are left out on purpose,
// because the frame rows sweep them. ReadRow, whose frame is fixed, has to add u32Width and
// enPixelFormat itself.
void MadeFrameFields(sweep::Row &row)
{
    row.unsweptFields({"u32BitWidth", "pVirAddr", "u32Stride", "u16OffsetTop", "u16OffsetBottom", "u16OffsetLeft",
                       "u16OffsetRight"},
                      kMadeFrame);
    row.unsweptFields({"u32Reserved0", "au32Reserved1", "au8Reserved2", "au64Reserved3"}, sweep::kFieldReserved);
    row.unsweptFields({"s32ShiftMode"}, sweep::kFieldNotRead);
}

// Both ends are included, so Codes(3, 5) gives 3, 4, 5. A lowest above the highest gives an empty
// list, which AddFormat and AddBitmapParams would read as "every code" and not as "no code".
std::vector<long long> Codes(long long lowest, long long highest)
{
    std::vector<long long> codes;
    for (long long code = lowest; code <= highest; ++code)
        codes.push_back(code);
    return codes;
}

// The formats with chroma planes, those whose chroma samples are counted, and the 4:4:4 ones.
const std::vector<long long> kChromaFormats = Codes(PIXEL_FORMAT_YUV_A422, PIXEL_FORMAT_YUV_FULL_444_B);
// MostChromaRows has a formula for exactly these four formats and lets every other one have the
// full 16384 rows. A format added here needs its own count of chroma samples there.
const std::vector<long long> kCountedChromaFormats = {PIXEL_FORMAT_YUV_PLANAR_420, PIXEL_FORMAT_YUV_SEMIPLANAR_420,
                                                      PIXEL_FORMAT_YUV_FULL_444_A, PIXEL_FORMAT_YUV_FULL_444_B};
// The formats of the two bitmap dump rows. They are listed one by one because they do not form a
// single run of codes, which Codes would need.
const std::vector<long long> kFullChromaFormats = {PIXEL_FORMAT_YUV_A444, PIXEL_FORMAT_YUV_PLANAR_444,
                                                   PIXEL_FORMAT_YUV_SEMIPLANAR_444, PIXEL_FORMAT_YUV_FULL_444_A,
                                                   PIXEL_FORMAT_YUV_FULL_444_B};

// The format of a frame; formats: the codes the entry takes (empty: every code).
void AddFormat(sweep::Row &row, long long format, const std::vector<long long> &formats)
{
    // The upper end given to upTo is the highest format code even when the entry takes a short
    // list, so the codes an entry does not take are still stated as formats of the library. The
    // accepted ones are set just below.
    sweep::Param &param = row.whole("format", sweep::Kind::Choice, format).upTo(PIXEL_FORMAT_YUV_SEMIPLANAR_400)
                              .field(With(kFrameWords, {"enPixelFormat"}));
    // An empty list means every format, including those of luma alone. Rows whose entry needs
    // chroma planes therefore have to pass a list such as kChromaFormats; leaving the argument out
    // widens the row.
    if (formats.empty())
        param.codes(PIXEL_FORMAT_YUV_A422, PIXEL_FORMAT_YUV_SEMIPLANAR_400);
    else
        param.codes(formats);
}

// The parameter must keep the name "size": FrameExtent looks for it, and several rows read it
// directly with a.extent("size"). The default picture is 16 x 8, small enough for cheap calls and
// with both sides even for the subsampled formats.
void AddFrameParams(sweep::Row &row, long long format = PIXEL_FORMAT_YUV_PLANAR_420, const std::vector<long long> &formats = {})
{
    row.size("size", 16, 8).field(With(kFrameWords, {"u32Width", "u32Height"})).domain(1, 16384);
    AddFormat(row, format, formats);
}

// A frame whose width and height have domains of their own (an entry that bounds one side).
void AddFrameSides(sweep::Row &row, long long format, const std::vector<long long> &formats, long long widthLow,
                   long long widthHigh, long long heightLow = 1)
{
    // These two names are what FrameExtent falls back to when a row has no "size". A row uses
    // either this function or AddFrameParams: with both, FrameExtent would take the size and the
    // swept width and height would have no effect.
    row.whole("width", sweep::Kind::Whole, 16).field(With(kFrameWords, {"u32Width"})).domain(double(widthLow), double(widthHigh));
    row.whole("height", sweep::Kind::Whole, 8).field(With(kFrameWords, {"u32Height"})).domain(double(heightLow), 16384);
    AddFormat(row, format, formats);
}

// The row's parameter of the name (added before).
sweep::Param &Named(sweep::Row &row, const std::string &name)
{
    // The name must already be in row.params, since a search without a match would dereference the
    // end iterator. The result is a reference, so a domain or bound set through it changes the
    // row's own parameter. Callers use it after the helper that adds the parameter, as the rows of
    // ALG_LIB_GetAddr and ALG_LIB_SemiToPlan do.
    return *std::find_if(row.params.begin(), row.params.end(), [&name](const sweep::Param &p) { return p.name == name; });
}

// The frame's size: the row's size, or its width and height given apart.
sweep::Extent FrameExtent(const sweep::Args &a)
{
    // Searches by hand because not every row has a "size"; the rows built by AddFrameSides have
    // the two sides apart. Make can thus serve both kinds of row without being told which one it
    // has.
    for (const auto &value : a.values)
        if (value.first == "size")
            return value.second.extent;
    return {a.whole("width"), a.whole("height")};
}

// Owns one library frame. The record starts zeroed, so the allocator sees null planes, and the
// destructor frees only what was marked as made. Pass it by reference: a copy would carry the same
// plane addresses and the flag, and both destructors would free the same memory.
struct Frame {
    algVIDEO_FRAME_S f{};
    bool made = false;
    ~Frame()
    {
        if (made)
            ALG_LIB_FreeYuvMem(&f);
    }
};

// A frame of the row's size and format; false (with the frame untouched) when refused.
bool Make(Frame &frame, const sweep::Args &a, uint32_t bits = 8)
{
    const sweep::Extent size = FrameExtent(a);
    // The swept values are signed 64-bit and are cut to uint32_t here, so a width of -1 reaches
    // the library as 4294967295. The result of 0 is success and becomes the flag the destructor
    // reads. Without an argument for bits the samples have 8 bits; the rows that need 16 say so.
    frame.made = ALG_LIB_InitYuvMemEx(&frame.f, uint32_t(size.width), uint32_t(size.height), uint32_t(a.whole("format")), bits) == 0;
    return frame.made;
}

// Rows of an operation on a frame made from the row's size and format: a frame the library
// refuses to make is the refusal.
template <typename Operation>
void FrameCall(sweep::Row &row, Operation operation)
{
    // Needs a row that already has a format and either a size or a width and height, because Make
    // reads them at call time. FrameRow adds them first; ALG_LIB_SemiToPlan adds its own sides and
    // then comes here directly.
    MadeFrameFields(row);
    row.call = [operation](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        if (!Make(frame, a))
            return c.refused();
        // The record is registered after Make and before the operation, so its starting state is
        // the made frame and not the empty one. The rows that test an allocator register it before
        // the allocation instead.
        c.output(frame.f, "frame record");
        return operation(frame, a, c);
    };
}

// The usual form of a one-frame row: the default 4:2:0 planar format, the formats given, then the
// call. The operation is copied into the row's call, which runs after this function has returned,
// so an operation must not hold references to locals of the place that builds the row.
template <typename Operation>
void FrameRow(sweep::Row &row, Operation operation, const std::vector<long long> &formats = {})
{
    AddFrameParams(row, PIXEL_FORMAT_YUV_PLANAR_420, formats);
    FrameCall(row, operation);
}

// Applies to a frame whose allocation succeeded. The stride may exceed the width, by margins or
// padding, but never fall below it, or the rows of the plane would overlap. The limits of 1 to
// 16384 are those of the size parameter, so an accepted size outside its domain fails here too.
void CheckFrame(const algVIDEO_FRAME_S &f, sweep::Call &c)
{
    c.expect(f.pVirAddr[Y_INDEX] != nullptr && f.u32Stride[Y_INDEX] >= f.u32Width, "a luma plane of the width");
    c.within(f.u32Width, 1, 16384, "width");
    c.within(f.u32Height, 1, 16384, "height");
}

// A file that cannot be opened gives an empty string, the same as an empty file, so the rows that
// expect bytes fail in both cases. Binary mode keeps the count exact, which the size tests of the
// bitmap rows rely on.
std::string Content(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A repeatable pattern instead of noise: the bytes run 0, 13, 26 up to 247, and then 260 wraps to
// 4. As 13 is odd, all 256 byte values occur before the pattern repeats, so the file also has zero
// bytes and line ends that a text reader would trip over.
std::string FrameBytes(std::size_t bytes)
{
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i)
        text[i] = char((i * 13) & 0xFF);
    return text;
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_InitYuvMemEx")
{
    AddFrameParams(row);
    row.whole("bits", sweep::Kind::BitDepth, 10).field(kFrameWords).domain(1, 64);
    row.outputFields({"algVIDEO_FRAME_S"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        // Registered before Make, unlike in FrameCall, because here the allocator is the entry
        // under test and the record is its output.
        c.output(frame.f, "frame record");
        if (!Make(frame, a, uint32_t(a.whole("bits"))))
            return c.refused();
        CheckFrame(frame.f, c);
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_InitYuvMemMargin")
{
    AddFrameParams(row);
    // Margins on both sides of a picture of one sample stay within a stride of 16384; those of a
    // larger picture within what its sides leave.
    row.whole("margin", sweep::Kind::Whole, 4).width(16).field(kFrameWords).domain(0, 8191)
        .without({"2^16", "INT_MIN"}, "the margins are uint16_t: 2^16 and INT_MIN are the margin 0")
        .within({"size"}, "both margins and the larger side within 16384", [](const sweep::Args &a) {
            // The larger side decides, since both margins are added to it. For 16 x 8 the bound is
            // (16384 - 16) / 2 = 8184, and for a side of 16384 it is 0. A side outside 1 to 16384
            // leaves the margin its full 8191, so that such a call is judged by its size and the
            // formula never gives a negative bound.
            const sweep::Extent size = a.extent("size");
            const long long side = std::max(size.width, size.height);
            return sweep::Bounds{0, side >= 1 && side <= 16384 ? double((16384 - side) / 2) : 8191.0};
        });
    row.outputFields({"algVIDEO_FRAME_S"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        algVIDEO_FRAME_S f{};
        c.output(f, "frame record");
        const sweep::Extent size = a.extent("size");
        // The cut to 16 bits happens in the row, before the library sees the value: 65536 and
        // INT_MIN both arrive as 0, a valid margin, which is why those two forms are left out
        // above. The same margin is used on all four sides.
        const uint16_t m = uint16_t(a.whole("margin"));
        if (ALG_LIB_InitYuvMemMargin(&f, uint32_t(size.width), uint32_t(size.height), uint32_t(a.whole("format")), 8, m, m, m, m) != 0)
            return c.refused();
        CheckFrame(f, c);
        ALG_LIB_FreeYuvMem(&f);
        return c.accepted();
    };
}

namespace {

using FrameInit = int32_t (*)(algVIDEO_FRAME_S *, uint32_t, uint32_t, uint32_t);

// Shared by the allocators that take no bit count, the sample width being part of the entry
// itself. The function pointer is captured by value because the row's call outlives this function.
// The frame is freed by hand, as Frame's helper Make is tied to ALG_LIB_InitYuvMemEx.
void FrameInitRow(sweep::Row &row, FrameInit init)
{
    AddFrameParams(row);
    row.outputFields({"algVIDEO_FRAME_S"});
    row.call = [init](const sweep::Args &a, sweep::Call &c) {
        algVIDEO_FRAME_S f{};
        c.output(f, "frame record");
        const sweep::Extent size = a.extent("size");
        if (init(&f, uint32_t(size.width), uint32_t(size.height), uint32_t(a.whole("format"))) != 0)
            return c.refused();
        CheckFrame(f, c);
        ALG_LIB_FreeYuvMem(&f);
        return c.accepted();
    };
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_InitYuvMem") { FrameInitRow(row, ALG_LIB_InitYuvMem); }
SWEEP_ROW(calcCommon, "ALG_LIB_InitYuvMem16bit") { FrameInitRow(row, ALG_LIB_InitYuvMem16bit); }

SWEEP_ROW(calcCommon, "ALG_LIB_GetChromWH")
{
    // The row sweeps every format, so a chroma size of 0 has to be allowed for the ones of luma
    // alone. The upper limits hold for all: subsampling can shrink a chroma plane but not make it
    // larger than the luma.
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        uint32_t w = 0, h = 0;
        c.expect(ALG_LIB_GetChromWH(&frame.f, &w, &h) == 0, "chroma size of a made frame");
        c.within(w, 0, frame.f.u32Width, "chroma width");
        c.within(h, 0, frame.f.u32Height, "chroma height");
        return c.accepted();
    });
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetChromSize")
{
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        // 0xFFFFFFFF is how the size functions refuse. The frame has been made by the library
        // itself, so a refusal here is a failure of the row and not an outcome to report as
        // refused.
        c.expect(ALG_LIB_GetChromSize(&frame.f) != 0xFFFFFFFFu, "the chroma size of a made frame");
        return c.accepted();
    });
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetChromMemSize")
{
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        c.expect(ALG_LIB_GetChromMemSize(&frame.f) != 0xFFFFFFFFu, "the chroma memory of a made frame");
        return c.accepted();
    });
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetLumaMemSize")
{
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        const uint32_t size = ALG_LIB_GetLumaMemSize(&frame.f);
        // Compares bytes with samples, which works because FrameCall makes frames of 8 bits. The
        // 32-bit product cannot wrap for a made frame: the largest is 16384 x 16384 = 268435456.
        c.expect(size != 0xFFFFFFFFu && size >= frame.f.u32Width * frame.f.u32Height, "the luma memory holds the plane");
        return c.accepted();
    });
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetAddr")
{
    AddFrameParams(row);
    row.whole("plane", sweep::Kind::Choice, V_INDEX).upTo(A_INDEX).field({"Plane", "u32Plane"}).codes(Y_INDEX, A_INDEX);
    MadeFrameFields(row);
    // Ties the format to the plane. For U or V the highest format is the last one with chroma
    // planes; for the other planes it is the last format of all. The bounds rely on the luma-only
    // codes coming after PIXEL_FORMAT_YUV_FULL_444_B, so a new format must be placed in the
    // enumeration accordingly.
    Named(row, "format").within({"plane"}, "a format with chroma planes for the plane U or V", [](const sweep::Args &a) {
        const long long plane = a.whole("plane");
        return sweep::Bounds{PIXEL_FORMAT_YUV_A422, plane == U_INDEX || plane == V_INDEX ? double(PIXEL_FORMAT_YUV_FULL_444_B)
                                                                                         : double(PIXEL_FORMAT_YUV_SEMIPLANAR_400)};
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        if (!Make(frame, a))
            return c.refused();
        // Null is the refusal of this entry, as when a chroma plane is asked of a frame without
        // one. Once it is past, there is nothing left to compare the address with, so the
        // expectation below is met by reaching it.
        if (ALG_LIB_GetAddr(&frame.f, uint32_t(a.whole("plane"))) == nullptr)
            return c.refused();
        c.expect(true, "an address");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetYuvMem")
{
    AddFrameParams(row);
    row.whole("bits", sweep::Kind::BitDepth, 8).field(With(kFrameWords, {"u32BitWidth"})).domain(1, 64);
    // The rows of every plane step by the stride: at least the width (which holds a chroma row too).
    row.whole("stride", sweep::Kind::Whole, 16).field({"u32Stride", "Stride"}).domain(1, 16384)
        .within({"size"}, "at least the width", [](const sweep::Args &a) {
            return sweep::Bounds{double(a.extent("size").width), 16384};
        });
    row.unsweptFields({"u16OffsetTop", "u16OffsetBottom", "u16OffsetLeft", "u16OffsetRight"},
                      "0: the row's record has no margins (ALG_LIB_InitYuvMemMargin's row sweeps them into this allocation)");
    row.unsweptFields({"pVirAddr"}, "none: the record holds no planes yet (a record's own are freed first)");
    row.unsweptFields({"u32Reserved0", "au32Reserved1", "au8Reserved2", "au64Reserved3"}, sweep::kFieldReserved);
    row.unsweptFields({"s32ShiftMode"}, sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Zeroing the record matters: the entry frees planes the record already holds before it
        // allocates, so an uninitialised address here would be freed. The zeroes also give the
        // four margins their value of 0.
        algVIDEO_FRAME_S f{};
        const sweep::Extent size = a.extent("size");
        f.enPixelFormat = uint32_t(a.whole("format"));
        f.u32Width = uint32_t(size.width);
        f.u32Height = uint32_t(size.height);
        f.u32BitWidth = uint32_t(a.whole("bits"));
        // Every plane gets the same stride, the chroma ones included. It is a multiple of nothing
        // in particular: the row only requires that it holds the width, so 16 x 8 may be swept
        // with strides from 16 to 16384.
        std::fill(std::begin(f.u32Stride), std::end(f.u32Stride), uint32_t(a.whole("stride")));
        c.output(f, "frame record");
        if (ALG_LIB_GetYuvMem(&f) != 0)
            return c.refused();
        // A_INDEX is the address of the frame's whole block, from which the other rows fill and
        // watch all its planes, so it is the one to look at for the allocation.
        c.expect(f.pVirAddr[A_INDEX] != nullptr, "memory for the frame");
        ALG_LIB_FreeYuvMem(&f);
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_FreeYuvMem")
{
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        // The second call works on the record the first one left, whose block address is now null.
        // It has to succeed because code that frees twice, such as a destructor after an explicit
        // free, is allowed to do so.
        c.expect(ALG_LIB_FreeYuvMem(&frame.f) == 0 && frame.f.pVirAddr[A_INDEX] == nullptr, "freed");
        c.expect(ALG_LIB_FreeYuvMem(&frame.f) == 0, "a second free does nothing");
        // The row has freed the frame itself, so the destructor is told to leave it alone.
        frame.made = false;
        return c.accepted();
    });
}

namespace {

// A destination frame of its own size and the row's format: one of another shape, however many
// bytes it holds, scrambles the picture.
void AddDestinationSize(sweep::Row &row)
{
    row.size("destination size", 16, 8).field({"u32Width", "u32Height", "Size"}).domain(1, 16384);
    // Compares both sides and not the amount of memory: 16 x 8 and 8 x 16 each hold 128 luma
    // samples, yet copying one into the other would break the rows at the wrong places. The two
    // names must match the parameters added by this helper and by AddFrameParams.
    row.group("source and destination", {"size", "destination size"}, [](const sweep::Args &a) {
        return a.extent("size").width == a.extent("destination size").width &&
               a.extent("size").height == a.extent("destination size").height;
    });
}

// Make for the second frame. It reads its own size but the shared format, and uses 8 bits as Make
// does by default, so the two frames can differ in size alone.
bool MakeDestination(Frame &frame, const sweep::Args &a)
{
    const sweep::Extent size = a.extent("destination size");
    frame.made = ALG_LIB_InitYuvMemEx(&frame.f, uint32_t(size.width), uint32_t(size.height),
                                      uint32_t(a.whole("format")), 8) == 0;
    return frame.made;
}

} // namespace

// The copies take frames with chroma planes: a frame of luma alone is not copied.
SWEEP_ROW(calcCommon, "ALG_LIB_CopyYuvMem")
{
    AddFrameParams(row, PIXEL_FORMAT_YUV_PLANAR_420, kChromaFormats);
    AddDestinationSize(row);
    MadeFrameFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame frame, copy;
        // If the source is refused the destination is not attempted. Each frame keeps its own
        // flag, so leaving here frees whichever of them was made.
        if (!Make(frame, a) || !MakeDestination(copy, a))
            return c.refused();
        const uint32_t bytes = 2 * (ALG_LIB_GetLumaMemSize(&copy.f) + ALG_LIB_GetChromMemSize(&copy.f));
        c.output(copy.f.pVirAddr[A_INDEX], bytes, "the destination's samples");
        if (ALG_LIB_CopyYuvMem(&copy.f, &frame.f) != 0)
            return c.refused();
        // ALG_LIB_CompareYuv gives 1 for equal frames. Since the copy has returned success, any
        // other result means that samples were lost or put in the wrong place.
        c.expect(ALG_LIB_CompareYuv(&copy.f, &frame.f) == 1, "copied into a frame of the same shape");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_CopyYuvCompnet")
{
    AddFrameParams(row, PIXEL_FORMAT_YUV_PLANAR_420, kChromaFormats);
    // The default is a chroma plane, and the formats are limited to those with chroma, so that
    // each plane code names something the frames have. A_INDEX is included because the entry takes
    // it as well as the single planes.
    row.whole("plane", sweep::Kind::Choice, U_INDEX).upTo(A_INDEX).field({"Plane", "s32Plane"}).codes(Y_INDEX, A_INDEX);
    AddDestinationSize(row);
    MadeFrameFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame from, to;
        if (!Make(from, a) || !MakeDestination(to, a))
            return c.refused();
        const uint32_t bytes = 2 * (ALG_LIB_GetLumaMemSize(&to.f) + ALG_LIB_GetChromMemSize(&to.f));
        c.output(to.f.pVirAddr[A_INDEX], bytes, "the destination's samples");
        if (ALG_LIB_CopyYuvCompnet(&to.f, &from.f, int32_t(a.whole("plane"))) != 0)
            return c.refused();
        c.expect(true, "copied");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_CloneYuvMem")
{
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        Frame clone;
        // The clone's record starts empty and the entry allocates it, so the flag is set from the
        // entry's own result. Without it the clone's planes would not be released when the row
        // ends.
        clone.made = ALG_LIB_CloneYuvMem(&clone.f, &frame.f) == 0;
        if (!clone.made)
            return c.refused();
        c.expect(clone.f.u32Width == frame.f.u32Width && ALG_LIB_CompareYuv(&clone.f, &frame.f) == 1, "a clone of the frame");
        return c.accepted();
    }, kChromaFormats);
}

SWEEP_ROW(calcCommon, "ALG_LIB_CopyCompnet")
{
    // The domains are the row's buffers of 16 x 8 samples of up to 128 bytes, a sample's largest.
    const std::string noLength = "no length is passed with the buffers: lengths beyond them describe no buffer of the caller's";
    // The width goes to the entry as uint32_t, where -1 and INT_MIN would become lengths of
    // 4294967295 and 2147483648 samples, far past the row's buffers. The rows count goes as
    // int32_t, so its negative forms stay in the sweep and only the large ones are dropped.
    const std::vector<std::string> beyond = {"-1", "INT_MIN", "INT_MAX", "UINT_MAX"};
    std::vector<std::string> longer = beyond;
    longer.push_back("above high bound");
    row.whole("width", sweep::Kind::Count, 16).field({"Width", "Stride"}).domain(0, 16).without(longer, noLength);
    row.whole("rows", sweep::Kind::Count, 8).field({"Rows"}).domain(0, 8)
        .without({"INT_MAX", "UINT_MAX", "above high bound"}, noLength);
    // No form is dropped here, so the entry has to refuse a sample size above 128 before it
    // copies. The buffers hold 16 x 8 samples of 128 bytes, 16384 bytes in all.
    row.whole("bytes", sweep::Kind::Count, 2).field({"ByteDep"}).domain(1, 128);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long width = a.whole("width"), rows = a.whole("rows"), bytes = a.whole("bytes");
        // The buffers are the row's, with strides of the width.
        std::vector<uint8_t> src(16 * 8 * 128, 7), dst(16 * 8 * 128, 0xEE);
        c.output(dst.data(), dst.size(), "destination");
        const uint32_t stride = uint32_t(width);
        if (ALG_LIB_CopyCompnet(dst.data(), stride, src.data(), stride, uint32_t(width), int32_t(rows), uint32_t(bytes)) != 0)
            return c.refused();
        // The source is filled with 7 and the destination with 0xEE, so the first byte tells
        // whether anything was copied. A width or a row count that is not positive is a valid
        // empty copy and must leave 0xEE in place.
        c.expect(dst[0] == (width > 0 && rows > 0 && bytes > 0 ? 7 : 0xEE), "copied rows x width samples");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALIGN")
{
    row.whole("value", sweep::Kind::Whole, 1001).width(32)
        .anyValue("every 32-bit value has its aligned value or 1");
    row.whole("align", sweep::Kind::Whole, 16).width(32).field({"Align"})
        .anyValue("every alignment has its result, 1 for those of a zero low byte");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint32_t value = uint32_t(a.whole("value"));
        const int32_t align = int32_t(a.whole("align"));
        // With the defaults 1001 is rounded up to 1008, the next multiple of 16; with alignment 1
        // it stays 1001; with 256, whose low byte is zero, the result is 1. The order of the tests
        // below matters: an alignment of 0 is caught by the first branch, so the remainder in the
        // last one never divides by zero.
        const uint32_t aligned = ALIGN(value, align);
        // Values above 16932 and alignments of a zero low byte give 1; alignment 1 (the one in
        // use) keeps the value; larger ones round it up to their next multiple.
        if (value > 16932 || (align & 0xFF) == 0)
            c.expect(aligned == 1, "1 beyond the values it aligns");
        else if (align <= 1)
            c.expect(aligned == value, "the value itself");
        else
            c.expect(aligned >= value && aligned % uint32_t(align) == 0, "the next multiple of align");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetByteCnt")
{
    row.whole("bits", sweep::Kind::BitDepth, 12)
        .anyValue("every bit count has its byte count, 0xFFFFFFFF beyond what a sample can hold");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint32_t bytes = ALG_LIB_GetByteCnt(uint32_t(a.whole("bits")));
        c.within(bytes, 0, 0xFFFFFFFFu, "byte count");
        // The product is taken in 64 bits so that it cannot wrap and make a wrong count look large
        // enough. For 12 bits, 2 bytes pass because 16 >= 12, while 1 byte would fail.
        c.expect(bytes == 0xFFFFFFFFu || uint64_t(bytes) * 8 >= uint32_t(a.whole("bits")), "the bytes hold the bits");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_FOPEN")
{
    row.text("path", sweep::Kind::FilePath, "input.yuv")
        .without({"beyond the read bound"}, "opening reads nothing: the bound is the reader's");
    row.text("mode", sweep::Kind::Text, "rb").field({"mode", "Mode"})
        .names({"r", "rb", "r+", "rb+", "r+b", "w", "wb", "w+", "wb+", "w+b", "a", "ab", "a+", "ab+", "a+b"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Written anew for every call, because a call with a "w" mode empties the file and the
        // read modes need it to exist. The temporary stream is destroyed at the end of the
        // statement, so the text is on disk before the entry opens it.
        std::ofstream("input.yuv") << "data";
        // Neither null nor a real stream, so the row can tell an output that was left alone from
        // one that was set to null.
        FILE *file = reinterpret_cast<FILE *>(0x1);
        c.output(file, "stream");
        if (ALG_LIB_FOPEN(&file, a.text("path").c_str(), a.text("mode").c_str()) != 0 || file == nullptr) {
            // Puts back the starting value before the refusal is reported. The null that the entry
            // stores on failure is part of its contract and should not count as a written output.
            if (file == nullptr)
                file = reinterpret_cast<FILE *>(0x1); // the documented null on failure
            return c.refused();
        }
        std::fclose(file);
        c.expect(true, "opened");
        return c.accepted();
    };
}

namespace {

// Rows of the sample converters: count samples from srcBits to dstBits in the row's buffers.
constexpr long long kRowSamples = 16384;
using Converter = int32_t (*)(void *, const void *, uint32_t, uint32_t, uint32_t, int32_t);

// The source bits lie within the sample bytes the converter reads (srcLow to srcHigh bits).
void ConverterRow(sweep::Row &row, Converter convert, long long srcBits, long long srcLow = 1, long long srcHigh = 64,
                  bool takesShiftMode = true)
{
    // The domains cover whole samples of 1 to 64 bits. For the destination that is fixed; the
    // source range comes from the caller, since each byte form of the converter reads one sample
    // size only.
    row.whole("dst bits", sweep::Kind::BitDepth, 10).field({"Bits", "DstBits", "ByteDep"}).domain(1, 64);
    row.whole("src bits", sweep::Kind::BitDepth, srcBits).field({"Bits", "SrcBits", "ByteDep"}).domain(srcLow, srcHigh);
    // No length comes with the buffers: a count is one row of samples at most, and the row's
    // buffers hold that many.
    row.whole("count", sweep::Kind::Count, 64).field({"Count"}).domain(0, kRowSamples).allocation(kRowSamples);
    // Rows whose entry has no shift mode skip the parameter, and the call below then keeps its
    // mode of 1. Only -1 and 1 are modes. UINT_MAX would become -1 in the int32_t and so be
    // accepted, which is why that form is left out.
    if (takesShiftMode)
        row.whole("shift mode", sweep::Kind::Choice, 1).upTo(1).field({"ShiftMode"}).codes({-1, 1})
            .without({"UINT_MAX"}, "the shift mode is an int32_t: UINT_MAX is the mode -1");
    // The samples may be converted where they lie.
    row.group("source and destination", {"dst bits", "src bits"}, [](const sweep::Args &) { return true; }).sameBuffer();
    row.call = [convert](const sweep::Args &a, sweep::Call &c) {
        // Buffers of one row of samples of up to 8 bytes each, against guard pages.
        const uint32_t count = uint32_t(a.whole("count"));
        const uint32_t dstBits = uint32_t(a.whole("dst bits")), srcBits = uint32_t(a.whole("src bits"));
        int32_t mode = 1;
        // Searches the values because ALG_LIB_ConvertByte's row has no "shift mode" to look up by
        // name.
        for (const auto &value : a.values)
            if (value.first == "shift mode")
                mode = int32_t(value.second.whole);
        const std::size_t bytes = std::size_t(kRowSamples) * 8;
        // Each buffer holds 16384 x 8 = 131072 bytes, enough for the largest count at the widest
        // sample. The guard pages make an access past them fail at once and not go unseen.
        sweep::GuardedBuffer src(bytes), dst(bytes, 0xEE), apart(bytes, 0xEE);
        // Multiplying the index by 7 makes neighbouring bytes differ, so a converter that takes a
        // byte from the wrong place gives another result.
        for (std::size_t i = 0; i < src.size(); ++i)
            src.data()[i] = uint8_t(i * 7);
        // For the in-place case the same conversion is first made into a separate buffer, as the
        // reference. This has to come before the second call, while the source is still as it was
        // filled.
        const int32_t apartResult = a.sameBuffer ? convert(apart.data(), src.data(), dstBits, srcBits, count, mode) : 0;
        // In place, the destination is also the source, so it has to hold the samples before the
        // call. It is filled before c.output so that the samples, and not the 0xEE filling, are
        // its starting content.
        if (a.sameBuffer)
            std::memcpy(dst.data(), src.data(), bytes);
        c.output(dst.data(), dst.size(), "destination");
        if (convert(dst.data(), a.sameBuffer ? dst.data() : src.data(), dstBits, srcBits, count, mode) != 0)
            return c.refused();
        // Only the converted bytes are compared: behind them the in-place buffer still has source
        // samples while the reference has 0xEE. With the defaults that is 64 samples of 2 bytes,
        // 128 bytes. The cap of 8 keeps the 0xFFFFFFFF of a refused byte count from turning into a
        // length past the buffers.
        const std::size_t written = std::size_t(count) * std::min<uint32_t>(ALG_LIB_GetByteCnt(dstBits), 8);
        c.expect(!a.sameBuffer || (apartResult == 0 && std::equal(dst.data(), dst.data() + written, apart.data())),
                 "converted in place as into another buffer");
        return c.accepted();
    };
}

} // namespace

// The general entry takes 1 to 64 source bits. Each of the next four takes just the depths that
// need its sample size: up to 8 bits in one byte, 9 to 16 in two, 17 to 32 in four and 33 to 64 in
// eight. A depth outside its range would have the converter read samples of another size than the
// row describes.
SWEEP_ROW(calcCommon, "ALG_LIB_ConvertByteEx") { ConverterRow(row, ALG_LIB_ConvertByteEx, 12); }
SWEEP_ROW(calcCommon, "ALG_LIB_ConvertByteEx_Src1Byte") { ConverterRow(row, ALG_LIB_ConvertByteEx_Src1Byte, 8, 1, 8); }
SWEEP_ROW(calcCommon, "ALG_LIB_ConvertByteEx_Src2Byte") { ConverterRow(row, ALG_LIB_ConvertByteEx_Src2Byte, 12, 9, 16); }
SWEEP_ROW(calcCommon, "ALG_LIB_ConvertByteEx_Src4Byte") { ConverterRow(row, ALG_LIB_ConvertByteEx_Src4Byte, 20, 17, 32); }
SWEEP_ROW(calcCommon, "ALG_LIB_ConvertByteEx_Src8Byte") { ConverterRow(row, ALG_LIB_ConvertByteEx_Src8Byte, 40, 33, 64); }
SWEEP_ROW(calcCommon, "ALG_LIB_ConvertByte")
{
    // Drops the shift mode to fit the five-argument entry into the common signature, and the last
    // argument keeps the parameter out of the row. The lambda must capture nothing, or it would no
    // longer convert to the function pointer ConverterRow takes.
    ConverterRow(row, [](void *d, const void *s, uint32_t db, uint32_t sb, uint32_t n, int32_t) {
        return ALG_LIB_ConvertByte(d, s, db, sb, n);
    }, 12, 1, 64, false);
}

namespace {

// A frame and a second one of the same shape, for the operations on two frames.
template <typename Operation>
void TwoFrameRow(sweep::Row &row, Operation operation)
{
    // The second frame is made from the same arguments as the first, so the two always agree in
    // size, format and sample width. The operations get both by reference and do not free them.
    FrameRow(row, [operation](Frame &frame, const sweep::Args &a, sweep::Call &c) {
        Frame other;
        if (!Make(other, a))
            return c.refused();
        // The result is not read. The row sweeps the luma-only formats too, and those are not
        // copied, so equality cannot be promised for every call. That is why the compare rows
        // below accept a range of results and do not ask for 1.
        ALG_LIB_CopyYuvMem(&other.f, &frame.f); // the same samples in both
        return operation(frame, other, c);
    });
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_CompareY")
{
    TwoFrameRow(row, [](Frame &x, Frame &y, sweep::Call &c) {
        // Every frame has a luma plane, so -1 is not accepted here, as it is for the U and V
        // planes.
        c.expect(ALG_LIB_CompareY(&x.f, &y.f) >= 0, "a frame and its copy compared");
        return c.accepted();
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_CompareU")
{
    TwoFrameRow(row, [](Frame &x, Frame &y, sweep::Call &c) {
        const int32_t r = ALG_LIB_CompareU(&x.f, &y.f);
        // -1 is the answer for a format without a U plane and counts as a valid result. Values
        // below it have no meaning and fail the row.
        c.expect(r >= -1, "compared, or no U plane to compare");
        return c.accepted();
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_CompareV")
{
    TwoFrameRow(row, [](Frame &x, Frame &y, sweep::Call &c) {
        const int32_t r = ALG_LIB_CompareV(&x.f, &y.f);
        c.expect(r >= -1, "compared, or no V plane to compare");
        return c.accepted();
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_CompareYuv")
{
    TwoFrameRow(row, [](Frame &x, Frame &y, sweep::Call &c) {
        const int32_t r = ALG_LIB_CompareYuv(&x.f, &y.f);
        // Covers all planes in one call, so it accepts -1 for formats without chroma just as the
        // rows for single planes do.
        c.expect(r >= -1, "compared");
        return c.accepted();
    });
}
namespace {

// A frame of the row's size and its two fields of the field size: a field narrower than the
// frame or of fewer than half its rows does not hold them. A frame of two fields has two rows at
// least (and an even number of them).
template <typename Operation>
void FieldRow(sweep::Row &row, Operation operation)
{
    // The height starts at 2 because each field needs a row of its own; the width is free. The
    // sides are given apart for this reason, as AddFrameParams has one domain for both.
    AddFrameSides(row, PIXEL_FORMAT_YUV_PLANAR_420, {}, 1, 16384, 2);
    row.size("field size", 16, 4).field({"picture", "u32Width", "u32Height"}).domain(1, 16384);
    row.group("frame and fields", {"width", "height", "field size"}, [](const sweep::Args &a) {
        // For a frame of 16 x 8 a field must be at least 16 wide and 8 / 2 = 4 high: 16 x 4 and 20
        // x 6 pass, 15 x 4 and 16 x 3 do not. Larger fields are accepted because they still hold
        // the rows.
        const sweep::Extent frame = FrameExtent(a), field = a.extent("field size");
        return field.width >= frame.width && field.height >= frame.height / 2;
    });
    MadeFrameFields(row);
    row.call = [operation](const sweep::Args &a, sweep::Call &c) {
        Frame full, top, bottom;
        const sweep::Extent size = a.extent("field size");
        if (!Make(full, a))
            return c.refused();
        // Both fields are tried before either result is looked at, and each keeps its own flag, so
        // a refusal of one still frees the other.
        for (Frame *field : {&top, &bottom})
            field->made = ALG_LIB_InitYuvMemEx(&field->f, uint32_t(size.width), uint32_t(size.height),
                                               uint32_t(a.whole("format")), 8) == 0;
        if (!top.made || !bottom.made)
            return c.refused();
        for (Frame *frame : {&full, &top, &bottom}) {
            const uint32_t bytes = 2 * (ALG_LIB_GetLumaMemSize(&frame->f) + ALG_LIB_GetChromMemSize(&frame->f));
            // Three different fillings show where a row came from: 0x11 is the frame, 0x22 the top
            // field, 0x33 the bottom field. The memory is filled before it is registered, so that
            // the filling is its starting content.
            std::memset(frame->f.pVirAddr[A_INDEX], frame == &full ? 0x11 : frame == &top ? 0x22 : 0x33, bytes);
            c.output(frame->f.pVirAddr[A_INDEX], bytes, frame == &full ? "frame" : frame == &top ? "top field" : "bottom field");
        }
        return operation(full, top, bottom, c);
    };
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_Field2Frame")
{
    FieldRow(row, [](Frame &full, Frame &top, Frame &bottom, sweep::Call &c) {
        if (ALG_LIB_Field2Frame(&full.f, &top.f, &bottom.f) != 0)
            return c.refused();
        const uint8_t *y = static_cast<const uint8_t *>(ALG_LIB_GetAddr(&full.f, Y_INDEX));
        // Row 0 of the frame must come from the top field and row 1, one stride further, from the
        // bottom field. The stride can be added to a byte pointer because the frames have 8-bit
        // samples. The height is tested first so that a frame of one row is not read past its end.
        c.expect(y[0] == 0x22 && (full.f.u32Height < 2 || y[full.f.u32Stride[Y_INDEX]] == 0x33), "rows of both fields");
        return c.accepted();
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_Frame2Field")
{
    FieldRow(row, [](Frame &full, Frame &top, Frame &bottom, sweep::Call &c) {
        if (ALG_LIB_Frame2Field(&top.f, &bottom.f, &full.f) != 0)
            return c.refused();
        const uint8_t *y = static_cast<const uint8_t *>(ALG_LIB_GetAddr(&top.f, Y_INDEX));
        // The other direction: the first sample of each field has to have lost its own 0x22 or
        // 0x33 and taken the 0x11 of the frame.
        c.expect(y[0] == 0x11 && static_cast<const uint8_t *>(ALG_LIB_GetAddr(&bottom.f, Y_INDEX))[0] == 0x11,
                 "both fields of the frame's rows");
        return c.accepted();
    });
}
// Reordering takes the formats whose chroma samples are counted: the others have none to reorder.
SWEEP_ROW(calcCommon, "ALG_LIB_PlanToSemi")
{
    // The reordering is done in the frame itself, so there is no second frame to compare with. The
    // row checks the entry's result and that the luma plane is still there.
    FrameRow(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        if (ALG_LIB_PlanToSemi(&frame.f) != 0)
            return c.refused();
        c.expect(frame.f.pVirAddr[Y_INDEX] != nullptr, "a frame");
        return c.accepted();
    }, kCountedChromaFormats);
}
namespace {

// The most rows of a picture of the width (1 to 16384) whose counted chroma samples of one plane of
// the format are at most 16384.
double MostChromaRows(long long format, long long width)
{
    // Worked in doubles so that half of an odd width is rounded up and not cut. For 4:2:0 and
    // width 16 a chroma row has 8 samples, 16384 / 8 = 2048 chroma rows fit, and so 4096 picture
    // rows. At width 16384 just 4 rows remain. Narrow pictures give more than 16384, for example
    // 32768 at width 1, which the final minimum cuts.
    const double w = double(width);
    double rows = 16384;
    if (format == PIXEL_FORMAT_YUV_PLANAR_420 || format == PIXEL_FORMAT_YUV_SEMIPLANAR_420)
        rows = 2 * std::floor(16384 / std::ceil(w / 2));
    else if (format == PIXEL_FORMAT_YUV_FULL_444_A || format == PIXEL_FORMAT_YUV_FULL_444_B)
        rows = std::floor(16384 / w);
    return std::min(rows, 16384.0);
}

} // namespace

// The inverse reorders at most 16384 chroma samples of a plane, of a frame with chroma planes.
SWEEP_ROW(calcCommon, "ALG_LIB_SemiToPlan")
{
    // The height gets the plain domain here, and the next statement narrows it by width and
    // format. The sides have to be separate parameters for this, as a bound on "size" could not
    // depend on one side only.
    AddFrameSides(row, PIXEL_FORMAT_YUV_PLANAR_420, kChromaFormats, 1, 16384);
    Named(row, "height").within({"width", "format"}, "chroma samples of a plane at most 16384", [](const sweep::Args &a) {
        const long long width = a.whole("width");
        // A width outside its domain leaves the height its full range, so such a call is judged by
        // its width. It also keeps a width of 0 away from the divisions in MostChromaRows.
        return sweep::Bounds{1, width >= 1 && width <= 16384 ? MostChromaRows(a.whole("format"), width) : 16384.0};
    });
    FrameCall(row, [](Frame &frame, const sweep::Args &, sweep::Call &c) {
        if (ALG_LIB_SemiToPlan(&frame.f) != 0)
            return c.refused();
        c.expect(frame.f.pVirAddr[Y_INDEX] != nullptr, "a frame");
        return c.accepted();
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_DataConvert")
{
    AddFrameParams(row);
    row.whole("mode", sweep::Kind::Choice, 0).upTo(1).field({"Mode"}).codes(0, 1);
    MadeFrameFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        // The frame is made with 16-bit samples, where FrameCall would use 8. That is why this row
        // builds its own call and does not go through FrameRow.
        if (!Make(frame, a, 16))
            return c.refused();
        if (ALG_LIB_DataConvert(&frame.f, int32_t(a.whole("mode"))) != 0)
            return c.refused();
        c.expect(frame.f.pVirAddr[Y_INDEX] != nullptr, "a frame");
        return c.accepted();
    };
}

namespace {

// Forms of a text file that a file of binary samples does not have: every byte is a sample,
// so noise is a picture, there are no numbers to spoil and no lines to end.
const std::vector<std::string> kBinaryFileForms = {
    "random bytes", "number followed by junk (800abc)", "number followed by junk (0.01xyz)", "number as 8e2",
    "number as 0x40", "number as 1,400.5", "CR LF lines"};
// Goes with kBinaryFileForms in the bitmap loader rows. Those keep the form "beyond the read
// bound", because a bitmap file holds one picture and does have a largest size.
const char *const kBinaryReason = "a file of binary samples: every byte is a sample, with no numbers or lines";
// A frame file holds any number of frames, of which a read takes one: its size has no bound.
std::vector<std::string> FrameFileForms()
{
    std::vector<std::string> forms = kBinaryFileForms;
    forms.push_back("beyond the read bound");
    return forms;
}
// Has to stay below kBinaryFileForms: objects of one source file are initialised from top to
// bottom, and FrameFileForms copies that list when it runs.
const std::vector<std::string> kFrameFileForms = FrameFileForms();
const char *const kFrameFileReason =
    "a file of binary samples (every byte is a sample, with no numbers or lines) and of any number of frames, of which a "
    "read takes one: its size has no bound";

// Frame file rows: a frame of 16 x 8 (of the format given) read from the row's file.
// The file bits: 1 to 64, one choice (V210) or none (the 8-bit forms take no file bits).
enum class FileBits { Any, Ten, None };

// With FileBits::None the row gets no such parameter at all, and FileBitsOf then answers 8. With
// FileBits::Ten the depth is a single code and the caller has to pass 10 as the default, or the
// row's valid value would not be one the entry takes.
void AddFileBits(sweep::Row &row, FileBits kind, long long fileBits)
{
    if (kind == FileBits::None)
        return;
    sweep::Param &bits = row.whole("file bits", sweep::Kind::BitDepth, fileBits).field({"FileBits", "ByteDep", "Bits"});
    if (kind == FileBits::Ten)
        bits.codes({10});
    else
        bits.domain(1, 64);
}

// The fallback serves the entries without a bit argument. Their wrappers ignore the value, so it
// only has to be a valid depth.
long long FileBitsOf(const sweep::Args &a)
{
    for (const auto &value : a.values)
        if (value.first == "file bits")
            return value.second.whole;
    return 8;
}

// The height of the record when the frame is read or written, which a caller may have changed
// since the frame of 8 rows was made: rows past its memory must be refused.
void AddRecordHeight(sweep::Row &row, const std::vector<std::string> &words = kFrameWords)
{
    // The domain reaches 16384, but the frame of the row has memory for 8 rows, which
    // allocation(8) states. A record height of 8 or less can be accepted; 9 is a legal picture
    // height and must still be refused, because the ninth row lies past the planes.
    row.whole("record height", sweep::Kind::Count, 8).field(With(words, {"u32Height"})).domain(0, 16384).allocation(8);
}

// The file holds 16 * 8 * 3 / 2 * 8 = 1536 bytes: 192 samples of a 4:2:0 frame at 8 bytes each.
// Every depth from 1 to 64 bits therefore finds a whole frame in the valid file, and a refusal is
// due to the swept value and not to a short file.
template <typename Read>
void ReadRow(sweep::Row &row, Read read, FileBits kind = FileBits::Any, uint32_t format = PIXEL_FORMAT_YUV_PLANAR_420,
             long long fileBits = 8)
{
    // One frame of 16 x 8 samples of 8 bytes, the widest file samples.
    row.textFile("file", "frame.yuv", FrameBytes(16 * 8 * 3 / 2 * 8)).field({"file", "path"}).without(kFrameFileForms, kFrameFileReason);
    AddFileBits(row, kind, fileBits);
    AddRecordHeight(row);
    // Followed by a second list, because this frame does not come from swept parameters: its width
    // and format are fixed by the row, and only its height is changed.
    MadeFrameFields(row);
    row.unsweptFields({"u32Width", "enPixelFormat"}, "the frame the row makes for the file: 16 x 8 samples in the format "
                                                     "the reader takes");
    row.call = [read, format](const sweep::Args &a, sweep::Call &c) {
        algVIDEO_FRAME_S f{};
        if (ALG_LIB_InitYuvMem(&f, 16, 8, format) != 0)
            return c.refused("the row's frame");
        // Measured while the record still has the 8 rows it was allocated with. After the height
        // is replaced below, a size worked out from the record could cover rows that have no
        // memory, and the filling would run past the plane.
        const std::size_t luma = ALG_LIB_GetLumaMemSize(&f);
        std::memset(f.pVirAddr[A_INDEX], 0xEE, luma);
        c.output(f.pVirAddr[A_INDEX], luma, "luma plane");
        f.u32Height = uint32_t(a.whole("record height"));
        FILE *file = nullptr;
        // A file that cannot be opened counts as -1, the same as a refused read, and the reader is
        // not called without a stream. The stream starts as null so that the close below happens
        // only for an open that succeeded.
        const int32_t r = ALG_LIB_FOPEN(&file, a.text("file").c_str(), "rb") == 0 ? read(&f, uint32_t(FileBitsOf(a)), file) : -1;
        if (file)
            std::fclose(file);
        // The outcome is worked out before the frame is freed, because c.output was given the
        // address of the luma plane and that memory should still be there when the result is
        // judged.
        sweep::Outcome outcome = r != 0 ? c.refused() : (c.expect(true, "read"), c.accepted());
        ALG_LIB_FreeYuvMem(&f);
        return outcome;
    };
}

// The counterpart of ReadRow, but here the frame has the swept size and the file is the output.
// The entries take the record, the file bits and the stream; those without a bit argument are
// wrapped in a lambda that drops it.
template <typename Write>
void WriteRow(sweep::Row &row, Write write, FileBits kind = FileBits::Any, long long format = PIXEL_FORMAT_YUV_PLANAR_420,
              long long fileBits = 8)
{
    if (kind == FileBits::Ten) // V210 holds 4:2:2 planar frames in rows of groups of 6 pixels
        AddFrameSides(row, format, {PIXEL_FORMAT_YUV_PLANAR_422}, 6, 16384);
    else
        AddFrameParams(row, format);
    AddFileBits(row, kind, fileBits);
    AddRecordHeight(row);
    MadeFrameFields(row);
    row.call = [write](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        if (!Make(frame, a))
            return c.refused();
        // The valid value is 8 and stands for "unchanged". Applied to every call, it would cut a
        // frame of, say, 100 rows down to 8 whenever the size is the swept parameter, so it is
        // written only when the record height itself is being swept.
        if (a["record height"].label != "valid") // the height of the record changed after the frame was made
            frame.f.u32Height = uint32_t(a.whole("record height"));
        // Opening with "wb" empties the file, so bytes left by an earlier call cannot satisfy the
        // check below. The stream is closed before Content reads the file, since buffered bytes
        // might not be on disk until then.
        FILE *file = std::fopen("out.yuv", "wb");
        const int32_t r = write(&frame.f, uint32_t(FileBitsOf(a)), file);
        std::fclose(file);
        if (r != 0)
            return c.refused();
        // A record of height 0 has no rows to write, so an accepted call may leave the file empty.
        // Any other height must leave bytes.
        c.expect(frame.f.u32Height == 0 || !Content("out.yuv").empty(), "bytes written");
        return c.accepted();
    };
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_ReadOneFrameEx")
{
    ReadRow(row, ALG_LIB_ReadOneFrameEx);
}
SWEEP_ROW(calcCommon, "ALG_LIB_ReadOneFrame")
{
    // FileBits::None and the unnamed argument belong together: the entry takes no depth, so the
    // row must not sweep one that would have no effect.
    ReadRow(row, [](algVIDEO_FRAME_S *f, uint32_t, FILE *file) { return ALG_LIB_ReadOneFrame(f, file); }, FileBits::None);
}
// V210 files hold 10-bit 4:2:2 planar frames.
SWEEP_ROW(calcCommon, "ALG_LIB_ReadOneFrameV210") { ReadRow(row, ALG_LIB_ReadOneFrameV210, FileBits::Ten, PIXEL_FORMAT_YUV_PLANAR_422, 10); }
SWEEP_ROW(calcCommon, "ALG_LIB_WriteOneFrameEx") { WriteRow(row, ALG_LIB_WriteOneFrameEx); }
SWEEP_ROW(calcCommon, "ALG_LIB_WriteOneFrame")
{
    WriteRow(row, [](const algVIDEO_FRAME_S *f, uint32_t, FILE *file) { return ALG_LIB_WriteOneFrame(f, file); },
             FileBits::None);
}
SWEEP_ROW(calcCommon, "ALG_LIB_WriteOneFrameV210") { WriteRow(row, ALG_LIB_WriteOneFrameV210, FileBits::Ten, PIXEL_FORMAT_YUV_PLANAR_422, 10); }

namespace {

const std::vector<std::string> kRawWords = {"Width", "Height", "Stride", "BitWidth", "Format", "Size", "ByteDep", "Bits"};

using RawInit = int32_t (*)(algRAW_FRAME_S *, uint32_t, uint32_t, uint32_t);

// The sample width is fixed by the allocator, so only size and format are swept. The record is
// freed by hand after the check; the pointer to the allocator is captured by value because the row
// keeps the call.
void RawInitRow(sweep::Row &row, RawInit init)
{
    row.size("size", 16, 8).field(kRawWords).domain(1, 16384);
    row.outputFields({"algRAW_FRAME_S"});
    row.whole("format", sweep::Kind::Choice, RAW_RGrGbB).upTo(RAW_RGBIR).field(kRawWords).codes(RAW_RGrGbB, RAW_RGBIR);
    row.call = [init](const sweep::Args &a, sweep::Call &c) {
        algRAW_FRAME_S raw{};
        c.output(raw, "RAW record");
        const sweep::Extent size = a.extent("size");
        if (init(&raw, uint32_t(size.width), uint32_t(size.height), uint32_t(a.whole("format"))) != 0)
            return c.refused();
        c.expect(raw.pRawData != nullptr && raw.u32Width >= 1 && raw.u32Height >= 1, "a RAW frame with memory");
        ALG_LIB_FreeRawMem(&raw);
        return c.accepted();
    };
}

// A RAW record the row fills: its size, rows of the stride (the sizes count the stride's samples, not
// the width's) and sample width.
void RawRecordParams(sweep::Row &row)
{
    row.size("size", 16, 8).field(With(kRawWords, {"u32Width", "u32Height"})).domain(1, 16384);
    // The parameter has the field's own name because RawRecord reads it under that name. The bound
    // follows the swept size: a picture of 16 samples a row takes strides from 16, one of 1000
    // from 1000.
    row.whole("u32Stride", sweep::Kind::Whole, 16).field({"u32Stride", "Stride"}).domain(1, 16384)
        .within({"size"}, "at least the width", [](const sweep::Args &a) {
            return sweep::Bounds{double(a.extent("size").width), 16384};
        });
    row.whole("bits", sweep::Kind::BitDepth, 12).field(With(kRawWords, {"u32BitWidth"})).domain(1, 64);
    row.unsweptFields({"enRawDataFormat", "u32RawArr"}, sweep::kFieldNotRead);
    row.unsweptFields({"pRawData"}, "none: the record holds no memory yet (a record's own block is freed first)");
}

algRAW_FRAME_S RawRecord(const sweep::Args &a)
{
    const sweep::Extent size = a.extent("size");
    // The values are matched to the record's members by position: format, width, height, bit
    // width, stride, array and data. A change in the order of algRAW_FRAME_S would shift them
    // without an error wherever the types still fit. The null at the end matters, because
    // ALG_LIB_GetRawMem frees a block the record already holds.
    return {RAW_RGrGbB, uint32_t(size.width), uint32_t(size.height), uint32_t(a.whole("bits")),
            uint32_t(a.whole("u32Stride")), 0, nullptr};
}

// The fields of the RAW frame ALG_LIB_InitRawMem16bit makes for the row, besides its height.
void MadeRawFields(sweep::Row &row)
{
    // For rows with a fixed RAW frame of 16 x 8. The height is not listed because AddRecordHeight
    // sweeps it.
    row.unsweptFields({"u32Width", "u32Stride", "u32BitWidth", "pRawData"},
                      "set by ALG_LIB_InitRawMem16bit for the row's frame of 16 x 8 samples of 16 bits: its statement "
                      "of the memory it allocated, against which the row sweeps the record's height");
    row.unsweptFields({"enRawDataFormat", "u32RawArr"}, sweep::kFieldNotRead);
}

// Needs no flag like Frame has: freeing a record without memory does nothing, which the row of
// ALG_LIB_FreeRawMem checks. It can therefore be left at any point, before or after the
// allocation. Do not copy it, as both copies would free one block.
struct Raw {
    algRAW_FRAME_S r{};
    ~Raw() { ALG_LIB_FreeRawMem(&r); }
};

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_InitRawMemEx")
{
    row.size("size", 16, 8).field(kRawWords).domain(1, 16384);
    row.whole("bits", sweep::Kind::BitDepth, 12).field(kRawWords).domain(1, 64);
    row.outputFields({"algRAW_FRAME_S"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        algRAW_FRAME_S raw{};
        c.output(raw, "RAW record");
        const sweep::Extent size = a.extent("size");
        // The format is fixed, as the rows built by RawInitRow sweep it; this row is about the bit
        // count, which those entries do not take.
        if (ALG_LIB_InitRawMemEx(&raw, uint32_t(size.width), uint32_t(size.height), RAW_RGrGbB, uint32_t(a.whole("bits"))) != 0)
            return c.refused();
        c.expect(raw.pRawData != nullptr, "a RAW frame with memory");
        ALG_LIB_FreeRawMem(&raw);
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_InitRawMem16bit") { RawInitRow(row, ALG_LIB_InitRawMem16bit); }
SWEEP_ROW(calcCommon, "ALG_LIB_InitRawMem32bit") { RawInitRow(row, ALG_LIB_InitRawMem32bit); }
SWEEP_ROW(calcCommon, "ALG_LIB_InitRawMem64bit") { RawInitRow(row, ALG_LIB_InitRawMem64bit); }

SWEEP_ROW(calcCommon, "ALG_LIB_GetRawMemSize")
{
    RawRecordParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        algRAW_FRAME_S raw = RawRecord(a);
        const uint32_t bytes = ALG_LIB_GetRawMemSize(&raw);
        if (bytes == 0xFFFFFFFFu)
            return c.refused();
        // Each sample takes at least one byte, so the byte count cannot be below width times
        // height. The product is taken in 64 bits, because a wrapped one could let a size that is
        // too small pass.
        c.expect(uint64_t(bytes) >= uint64_t(raw.u32Width) * raw.u32Height, "the size holds every sample");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_GetRawMem")
{
    RawRecordParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        algRAW_FRAME_S raw = RawRecord(a);
        c.output(raw, "RAW record");
        if (ALG_LIB_GetRawMem(&raw) != 0)
            return c.refused();
        c.expect(raw.pRawData != nullptr, "memory");
        ALG_LIB_FreeRawMem(&raw);
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_FreeRawMem")
{
    row.noUserData = "frees the caller's own RAW frame";
    row.unsweptFields({"algRAW_FRAME_S"}, "the row's own frame, made by ALG_LIB_InitRawMem16bit, which it frees");
    row.call = [](const sweep::Args &, sweep::Call &c) {
        algRAW_FRAME_S raw{};
        // The three conditions run in order: allocate, free, then look at the pointer. Were the
        // allocation to fail, the rest would be skipped and the expectation would fail.
        c.expect(ALG_LIB_InitRawMem16bit(&raw, 8, 4, RAW_RGrGbB) == 0 && ALG_LIB_FreeRawMem(&raw) == 0 && raw.pRawData == nullptr, "freed");
        c.expect(ALG_LIB_FreeRawMem(&raw) == 0, "a second free does nothing");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_ReadOneRawFrameEx")
{
    // 16 * 8 * 8 = 1024 bytes: 128 samples at 8 bytes, the widest file depth, so that the valid
    // file is long enough for each depth in the domain.
    row.textFile("file", "frame.raw", FrameBytes(16 * 8 * 8)).field({"file", "path"}).without(kFrameFileForms, kFrameFileReason);
    row.whole("file bits", sweep::Kind::BitDepth, 12).field({"FileBits", "ByteDep", "Bits"}).domain(1, 64);
    AddRecordHeight(row, kRawWords);
    MadeRawFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Raw raw;
        if (ALG_LIB_InitRawMem16bit(&raw.r, 16, 8, RAW_RGrGbB) != 0)
            return c.refused("the row's RAW frame");
        // The whole memory of the frame, 128 samples of 2 bytes, gets a known filling before it is
        // registered. The size is written out and not asked of the library, so the record height
        // set afterwards has no influence on it.
        std::memset(raw.r.pRawData, 0xEE, 16 * 8 * 2);
        c.output(raw.r.pRawData, 16 * 8 * 2, "RAW samples");
        raw.r.u32Height = uint32_t(a.whole("record height"));
        FILE *file = nullptr;
        const int32_t r = ALG_LIB_FOPEN(&file, a.text("file").c_str(), "rb") == 0
                              ? ALG_LIB_ReadOneRawFrameEx(&raw.r, uint32_t(a.whole("file bits")), file)
                              : -1;
        if (file)
            std::fclose(file);
        if (r != 0)
            return c.refused();
        c.expect(true, "read");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "ALG_LIB_WriteOneRawFrameEx")
{
    row.whole("file bits", sweep::Kind::BitDepth, 12).field({"FileBits", "ByteDep", "Bits"}).domain(1, 64);
    AddRecordHeight(row, kRawWords);
    MadeRawFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Raw raw;
        ALG_LIB_InitRawMem16bit(&raw.r, 16, 8, RAW_RGrGbB);
        // Set after the allocation, so that the record may claim more rows than its memory has.
        // Beyond 8 the writer has to refuse, or it would read past the 256 bytes of the frame.
        raw.r.u32Height = uint32_t(a.whole("record height"));
        FILE *file = std::fopen("out.raw", "wb");
        const int32_t r = ALG_LIB_WriteOneRawFrameEx(&raw.r, uint32_t(a.whole("file bits")), file);
        std::fclose(file);
        if (r != 0)
            return c.refused();
        c.expect(raw.r.u32Height == 0 || !Content("out.raw").empty(), "bytes written");
        return c.accepted();
    };
}

namespace {

const std::vector<std::string> kBmpWords = {"Width", "Height", "Type", "Stride", "Size", "BitCount", "bmi", "Bitmap", "ByteCnt"};

// The fields of a bitmap made by ALG_LIB_BMP_CreateEx from the row's width, height and type.
void MadeBitmapFields(sweep::Row &row)
{
    // The reason names the creation rows because the header and the pixels follow entirely from
    // width, height and type. The biWidth, biHeight and m_enType fields are absent from the list:
    // AddBitmapParams sweeps them.
    row.unsweptFields({"biSize", "biPlanes", "biBitCount", "biCompression", "biSizeImage", "biXPelsPerMeter",
                       "biYPelsPerMeter", "biClrUsed", "biClrImportant", "bmiColors", "m_pu8Bits", "m_s32OwnBits",
                       "m_s32ByteCnt"},
                      "set by ALG_LIB_BMP_CreateEx for the bitmap of the row's width, height and type (its header, "
                      "colour table and pixels), whose creation rows sweep what it takes");
}

// A bitmap the row makes with ALG_LIB_BMP_Create, of 24-bit pixels.
void RowBitmapFields(sweep::Row &row, const std::string &size)
{
    // The size is text that completes the reason and sets nothing. The row creates the bitmap
    // itself, and the two have to be kept in step by hand.
    row.unsweptFields({"algBITMAP_S"}, "the bitmap of 24-bit pixels ALG_LIB_BMP_Create makes for the row, of " + size);
}

// The record an entry makes a bitmap in: it frees what the record held (the row's is empty) and sets
// every field.
constexpr const char *kMadeBitmap = "the bitmap the entry makes: it frees what the record held (the row's holds none) "
                                    "and sets every field";

// Frees the bitmap on every way out, with no flag. This relies on ALG_LIB_BMP_Destory taking an
// empty record, be it one whose creation was refused or one the row has already destroyed. As with
// Frame, hand it on by reference and do not copy it.
struct Bitmap {
    algBITMAP_S b{};
    ~Bitmap() { ALG_LIB_BMP_Destory(&b); }
};

// Bytes of a pixel of a bitmap type: 32 bits for 8888, 24 for 888 and the user type, 16 for the others.
long long PixelBytes(long long type)
{
    // Codes outside the enumeration also end at 2 bytes, which gives them the widest row. An
    // invalid type thus does not narrow the width's bound, and the call is judged by its type.
    return type == BITMAP_TYPE_8888 ? 4 : type == BITMAP_TYPE_888 || type == BITMAP_TYPE_USER ? 3 : 2;
}

// The widest bitmap of pixels of the bytes whose rows, padded to 4 bytes, fit a stride of 16384 bytes.
double WidestBitmap(long long bytes) { return double(16384 / bytes); }

// A bitmap's width and height (its row within a stride of 16384 bytes) and type; types: the codes the
// entry takes (empty: every code).
void AddBitmapParams(sweep::Row &row, long long type = BITMAP_TYPE_888, const std::vector<long long> &types = {})
{
    // The outer domain is that of the smallest pixels, 16384 / 2 = 8192. The bound below narrows
    // it by type: 4096 for 4 bytes and 5461 for 3 bytes, where a row has 16383 bytes and is padded
    // to 16384.
    row.whole("width", sweep::Kind::Whole, 24).field(With(kBmpWords, {"biWidth"})).domain(1, WidestBitmap(2))
        .within({"type"}, "a row of at most 16384 bytes of the type's pixels", [](const sweep::Args &a) {
            return sweep::Bounds{1, WidestBitmap(PixelBytes(a.whole("type")))};
        });
    row.whole("height", sweep::Kind::Whole, 10).field(With(kBmpWords, {"biHeight"})).domain(1, 16384);
    sweep::Param &param = row.whole("type", sweep::Kind::Choice, type).upTo(BITMAP_TYPE_1555).field(With(kBmpWords, {"m_enType"}));
    // As in AddFormat, an empty list stands for every type. The conversion rows pass their own
    // lists, because a converter reads one pixel size.
    if (types.empty())
        param.codes(BITMAP_TYPE_8888, BITMAP_TYPE_USER);
    else
        param.codes(types);
}

bool MakeBitmap(Bitmap &bitmap, const sweep::Args &a)
{
    // The width is passed as a signed number and the height and type as unsigned ones, following
    // the entry. A height of -1 therefore arrives as 4294967295. Nothing has to be undone on
    // refusal, since Bitmap's destructor takes an empty record.
    return ALG_LIB_BMP_CreateEx(&bitmap.b, int32_t(a.whole("width")), uint32_t(a.whole("height")), uint32_t(a.whole("type"))) == 0;
}

// Rows of an operation on a bitmap made from the row's size and type: a bitmap the library
// refuses to make (its record unchanged, as the creation row checks) is the refusal.
template <typename Operation>
void BitmapRow(sweep::Row &row, Operation operation, long long type = BITMAP_TYPE_888, const std::vector<long long> &types = {})
{
    // Adds "width", "height" and "type" under the names that MakeBitmap reads, and that
    // PixelConversionRow uses for its group and its narrower width.
    AddBitmapParams(row, type, types);
    MadeBitmapFields(row);
    row.call = [operation](const sweep::Args &a, sweep::Call &c) {
        Bitmap bitmap;
        if (!MakeBitmap(bitmap, a))
            return c.refused();
        return operation(bitmap, a, c);
    };
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_BMP_CreateEx")
{
    AddBitmapParams(row);
    row.unsweptFields({"algBITMAP_S"}, kMadeBitmap);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Bitmap bitmap;
        c.output(bitmap.b, "bitmap record");
        if (!MakeBitmap(bitmap, a))
            return c.refused();
        c.expect(bitmap.b.m_pstBMI != nullptr && ALG_LIB_BMP_GetWidth(&bitmap.b) > 0 && ALG_LIB_BMP_GetHeight(&bitmap.b) > 0, "a bitmap");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_Create")
{
    // A bitmap of 24-bit pixels.
    row.whole("width", sweep::Kind::Whole, 24).field(kBmpWords).domain(1, WidestBitmap(3));
    row.whole("height", sweep::Kind::Whole, 10).field(kBmpWords).domain(1, 16384);
    row.unsweptFields({"algBITMAP_S"}, kMadeBitmap);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Bitmap bitmap;
        c.output(bitmap.b, "bitmap record");
        // This entry has no type argument, as its pixels always have 24 bits. The width is
        // therefore limited to 5461 from the start, without a bound that depends on another
        // parameter.
        if (ALG_LIB_BMP_Create(&bitmap.b, int32_t(a.whole("width")), uint32_t(a.whole("height"))) != 0)
            return c.refused();
        c.within(ALG_LIB_BMP_GetWidth(&bitmap.b), 1, 65535, "width");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_CreateWithHeader")
{
    row.size("size", 24, 10).field(With(kBmpWords, {"biWidth", "biHeight"})).domain(1, 16384);
    row.whole("bit count", sweep::Kind::Choice, 24).upTo(32).field(With(kBmpWords, {"biBitCount"})).codes({1, 4, 8, 16, 24, 32});
    row.unsweptFields({"algBITMAP_S"}, kMadeBitmap);
    row.unsweptFields({"biSize", "biClrUsed", "bmiColors"},
                      "a Windows header (biSize 40) with the bit count's own colour table (biClrUsed 0), copied with "
                      "it; ALG_LIB_BMP_NumDIBColorEntries' row sweeps the header size and the colours used");
    row.unsweptFields({"biPlanes", "biCompression", "biSizeImage", "biXPelsPerMeter", "biYPelsPerMeter", "biClrImportant"},
                      "copied into the bitmap's header, from which no entry reads them");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Zeroing the header gives it no compression and 0 colours used, which means the full
        // table of the bit count. For 1, 4 and 8 bits that is 2, 16 and 256 entries.
        BITMAPINFO info{};
        const sweep::Extent size = a.extent("size");
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER_S);
        info.bmiHeader.biWidth = int32_t(size.width);
        info.bmiHeader.biHeight = int32_t(size.height);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = uint16_t(a.whole("bit count"));
        std::vector<uint8_t> bits(64 * 1024);
        // Declared after the pixel buffer and the header, so it is destroyed before them. Whatever
        // the bitmap refers to is still there when ALG_LIB_BMP_Destory runs.
        Bitmap bitmap;
        c.output(bitmap.b, "bitmap record");
        if (ALG_LIB_BMP_CreateWithHeader(&bitmap.b, &info, bits.data()) != 0)
            return c.refused();
        c.expect(bitmap.b.m_pstBMI != nullptr, "a bitmap");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_Destory")
{
    BitmapRow(row, [](Bitmap &bitmap, const sweep::Args &, sweep::Call &c) {
        // The destructor of Bitmap calls the entry a second time on the emptied record, so each
        // accepted call of this row also runs the repeated destroy.
        c.expect(ALG_LIB_BMP_Destory(&bitmap.b) == 0 && bitmap.b.m_pstBMI == nullptr, "destroyed");
        return c.accepted();
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_SetNull")
{
    row.noUserData = "clears the caller's own bitmap record";
    row.outputFields({"algBITMAP_S"});
    row.call = [](const sweep::Args &, sweep::Call &c) {
        // A plain record and not a Bitmap. It is filled with 0x5a to show that the pointers are
        // really cleared, and a destructor that ran on such pointers, had the entry left them,
        // would free addresses that were never allocated.
        algBITMAP_S bitmap;
        std::memset(&bitmap, 0x5a, sizeof bitmap);
        c.expect(ALG_LIB_BMP_SetNull(&bitmap) == 0 && bitmap.m_pstBMI == nullptr && bitmap.m_pu8Bits == nullptr, "an empty record");
        return c.accepted();
    };
}

namespace {

// An 8-bit bitmap of 8 x 4 with its grey colour table: the loader takes bitmaps with a table.
std::string SavedBitmap()
{
    // Built through the library's own writer, so the loader rows start from a file in the format
    // the library itself saves. The colour table is set to greys, entry i holding i in all three
    // colours.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER_S);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    for (int i = 0; i < 256; ++i)
        info.bmiColors[i] = RGBQUAD_S{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    // 8 pixels of one byte make a row of 8 bytes, already a multiple of 4, so the 32 bytes need no
    // padding. The values run 0, 8, 16 up to 248.
    std::vector<uint8_t> pixels(8 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 8);
    algBITMAP_S bitmap{};
    ALG_LIB_BMP_CreateWithHeader(&bitmap, &info, pixels.data());
    // An anonymous file: the rows are made in the sweep's shared folder, where other sweeps run at once.
    FILE *file = std::tmpfile();
    // Stays empty when the file cannot be made or the save fails.
    std::string bytes;
    if (file != nullptr && ALG_LIB_BMP_Save(&bitmap, file) == 0) {
        // Besides going back to the start, this is the step C requires between writing to a stream
        // and reading from it.
        std::rewind(file);
        // The character is kept in an int because the file contains bytes of 0xFF, such as those
        // of the last grey. In a char such a byte could equal EOF and end the copy early.
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes.push_back(char(c));
    }
    if (file != nullptr)
        std::fclose(file);
    ALG_LIB_BMP_Destory(&bitmap);
    return bytes;
}

template <typename Load>
void LoadRow(sweep::Row &row, Load load)
{
    // Made once, when the row is first built, and kept for later use. Being inside a template,
    // there is one copy for each loader type, so the two loader rows each make their own.
    static const std::string saved = SavedBitmap();
    row.textFile("file", "picture.bmp", saved).field({"file", "path"}).without(kBinaryFileForms, kBinaryReason);
    row.unsweptFields({"algBITMAP_S"}, kMadeBitmap);
    row.call = [load](const sweep::Args &a, sweep::Call &c) {
        Bitmap bitmap;
        c.output(bitmap.b, "bitmap record");
        if (load(bitmap.b, a.text("file")) != 0)
            return c.refused();
        c.within(ALG_LIB_BMP_GetWidth(&bitmap.b), 1, 65535, "width");
        c.within(ALG_LIB_BMP_GetHeight(&bitmap.b), 1, 65535, "height");
        return c.accepted();
    };
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_BMP_LoadFromPath")
{
    LoadRow(row, [](algBITMAP_S &b, const std::string &path) { return ALG_LIB_BMP_LoadFromPath(&b, path.c_str()); });
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_Load")
{
    LoadRow(row, [](algBITMAP_S &b, const std::string &path) {
        // Opens the file for the entry that takes a stream, so both loaders can be called with a
        // path. A failed open gives -1 and is reported as a refusal, just as the path loader would
        // report it. The stream is closed whatever the result.
        FILE *file = nullptr;
        if (ALG_LIB_FOPEN(&file, path.c_str(), "rb") != 0)
            return -1;
        const int32_t r = ALG_LIB_BMP_Load(&b, file);
        std::fclose(file);
        return r;
    });
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_SaveToPath")
{
    row.text("path", sweep::Kind::FilePath, "saved.bmp")
        .without({"beyond the read bound"}, "a writer replaces a large file as any other: it reads nothing");
    RowBitmapFields(row, "6 x 4 pixels");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Bitmap bitmap;
        ALG_LIB_BMP_Create(&bitmap.b, 6, 4);
        if (ALG_LIB_BMP_SaveToPath(&bitmap.b, a.text("path").c_str()) != 0)
            return c.refused();
        // 54 bytes are the two headers of a BMP file, 14 and 40, so a longer file also has pixels.
        // For 6 x 4 a row of 18 bytes is padded to 20, which adds 80 bytes and makes 134.
        c.expect(Content(a.text("path")).size() > 54, "a bitmap file");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_Save")
{
    BitmapRow(row, [](Bitmap &bitmap, const sweep::Args &, sweep::Call &c) {
        // The stream is closed before the size is taken, because the last bytes may still be in
        // its buffer. "wb" removes the file of the call before.
        FILE *file = std::fopen("saved.bmp", "wb");
        const int32_t r = ALG_LIB_BMP_Save(&bitmap.b, file);
        std::fclose(file);
        if (r != 0)
            return c.refused();
        c.expect(Content("saved.bmp").size() > 54, "a bitmap file");
        return c.accepted();
    });
}

// Makes a whole row for a function that only reads a bitmap. The text of the check is also its
// message. A check refers to the bitmap as b, the name declared inside, and must have no comma
// outside parentheses, as the preprocessor would split it into further arguments.
#define SWEEP_BITMAP_QUERY(entry, check)                                                       \
    SWEEP_ROW(calcCommon, #entry)                                                              \
    {                                                                                          \
        BitmapRow(row, [](Bitmap &bitmap, const sweep::Args &, sweep::Call &c) {               \
            const algBITMAP_S &b = bitmap.b;                                                   \
            c.expect(check, #check);                                                           \
            return c.accepted();                                                               \
        });                                                                                    \
    }

// The checks of this group have to hold for every type and size in the domain, so they give limits
// and not exact values. The stride can be compared with the width because it counts bytes and a
// pixel takes at least 2.
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetWidth, ALG_LIB_BMP_GetWidth(&b) > 0)
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetHeight, ALG_LIB_BMP_GetHeight(&b) > 0)
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetStride, ALG_LIB_BMP_GetStride(&b) >= ALG_LIB_BMP_GetWidth(&b))
SWEEP_BITMAP_QUERY(ALG_LIB_BITMAP_StorageWidth, ALG_LIB_BITMAP_StorageWidth(&b) >= ALG_LIB_BMP_GetWidth(&b))
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetAlign, ALG_LIB_BMP_GetAlign(&b) >= 0)
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetBitmapInfoAddress, ALG_LIB_BMP_GetBitmapInfoAddress(&b) != nullptr)
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetBitsAddress, ALG_LIB_BMP_GetBitsAddress(&b) != nullptr)
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetClrTabAddress, ALG_LIB_BMP_GetClrTabAddress(&b) != nullptr)
SWEEP_BITMAP_QUERY(ALG_LIB_BMP_GetNumClrEntries, ALG_LIB_BMP_GetNumClrEntries(&b) >= 0 && ALG_LIB_BMP_GetNumClrEntries(&b) <= 256)

SWEEP_ROW(calcCommon, "ALG_LIB_BMP_IsWinDIB")
{
    row.whole("header size", sweep::Kind::Whole, 40).width(32).field({"biSize"})
        .anyValue("the test tells a core header from every other size");
    row.unsweptFields({"biWidth", "biHeight", "biPlanes", "biBitCount", "biCompression", "biSizeImage", "biXPelsPerMeter",
                       "biYPelsPerMeter", "biClrUsed", "biClrImportant"},
                      sweep::kFieldNotRead);
    // The header is zeroed and only its size is set, as this is all the test reads. The default of
    // 40 is the Windows info header, for which the result is -1.
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        BITMAPINFOHEADER_S header{};
        header.biSize = uint32_t(a.whole("header size"));
        const int32_t r = ALG_LIB_BMP_IsWinDIB(&header);
        c.expect(r == (header.biSize == sizeof(BITMAPCOREHEADER_S) ? 0 : -1), "0 for a core header, -1 for any other");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_NumDIBColorEntries")
{
    row.whole("colours used", sweep::Kind::Whole, 0).width(32).field({"biClrUsed"})
        .anyValue("a count beyond the bit count's table gives the table's size");
    row.whole("bit count", sweep::Kind::Choice, 8).upTo(32).field({"biBitCount"})
        .anyValue("every bit count has its table size: 2, 16 or 256 entries for 1, 4 and 8 bits, none for others");
    row.whole("header size", sweep::Kind::Whole, 40).width(32).field({"biSize"})
        .anyValue("a core header's size reads the core header's bit count, every other size the Windows header's");
    row.unsweptFields({"biWidth", "biHeight", "biPlanes", "biCompression", "biSizeImage", "biXPelsPerMeter",
                       "biYPelsPerMeter", "biClrImportant"},
                      sweep::kFieldNotRead);
    // The bit count is cut to 16 bits before the call, so 65544 reaches the entry as 8. Zeroing
    // the header matters for a core header's size: the entry then takes the bit count from the
    // core layout, at a place this row does not set by name. With 8 bits and 300 colours used the
    // answer is the table's 256.
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        BITMAPINFOHEADER_S header{};
        header.biSize = uint32_t(a.whole("header size"));
        header.biClrUsed = uint32_t(a.whole("colours used"));
        header.biBitCount = uint16_t(a.whole("bit count"));
        c.within(ALG_LIB_BMP_NumDIBColorEntries(&header), 0, 256, "colour entries a table can hold");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_GetPixelAddress")
{
    // The domains are the last column and row of the 24 x 10 bitmap made below; a change to its
    // size has to be made in all three places.
    row.whole("x", sweep::Kind::Coordinate, 5).field({"X"}).domain(0, 23);
    row.whole("y", sweep::Kind::Coordinate, 3).field({"Y"}).domain(0, 9);
    RowBitmapFields(row, "24 x 10 pixels, in which the coordinates lie");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Bitmap bitmap;
        ALG_LIB_BMP_Create(&bitmap.b, 24, 10);
        uint8_t *pixel = ALG_LIB_BMP_GetPixelAddress(&bitmap.b, uint32_t(a.whole("x")), uint32_t(a.whole("y")));
        if (pixel == nullptr)
            return c.refused();
        const uint8_t *bits = ALG_LIB_BMP_GetBitsAddress(&bitmap.b);
        // The pixel block has 10 strides. A row of 24 pixels takes 72 bytes, a multiple of 4
        // already, so the address must lie within 720 bytes of the start.
        c.expect(pixel >= bits && pixel < bits + std::size_t(ALG_LIB_BMP_GetStride(&bitmap.b)) * 10, "inside the bitmap");
        return c.accepted();
    };
}
// The dumps take 4:4:4 frames, as wide as a bitmap row of 24-bit pixels holds.
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_DumpFromFrame")
{
    // The width ends at 5461, the widest row of 24-bit pixels, because the bitmap takes the
    // frame's width. With the frame's own limit of 16384 the bitmap would be refused where the
    // frame is not.
    AddFrameSides(row, PIXEL_FORMAT_YUV_PLANAR_444, kFullChromaFormats, 1, (long long)WidestBitmap(3));
    MadeFrameFields(row);
    RowBitmapFields(row, "the frame's size");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        if (!Make(frame, a))
            return c.refused();
        Bitmap bitmap;
        // Created from the made frame's record, so both always have the same size. It is declared
        // after the frame was accepted, so a refused frame costs no bitmap.
        ALG_LIB_BMP_Create(&bitmap.b, int32_t(frame.f.u32Width), frame.f.u32Height);
        if (ALG_LIB_BMP_DumpFromFrame(&bitmap.b, &frame.f) != 0)
            return c.refused();
        c.expect(true, "dumped");
        return c.accepted();
    };
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_DumpToFrame")
{
    AddFrameSides(row, PIXEL_FORMAT_YUV_PLANAR_444, kFullChromaFormats, 1, (long long)WidestBitmap(3));
    MadeFrameFields(row);
    RowBitmapFields(row, "the frame's size");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Frame frame;
        if (!Make(frame, a, 16)) // the dump writes 16-bit samples
            return c.refused();
        Bitmap bitmap;
        // Takes the size from the frame, as in the dump the other way. Here the bitmap is the
        // source and the frame is the output.
        ALG_LIB_BMP_Create(&bitmap.b, int32_t(frame.f.u32Width), frame.f.u32Height);
        if (ALG_LIB_BMP_DumpToFrame(&frame.f, &bitmap.b) != 0)
            return c.refused();
        c.expect(true, "dumped");
        return c.accepted();
    };
}
namespace {

// A pixel conversion into a bitmap of the destination size: one of another size is refused.
using PixelConversion = int32_t (*)(algBITMAP_S *, const algBITMAP_S *);

// A side of the destination: the source's for the valid one.
long long DestinationSide(const sweep::Args &a, const std::string &side)
{
    // Lets the destination follow the source. When the source width is swept to 100, the valid
    // destination is 100 wide and not its default 24, so the pair still matches. When the
    // destination itself is swept, its own value is used and the sizes differ on purpose.
    const sweep::Value &value = a["destination " + side];
    return value.label == "valid" ? a.whole(side) : value.whole;
}

// The order of the steps counts: the destination's sides and the group come first, BitmapRow then
// adds the source's parameters, and only after that can Named find "width". The list of source
// types must not be empty, as its first entry is the default. For 1555 to 8888 the source width
// ends at the smaller of 8192 and 4096.
void PixelConversionRow(sweep::Row &row, PixelConversion convert, const std::vector<long long> &sourceTypes,
                        uint32_t destinationType)
{
    row.whole("destination width", sweep::Kind::Whole, 24).field({"Width", "Stride"})
        .domain(1, WidestBitmap(PixelBytes(destinationType)));
    row.whole("destination height", sweep::Kind::Whole, 10).field({"Height"}).domain(1, 16384);
    // The valid destination has the source's size; one of another size is given by a call.
    row.group("source and destination", {"width", "height", "destination width", "destination height"}, [](const sweep::Args &a) {
        return DestinationSide(a, "width") == a.whole("width") && DestinationSide(a, "height") == a.whole("height");
    });
    BitmapRow(row, [convert, destinationType](Bitmap &bitmap, const sweep::Args &a, sweep::Call &c) {
        Bitmap out;
        if (ALG_LIB_BMP_CreateEx(&out.b, int32_t(DestinationSide(a, "width")), uint32_t(DestinationSide(a, "height")),
                                 destinationType) != 0)
            return c.refused();
        // Covers the padded rows in full, the stride times the height, so the padding bytes belong
        // to the watched output as well as the pixels.
        c.output(out.b.m_pu8Bits, std::size_t(ALG_LIB_BMP_GetStride(&out.b)) * ALG_LIB_BMP_GetHeight(&out.b), "converted pixels");
        if (convert(&out.b, &bitmap.b) != 0)
            return c.refused();
        c.expect(true, "converted");
        return c.accepted();
    }, sourceTypes.front(), sourceTypes);
    // The source is no wider than a destination row of its size holds.
    Named(row, "width").domain(1, std::min(WidestBitmap(2), WidestBitmap(PixelBytes(destinationType))));
}

} // namespace

SWEEP_ROW(calcCommon, "ALG_LIB_BMP_888To1555")
{
    // Both source types have 3 bytes a pixel, so the source width is held to 5461 by its type,
    // although 2-byte destination rows could take 8192.
    PixelConversionRow(row, ALG_LIB_BMP_888To1555, {BITMAP_TYPE_888, BITMAP_TYPE_USER}, BITMAP_TYPE_1555); // 24-bit sources
}
SWEEP_ROW(calcCommon, "ALG_LIB_BMP_1555To8888")
{
    PixelConversionRow(row, ALG_LIB_BMP_1555To8888, {BITMAP_TYPE_1555}, BITMAP_TYPE_8888);
}

namespace {

// The places the configuration table writes to. The table holds plain addresses of these members,
// so a Settings has to live for as long as the table is used with it.
struct Settings {
    int32_t width = 0;
    double ratio = 0;
    char name[32] = {};
};

// Fills one static table and points it at the given Settings. There is a single table for all
// rows: a later call redirects it, and after the Settings is gone it must be filled again before
// use. Calling it twice with the same Settings is harmless, since it changes the table and not the
// values.
CFG_MAP_S *Map(Settings &s)
{
    static CFG_MAP_S map[4];
    // The columns used here are name, place, type, default and, near the end, the lowest and
    // highest value: Width is 640 by default and lies within 1 to 16384. These limits and the
    // domain in AddWidth have to agree.
    map[0] = {"Width", &s.width, CFG_TYPE_INT, 640, 1, 1, 16384, 0};
    map[1] = {"Ratio", &s.ratio, CFG_TYPE_DOUBLE, 0.5, 1, 0, 1, 0};
    // A string has no numeric limits. Its last column is the size of the array instead, taken with
    // sizeof so that it follows the member.
    map[2] = {"Name", s.name, CFG_TYPE_STRING, 0, 0, 0, 0, int32_t(sizeof s.name)};
    // The entry without a name closes the table. The functions are given no count of entries, so
    // without it they would read on past the array.
    map[3] = {nullptr, nullptr, 0, 0, 0, 0, 0, 0};
    return map;
}

// A program's table of its parameters, compiled into it: names, places, types, defaults and limits
// the program's developer gives, no user's data (the users' values are the texts the parser reads).
constexpr const char *kProgramTable = "the program's own table of its parameters, compiled into it: the row's "
                                      "table of an int, a double and a string with their defaults and limits";

// The Width of the table, whose limits the readers apply where they read it as the table's test does.
void AddWidth(sweep::Row &row)
{
    // Joins the rows that read one and the same table, so its Width is stated once for the parser,
    // the command line and the limit test.
    row.siblings = "configuration table";
    row.whole("Width", sweep::Kind::Count, 800).field({"Width"}).domain(1, 16384);
}

} // namespace

SWEEP_ROW(calcCommon, "ParseContent")
{
    row.textFile("file", "settings.cfg", "Width = 800\nRatio = 0.01\nName = \"camera\"\n");
    AddWidth(row);
    row.unsweptFields({"CFG_MAP_S"}, kProgramTable);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Settings s;
        CFG_MAP_S *map = Map(s);
        // The defaults are set before the settings are registered, so they are the starting state
        // and a refused text is judged against them.
        InitParams(map);
        c.output(s, "settings");
        const sweep::Value &file = a["file"];
        // Only the untouched valid file is rewritten with the swept Width. A file spoiled on
        // purpose has to reach the parser as it is. The stream is a temporary and is closed at the
        // end of the statement, before the file is read back.
        if (file.label == "valid" && file.form == sweep::FileForm::Written)
            std::ofstream(file.text, std::ios::trunc)
                << "Width = " << a.whole("Width") << "\nRatio = 0.01\nName = \"camera\"\n";
        // The parser takes a text, not a file: its caller reads the file and names it, as
        // Configure does.
        char *text = GetConfigFileContent(a.text("file").c_str());
        if (text == nullptr)
            return c.refused();
        std::printf("Parsing Configfile %s\n", a.text("file").c_str());
        // The length includes the closing zero byte, hence the + 1. The text belongs to the row
        // and is freed before the result is looked at, so that both outcomes release it.
        const int r = ParseContent(&s, map, text, uint32_t(std::strlen(text) + 1));
        std::free(text);
        if (r != CFG_OK)
            return c.refused();
        // An accepted text must leave values within the limits of the table, whatever numbers it
        // had. The same limits apply to values it did not set, which are still the defaults.
        c.within(s.width, 1, 16384, "Width");
        c.within(s.ratio, 0, 1, "Ratio");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "GetConfigFileContent")
{
    // It reads the text; its numbers are the parser's (the parse row takes those forms).
    row.textFile("file", "settings.cfg", "Width = 800\nRatio = 0.01\n")
        .without({"number followed by junk (800abc)", "number followed by junk (0.01xyz)"},
                 "the reader returns the text; its numbers are the parser's");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        char *content = GetConfigFileContent(a.text("file").c_str());
        if (content == nullptr)
            return c.refused();
        // The reader may return less than the file has, as a std::string made from the result ends
        // at the first zero byte, but it can never return more.
        c.expect(std::string(content).size() <= Content(a.text("file")).size(), "the file's text");
        std::free(content);
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "Configure")
{
    row.text("parameter", sweep::Kind::Text, "Width=800").field({"Parameter", "Width", "string", "command line"})
        .anyValue("a command line argument is any text; the parser names what it does not take");
    AddWidth(row);
    row.unsweptFields({"CFG_MAP_S"}, kProgramTable);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Settings s;
        CFG_MAP_S *map = Map(s);
        // The arguments are kept in named strings because argv needs writable characters that live
        // until Configure returns. Temporaries would be gone before the call.
        std::string program = "program", option = "-p", value = a.text("parameter");
        // The swept Width has an option of its own behind the free text, so it is passed on
        // whatever that text contains.
        std::string widthOption = "-p", width = "Width=" + std::to_string(a.whole("Width"));
        char *argv[] = {program.data(), option.data(), value.data(), widthOption.data(), width.data(), nullptr};
        // The count is 5: the program's name and two pairs of option and value. The null behind
        // them closes the array, as in the arguments of main, and is not counted.
        const int r = Configure(&s, map, 5, argv);
        if (r != CFG_OK)
            return c.refused();
        c.within(s.width, 1, 16384, "Width");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "InitParams")
{
    row.noUserData = "sets a program's own table to its defaults";
    row.unsweptFields({"CFG_MAP_S"}, kProgramTable);
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Settings s;
        InitParams(Map(s));
        // The ratio can be compared exactly, because 0.5 has an exact binary form and is copied,
        // not calculated.
        c.expect(s.width == 640 && s.ratio == 0.5, "the defaults");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "TestParams")
{
    row.real("ratio", sweep::Kind::Ratio, 0.5).field({"Ratio"}).domain(0, 1);
    AddWidth(row);
    row.unsweptFields({"CFG_MAP_S"}, kProgramTable);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Settings s;
        CFG_MAP_S *map = Map(s);
        InitParams(map);
        // The values are put straight into the settings, past the parser, so that the limit test
        // alone decides. They have to follow InitParams, which would replace them with the
        // defaults.
        s.ratio = a.real("ratio");
        s.width = int32_t(a.whole("Width"));
        if (TestParams(map, nullptr) != -1) // -1: every parameter within its limits
            return c.refused();
        c.within(s.ratio, 0, 1, "Ratio within its limits");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "DisplayParams")
{
    row.noUserData = "prints a program's own table";
    row.unsweptFields({"CFG_MAP_S"}, kProgramTable);
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Settings s;
        InitParams(Map(s));
        // The second Map call fills the same table for the same settings, so the values InitParams
        // set are what is printed.
        c.expect(DisplayParams(Map(s), "Settings") >= 0, "printed");
        return c.accepted();
    };
}

SWEEP_ROW(calcCommon, "JMHelpExit")
{
    row.noUserData = "prints the usage";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        // The stop is a return value, which leaves the decision to end to the caller. Were the
        // entry to call exit, the sweep would end with it.
        c.expect(JMHelpExit() == CFG_STOP_HELP, "usage printed, the stop asked for, the process not ended");
        return c.accepted();
    };
}
