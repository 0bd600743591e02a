/*
 * Feeds the library short files, bad sizes, mismatched records and paths that are not regular
 * files, and expects -1 each time. One test runs a table of small lambdas, where codes other than
 * -1 tell a setup failure or a changed record from a proper refusal. The remaining tests look
 * closer at what a refusal leaves behind: they compare records or samples before and after the
 * call and search the captured standard output for a message. BmpFile, LoadInto and ReadFrom
 * prepare the input files in a temporary directory.
 */
#include "AlgLibTestSupport.h"

#include <string.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace algtest;

namespace {

// Appends the low byte first, the order BMP headers use, so 40 becomes 28 00 in hexadecimal.
void Put16(QByteArray &b, uint32_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(QByteArray &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

/* An 8-bit Windows BMP whose header fields can be spoiled. */
struct BmpFile {
    // The defaults describe a consistent file: four rows of four 8-bit pixels need 16 bytes, and a
    // 4-byte row needs no padding. A case changes as few fields as it can, so that the refusal has
    // one cause.
    uint32_t infoSize = 40;
    int32_t width = 4;
    int32_t height = 4;
    int tableEntries = 256;
    int pixelBytes = 16;
    int64_t offBits = -1; // computed when negative
    int64_t fileSize = -1;

    QByteArray Bytes() const
    {
        // The file header takes 14 bytes and the info header 40, so the default pixel offset is 54
        // + 4 * 256 = 1078 and the default file size 1078 + 16 = 1094.
        const uint32_t off = offBits >= 0 ? static_cast<uint32_t>(offBits) : 54 + 4 * tableEntries;
        QByteArray b("BM");
        Put32(b, fileSize >= 0 ? static_cast<uint32_t>(fileSize) : off + pixelBytes);
        Put32(b, 0);
        Put32(b, off);
        Put32(b, infoSize);
        Put32(b, static_cast<uint32_t>(width));
        Put32(b, static_cast<uint32_t>(height));
        Put16(b, 1);
        Put16(b, 8);
        // Six zero words complete the 40-byte info header. These 40 bytes are written whatever
        // infoSize claims.
        for (int i = 0; i < 6; ++i)
            Put32(b, 0);
        b += QByteArray(4 * tableEntries, '\x10');
        b += QByteArray(pixelBytes, '\x20');
        return b;
    }
};

/* Loads bytes as a bitmap into a record that already holds one; -2 when the record changed. */
int32_t LoadInto(const QString &dir, const QByteArray &bytes)
{
    const QString path = dir + "/in.bmp";
    // -3 marks a failed setup, so it can't pass for the expected -1.
    if (!WriteAll(path, bytes))
        return -3;
    Bitmap bmp;
    ALG_LIB_BMP_Create(bmp.get(), 2, 2);
    // The address of the old header serves as the mark: a refused load must not have replaced it.
    // Only the pointer is compared, not the header's contents.
    const BITMAPINFO *header = bmp->m_pstBMI;
    const int32_t ret = ALG_LIB_BMP_LoadFromPath(bmp.get(), QFile::encodeName(path).constData());
    if (ret != 0 && bmp->m_pstBMI != header)
        return -2;
    return ret;
}

/* Reads a frame file of `bytes` into the picture with reader. */
int32_t ReadFrom(const QString &dir, const QByteArray &bytes, const std::function<int32_t(FILE *)> &reader)
{
    const QString path = dir + "/in.bin";
    if (!WriteAll(path, bytes))
        return -3;
    // The stream stays open while the reader runs and is closed when f leaves scope, also on the
    // early return of a refusal.
    File f(path, "rb");
    return reader(f.fp);
}

// One row of the table: a label for the failure message, and a call that gets the temporary
// directory and returns the library's result. The call returns -1 for a refusal, 0 when the
// library accepted the input, -2 when a record changed and -3 when the setup failed.
struct Refusal {
    const char *what;
    std::function<int32_t(const QString &)> call;
};

} // namespace

TEST(AlgLibRefusal, TruncatedFilesAndBadSizesAreRefused)
{
    const Refusal cases[] = {
        // Frame files.
        {"truncated planar frame", [](const QString &d) {
             // A 4 x 4 picture in 4:2:0 takes 16 + 4 + 4 = 24 bytes, so 20 bytes hold Y and U but
             // nothing of V.
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             return ReadFrom(d, QByteArray(20, 'x'), [&](FILE *fp) { return ALG_LIB_ReadOneFrame(f.get(), fp); });
         }},
        {"empty planar file", [](const QString &d) {
             // Without a single byte in the file, the first read already fails.
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             return ReadFrom(d, QByteArray(), [&](FILE *fp) { return ALG_LIB_ReadOneFrame(f.get(), fp); });
         }},
        {"truncated RAW frame", [](const QString &d) {
             // Eight samples of two bytes need 16 bytes; the file has 10.
             Raw r;
             ALG_LIB_InitRawMem16bit(r.get(), 4, 2, RAW_RGrGbB);
             return ReadFrom(d, QByteArray(10, 'x'), [&](FILE *fp) { return ALG_LIB_ReadOneRawFrameEx(r.get(), 12, fp); });
         }},
        {"truncated V210 frame", [](const QString &d) {
             // Six V210 pixels fill 16 bytes, so two rows need 32. The 20 bytes hold the first row
             // and 4 bytes of the second.
             Frame f;
             ALG_LIB_InitYuvMemEx(f.get(), 6, 2, PIXEL_FORMAT_YUV_PLANAR_422, 10);
             return ReadFrom(d, QByteArray(20, 'x'), [&](FILE *fp) { return ALG_LIB_ReadOneFrameV210(f.get(), 10, fp); });
         }},
        {"frame file without stream", [](const QString &) {
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_ReadOneFrame(f.get(), nullptr);
         }},
        // Bitmap files.
        {"bitmap file header cut short", [](const QString &d) { return LoadInto(d, QByteArray("BM\x10\x00", 4)); }},
        {"not a bitmap", [](const QString &d) { return LoadInto(d, "PK" + BmpFile().Bytes().mid(2)); }},
        {"info header cut short", [](const QString &d) { return LoadInto(d, BmpFile().Bytes().left(30)); }},
        {"unknown info header size", [](const QString &d) {
             // Only the size field changes; the 40 header bytes behind it stay the same.
             BmpFile b;
             b.infoSize = 108;
             return LoadInto(d, b.Bytes());
         }},
        {"colour table cut short", [](const QString &d) { return LoadInto(d, BmpFile().Bytes().left(54 + 400)); }},
        {"pixel rows larger than the data", [](const QString &d) {
             // The file size field follows pixelBytes, so the file agrees with itself. Only the 4
             // x 4 picture, which needs 16 bytes, contradicts the 8 present.
             BmpFile b;
             b.pixelBytes = 8;
             return LoadInto(d, b.Bytes());
         }},
        {"pixel data cut short", [](const QString &d) { return LoadInto(d, BmpFile().Bytes().left(54 + 1024 + 8)); }},
        {"pixel offset past the file size", [](const QString &d) {
             // The pixels start at 1078, beyond the 1000 bytes the header claims, although the
             // real file is complete.
             BmpFile b;
             b.fileSize = 1000;
             return LoadInto(d, b.Bytes());
         }},
        {"pixel data above 8191 bytes", [](const QString &d) {
             // 100 rows of 100 bytes are exactly the 10000 supplied, so the header is consistent
             // and the amount of data is the only ground for refusal.
             BmpFile b;
             b.width = 100;
             b.height = 100;
             b.pixelBytes = 10000;
             return LoadInto(d, b.Bytes());
         }},
        {"zero width", [](const QString &d) {
             BmpFile b;
             b.width = 0;
             return LoadInto(d, b.Bytes());
         }},
        {"negative width", [](const QString &d) {
             BmpFile b;
             b.width = -4;
             return LoadInto(d, b.Bytes());
         }},
        {"zero height", [](const QString &d) {
             BmpFile b;
             b.height = 0;
             return LoadInto(d, b.Bytes());
         }},
        // Sizes of new records.
        {"frame wider than 16384", [](const QString &) {
             // One above the limit, with the other dimension kept small so that it can't be the
             // cause.
             Frame f;
             return ALG_LIB_InitYuvMemEx(f.get(), 16385, 2, PIXEL_FORMAT_YUV_PLANAR_420, 8);
         }},
        {"frame higher than 16384", [](const QString &) {
             Frame f;
             return ALG_LIB_InitYuvMemEx(f.get(), 2, 16385, PIXEL_FORMAT_YUV_PLANAR_420, 8);
         }},
        {"pixel format 12", [](const QString &) {
             Frame f;
             return ALG_LIB_InitYuvMem(f.get(), 2, 2, 12);
         }},
        {"pixel format 25", [](const QString &) {
             Frame f;
             return ALG_LIB_InitYuvMem(f.get(), 2, 2, 25);
         }},
        {"zero-width frame", [](const QString &) {
             Frame f;
             return ALG_LIB_InitYuvMem(f.get(), 0, 2, PIXEL_FORMAT_YUV_PLANAR_420);
         }},
        {"margins beyond 16384", [](const QString &) {
             // The picture alone would fit, but 16000 + 200 + 200 = 16400 samples a row do not.
             Frame f;
             return ALG_LIB_InitYuvMemMargin(f.get(), 16000, 2, PIXEL_FORMAT_YUV_PLANAR_420, 8, 0, 0, 200, 200);
         }},
        {"sample bytes above 128", [](const QString &) {
             // 1024 bits already take 128 bytes a sample, so 2048 bits go past that limit.
             Frame f;
             return ALG_LIB_InitYuvMemEx(f.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_420, 2048);
         }},
        {"RAW format 0", [](const QString &) {
             Raw r;
             // The result is kept while the pointer is checked, because a refusal must also leave
             // no memory in the record.
             const int32_t ret = ALG_LIB_InitRawMemEx(r.get(), 4, 4, 0, 16);
             return r->pRawData == nullptr ? ret : -2;
         }},
        {"RAW format 4", [](const QString &) {
             Raw r;
             const int32_t ret = ALG_LIB_InitRawMemEx(r.get(), 4, 4, 4, 16);
             return r->pRawData == nullptr ? ret : -2;
         }},
        {"RAW wider than 16384", [](const QString &) {
             Raw r;
             return ALG_LIB_InitRawMem16bit(r.get(), 16385, 4, RAW_RGrGbB);
         }},
        {"RAW higher than 16384", [](const QString &) {
             Raw r;
             return ALG_LIB_InitRawMem16bit(r.get(), 4, 16385, RAW_RGrGbB);
         }},
        {"bitmap higher than 16384", [](const QString &) {
             Bitmap b;
             return ALG_LIB_BMP_Create(b.get(), 4, 16385);
         }},
        {"bitmap row above 16384 bytes", [](const QString &) {
             // 6000 pixels are well below 16384, so it is the row counted in bytes that is too
             // long.
             Bitmap b;
             return ALG_LIB_BMP_Create(b.get(), 6000, 2);
         }},
        {"empty bitmap", [](const QString &) {
             Bitmap b;
             return ALG_LIB_BMP_Create(b.get(), 0, 2);
         }},
        // Copies into records that cannot take them.
        {"copy into a smaller frame", [](const QString &) {
             Frame src, dst;
             ALG_LIB_InitYuvMem(src.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             ALG_LIB_InitYuvMem(dst.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420);
             // Fills the source's whole 40-byte block, A, Y, U and V, with 7. The destination's
             // first luma sample is expected to be 0 still, so a copy that began before the size
             // check would show up as -2.
             memset(src->pVirAddr[A_INDEX], 7, 2 * 16 + 2 * 4);
             const int32_t ret = ALG_LIB_CopyYuvMem(dst.get(), src.get());
             return Plane<uint8_t>(dst.get(), Y_INDEX)[0] == 0 ? ret : -2;
         }},
        {"plane copy between bit widths", [](const QString &) {
             // Both frames are 4 x 4 in the same format; only the width of a sample differs.
             Frame src, dst;
             ALG_LIB_InitYuvMemEx(src.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 16);
             ALG_LIB_InitYuvMem(dst.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_CopyYuvCompnet(dst.get(), src.get(), 0);
         }},
        {"clone onto itself", [](const QString &) {
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_CloneYuvMem(f.get(), f.get());
         }},
        {"4:2:0 field into a 4:4:4 frame", [](const QString &) {
             // The field has the right width and half the height, which leaves the chroma format
             // as the only disagreement.
             Frame frame, field;
             ALG_LIB_InitYuvMem(frame.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_444);
             ALG_LIB_InitYuvMem(field.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_Field2Frame(frame.get(), field.get(), nullptr);
         }},
        {"narrower field", [](const QString &) {
             // No top field is passed, so the refusal must come from checking the bottom one,
             // which is 2 samples wide instead of 4.
             Frame frame, field;
             ALG_LIB_InitYuvMem(frame.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             ALG_LIB_InitYuvMem(field.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_Frame2Field(nullptr, field.get(), frame.get());
         }},
        {"semi-planar order of a luma-only frame", [](const QString &) {
             // Without U and V planes there is nothing to reorder, and that counts as a refusal,
             // not as success.
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_400);
             return ALG_LIB_PlanToSemi(f.get());
         }},
        {"planar order of more than 16384 chroma samples", [](const QString &) {
             // Each chroma plane holds 256 x 128 = 32768 samples, twice the limit, while the frame
             // itself has an ordinary size.
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 512, 256, PIXEL_FORMAT_YUV_SEMIPLANAR_420);
             return ALG_LIB_SemiToPlan(f.get());
         }},
        {"bitmap into a smaller frame", [](const QString &) {
             Bitmap b;
             Frame f;
             ALG_LIB_BMP_Create(b.get(), 4, 4);
             ALG_LIB_InitYuvMem16bit(f.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_444);
             return ALG_LIB_BMP_DumpToFrame(f.get(), b.get());
         }},
        {"bitmap into a frame without chroma", [](const QString &) {
             // The frame is larger than the bitmap, so room is not the problem; the missing U and
             // V planes are.
             Bitmap b;
             Frame f;
             ALG_LIB_BMP_Create(b.get(), 2, 2);
             ALG_LIB_InitYuvMem16bit(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_400);
             return ALG_LIB_BMP_DumpToFrame(f.get(), b.get());
         }},
        {"8-bit pixels dumped as 32-bit ones", [](const QString &d) {
             const QString path = d + "/grey.bmp";
             WriteAll(path, BmpFile().Bytes());
             Bitmap b;
             Frame f;
             // The unspoiled BmpFile must load here. That also shows that the bitmap cases above
             // fail through their one changed field and not through the template.
             if (ALG_LIB_BMP_LoadFromPath(b.get(), QFile::encodeName(path).constData()) != 0)
                 return -3;
             ALG_LIB_InitYuvMem16bit(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_444);
             return ALG_LIB_BMP_DumpToFrame(f.get(), b.get()); // the record's type 0 does not fit 8-bit pixels
         }},
        {"frame into a bitmap of another size", [](const QString &) {
             Bitmap b;
             Frame f;
             ALG_LIB_BMP_Create(b.get(), 2, 2);
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_444);
             return ALG_LIB_BMP_DumpFromFrame(b.get(), f.get());
         }},
        {"16-bit frame into a bitmap", [](const QString &) {
             // Size and 4:4:4 format match the bitmap, so only the 16-bit samples stand in the
             // way.
             Bitmap b;
             Frame f;
             ALG_LIB_BMP_Create(b.get(), 2, 2);
             ALG_LIB_InitYuvMem16bit(f.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_444);
             return ALG_LIB_BMP_DumpFromFrame(b.get(), f.get());
         }},
        {"4:2:0 frame into a bitmap", [](const QString &) {
             // Size and 8-bit samples match; the subsampled chroma is the obstacle.
             Bitmap b;
             Frame f;
             ALG_LIB_BMP_Create(b.get(), 2, 2);
             ALG_LIB_InitYuvMem(f.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_BMP_DumpFromFrame(b.get(), f.get());
         }},
        {"1555 conversion of a 16-bit source", [](const QString &) {
             // The destination type is right for the conversion. The source is 1555 as well, which
             // the conversion does not take as input.
             Bitmap s, d;
             ALG_LIB_BMP_CreateEx(s.get(), 2, 2, BITMAP_TYPE_1555);
             ALG_LIB_BMP_CreateEx(d.get(), 2, 2, BITMAP_TYPE_1555);
             return ALG_LIB_BMP_888To1555(d.get(), s.get());
         }},
        {"wrapped header whose colour table overruns the block", [](const QString &) {
             BITMAPINFO info = {};
             info.bmiHeader.biSize = 40;
             info.bmiHeader.biWidth = 2;
             info.bmiHeader.biHeight = 2;
             info.bmiHeader.biBitCount = 24;
             // A table of 1000 entries of four bytes would reach far past the BITMAPINFO on the
             // stack.
             info.bmiHeader.biClrUsed = 1000;
             uint8_t pixels[16] = {};
             Bitmap b;
             ALG_LIB_BMP_Create(b.get(), 2, 2);
             const BITMAPINFO *before = b->m_pstBMI;
             const int32_t ret = ALG_LIB_BMP_CreateWithHeader(b.get(), &info, pixels);
             // The record must keep its old header and still own its pixels. Otherwise its
             // destructor would work on a mixture of the old bitmap and the refused one.
             return b->m_pstBMI == before && b->m_s32OwnBits == 1 ? ret : -2;
         }},
        // Sample widths the functions do not handle.
        {"rescaling 8-bit samples", [](const QString &) {
             Frame f;
             ALG_LIB_InitYuvMem(f.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420);
             return ALG_LIB_DataConvert(f.get(), 0);
         }},
        {"V210 of a 12-bit frame", [](const QString &d) {
             // The file has the full 32 bytes for 6 x 2 pixels, so its length can't cause the
             // refusal.
             Frame f;
             ALG_LIB_InitYuvMemEx(f.get(), 6, 2, PIXEL_FORMAT_YUV_PLANAR_422, 12);
             return ReadFrom(d, QByteArray(32, 'x'), [&](FILE *fp) { return ALG_LIB_ReadOneFrameV210(f.get(), 10, fp); });
         }},
        {"RAW samples wider than 64 bits", [](const QString &d) {
             Raw r;
             // Making a RAW record with 80-bit samples is not what is tested; the read must refuse
             // it. The file has 64 bytes, plenty for two samples.
             ALG_LIB_InitRawMemEx(r.get(), 2, 1, RAW_RGrGbB, 80);
             return ReadFrom(d, QByteArray(64, 'x'), [&](FILE *fp) { return ALG_LIB_ReadOneRawFrameEx(r.get(), 16, fp); });
         }},
    };
    // The cases share one directory and overwrite the same in.bmp and in.bin, so they have to run
    // one after another.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Refusal &c : cases) {
        int32_t ret = 0;
        // Capturing keeps the library's messages out of the test log. The result is checked after
        // the capture ends, and with EXPECT, so one bad case is reported with its label and the
        // rest still run.
        CaptureStdout([&] { ret = c.call(dir.path()); });
        EXPECT_EQ(-1, ret) << c.what;
    }
}

// A frame or RAW frame that cannot be made leaves the caller's record as it was.
TEST(AlgLibRefusal, RefusedFramesLeaveTheRecord)
{
    struct Size {
        uint32_t width, height;
    };
    // Zero and too large, once for the width and once for the height; 1u << 20 is 1048576 rows.
    for (const Size &size : {Size{0, 8}, Size{8, 0}, Size{16385, 2}, Size{2, 1u << 20}}) {
        algVIDEO_FRAME_S frame;
        // The pattern makes any write to the record visible, even one that stores zero. A plain
        // record is used instead of the Frame wrapper, whose destructor would try to free the
        // patterned pointers.
        memset(&frame, 0x5a, sizeof frame);
        const algVIDEO_FRAME_S before = frame;
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, ALG_LIB_InitYuvMem16bit(&frame, size.width, size.height, PIXEL_FORMAT_YUV_PLANAR_420));
        EXPECT_EQ(-1, ALG_LIB_InitYuvMemMargin(&frame, size.width, size.height, PIXEL_FORMAT_YUV_PLANAR_420, 8, 2, 2, 2, 2));
        algRAW_FRAME_S raw;
        memset(&raw, 0x5a, sizeof raw);
        const algRAW_FRAME_S rawBefore = raw;
        // The RAW record goes through the same sizes, under the same capture as the two frame
        // calls.
        EXPECT_EQ(-1, ALG_LIB_InitRawMem16bit(&raw, size.width, size.height, RAW_RGrGbB));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(0, memcmp(&before, &frame, sizeof frame)) << size.width << " x " << size.height;
        EXPECT_EQ(0, memcmp(&rawBefore, &raw, sizeof raw)) << size.width << " x " << size.height;
    }
}

TEST(AlgLibRefusal, ShortFrameFilesStoreNothingAndNameTheFile)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // Describes one frame reader: init makes the record, samples copies out the memory to compare,
    // and read consumes the stream. Each function gets both a Frame and a Raw and uses the one it
    // needs.
    struct Reader {
        const char *what;
        std::function<void(Frame &, Raw &)> init;
        std::function<std::vector<uint8_t>(Frame &, Raw &)> samples;
        std::function<int32_t(Frame &, Raw &, FILE *)> read;
        int fileBytes; // more than one row, less than one frame
    };
    // The size function counts samples, and the two frames that use this lambda hold 10-bit or
    // 16-bit samples, hence two bytes for each.
    auto luma = [](Frame &f, Raw &) {
        const uint8_t *y = static_cast<const uint8_t *>(f->pVirAddr[Y_INDEX]);
        return std::vector<uint8_t>(y, y + ALG_LIB_GetLumaMemSize(f.get()) * 2);
    };
    // A row takes 16 bytes in all three files: 8 samples of 2 bytes for planar and RAW, one
    // 16-byte group for V210. The 40 bytes are thus two and a half rows of four, so a reader that
    // stored row by row would leave two rows behind.
    const Reader readers[] = {
        {"planar", [](Frame &f, Raw &) { ALG_LIB_InitYuvMemEx(f.get(), 8, 4, PIXEL_FORMAT_YUV_PLANAR_420, 16); }, luma,
         [](Frame &f, Raw &, FILE *fp) { return ALG_LIB_ReadOneFrameEx(f.get(), 16, fp); }, 40},
        {"V210", [](Frame &f, Raw &) { ALG_LIB_InitYuvMemEx(f.get(), 6, 4, PIXEL_FORMAT_YUV_PLANAR_422, 10); }, luma,
         [](Frame &f, Raw &, FILE *fp) { return ALG_LIB_ReadOneFrameV210(f.get(), 10, fp); }, 40},
        {"RAW", [](Frame &, Raw &r) { ALG_LIB_InitRawMem16bit(r.get(), 8, 4, RAW_RGrGbB); },
         [](Frame &, Raw &r) {
             const uint8_t *p = static_cast<const uint8_t *>(r->pRawData);
             return std::vector<uint8_t>(p, p + 8 * 4 * 2);
         },
         [](Frame &, Raw &r, FILE *fp) { return ALG_LIB_ReadOneRawFrameEx(r.get(), 12, fp); }, 40},
    };
    for (const Reader &reader : readers) {
        SCOPED_TRACE(reader.what);
        Frame f;
        Raw r;
        reader.init(f, r);
        // Taken before the read, as a copy, so later writes to the frame can't change it.
        const std::vector<uint8_t> before = reader.samples(f, r);
        int32_t ret = 0;
        const std::string out = CaptureStdout([&] {
            // The file bytes are 0x7F, which stands out against the samples of a new frame if any
            // row is stored.
            ret = ReadFrom(d, QByteArray(reader.fileBytes, '\x7F'), [&](FILE *fp) { return reader.read(f, r, fp); });
        });
        EXPECT_EQ(-1, ret);
        EXPECT_EQ(before, reader.samples(f, r));
        // The readers get only a FILE pointer, yet the message has to contain the path of the file
        // behind it, followed by a closing bracket.
        EXPECT_NE(std::string::npos, out.find("/in.bin)")) << out;
    }
}

TEST(AlgLibRefusal, RefusedBitmapKeepsItsRecord)
{
    Bitmap bmp;
    ASSERT_EQ(0, ALG_LIB_BMP_Create(bmp.get(), 4, 2));
    // Copies the structure, not the bitmap behind it. Comparing the bytes later shows whether any
    // pointer or field was replaced.
    const algBITMAP_S before = bmp.b;
    // Zero, negative and too large sizes, each beside a valid other dimension. The width is signed
    // and the height is not, so only the width can be negative.
    for (const auto &size : {std::pair<int32_t, uint32_t>{0, 2}, {4, 0}, {-3, 2}, {20000, 2}, {4, 20000}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        const std::string out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_BMP_Create(bmp.get(), size.first, size.second)); });
        EXPECT_EQ(0, memcmp(&before, &bmp.b, sizeof before));
        EXPECT_NE(std::string::npos, out.find("Condition")) << out;
    }
    // After five refusals the record must still be usable, not merely unchanged.
    EXPECT_EQ(4, ALG_LIB_BMP_GetWidth(bmp.get()));
}

TEST(AlgLibRefusal, FolderIsNoFile)
{
    QTemporaryDir dir;
    // A non-null start value makes it visible that the function itself sets the pointer to null.
    // The value must never be used as a stream.
    FILE *fp = reinterpret_cast<FILE *>(0x1);
    const std::string path = QFile::encodeName(dir.path()).toStdString();
    const std::string out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_FOPEN(&fp, path.c_str(), "rb")); });
    EXPECT_EQ(nullptr, fp);
    EXPECT_NE(std::string::npos, out.find("\"" + path + "\" is a folder")) << out;
}

// A pipe without a writer, a device, a folder and a 3 GB sparse file given to the readers of a
// user's file: each is refused at once, names the file and leaves its output as it was.
TEST(AlgLibRefusal, ReadersTakeOnlyRegularFiles)
{
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string fifo = folder + "/pipe";
    const std::string sparse = folder + "/sparse";
    // Opening a pipe for reading normally waits for a writer. A reader that opened first and
    // checked later would hang the test instead of failing it.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0666));
    const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT, 0666);
    // 3 << 30 is 3221225472 bytes, more than a signed 32-bit size can hold. The cast to off_t
    // comes before the shift so that it isn't done in int. Extending the file by truncation writes
    // no data, so the test needs little disk space.
    ASSERT_EQ(0, ftruncate(fd, off_t(3) << 30));
    close(fd);

    const struct {
        const char *reader;
        std::function<bool(const std::string &)> refuses; // true: refused with the output kept
        bool takesSparse;                                  // the file is no regular file to it alone
    } readers[] = {
        {"ALG_LIB_FOPEN",
         [](const std::string &path) {
             // Refusal here means both the -1 and the pointer reset to null.
             FILE *fp = reinterpret_cast<FILE *>(0x1);
             return ALG_LIB_FOPEN(&fp, path.c_str(), "rb") == -1 && fp == nullptr;
         },
         true},
        {"ALG_LIB_BMP_LoadFromPath",
         [](const std::string &path) {
             Bitmap bmp;
             ALG_LIB_BMP_Create(bmp.get(), 2, 2);
             // The record already holds a bitmap, so a reader that released it before checking the
             // file would be caught.
             const algBITMAP_S before = bmp.b;
             return ALG_LIB_BMP_LoadFromPath(bmp.get(), path.c_str()) == -1
                 && memcmp(&before, &bmp.b, sizeof before) == 0;
         },
         false},
        {"GetConfigFileContent",
         [](const std::string &path) { return GetConfigFileContent(path.c_str()) == nullptr; },
         false},
    };
    for (const auto &reader : readers) {
        // /dev/zero never reports an end, so reading until the end of the file would not finish.
        for (const std::string &path : {fifo, std::string("/dev/zero"), folder, sparse}) {
            // The sparse file is a regular file, and ALG_LIB_FOPEN only opens it. The two readers
            // that load contents have to refuse it.
            if (path == sparse && reader.takesSparse)
                continue;
            SCOPED_TRACE(std::string(reader.reader) + " " + path);
            bool refused = false;
            const std::string out = CaptureStdout([&] { refused = reader.refuses(path); });
            EXPECT_TRUE(refused);
            // The message must name the path, so that a user can tell which file was turned down.
            EXPECT_NE(std::string::npos, out.find(path)) << out;
        }
    }
}

TEST(AlgLibRefusal, PlanesWhoseRowsAreNarrowerThanThePictureGetNoMemory)
{
    algVIDEO_FRAME_S f{};
    f.enPixelFormat = PIXEL_FORMAT_YUV_PLANAR_420;
    f.u32Width = 16;
    f.u32Height = 8;
    f.u32BitWidth = 8;
    // All four planes get rows of 8 samples. That is enough for the chroma of a 16-wide 4:2:0
    // picture but half of what Y and A need.
    for (uint32_t &stride : f.u32Stride)
        stride = 8;
    std::string msg = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_GetYuvMem(&f)); });
    EXPECT_NE(std::string::npos, msg.find("u32Stride"));
    EXPECT_EQ(nullptr, f.pVirAddr[A_INDEX]);
    f.u32Stride[Y_INDEX] = f.u32Stride[A_INDEX] = 16; // chroma rows of 8 hold the 4:2:0 chroma width
    // The same record succeeds once Y and A are wide enough, which shows that the refusal left it
    // reusable.
    ASSERT_EQ(0, ALG_LIB_GetYuvMem(&f));
    EXPECT_NE(nullptr, f.pVirAddr[V_INDEX]);
    // The record has no wrapper here, so it must be released by hand.
    ALG_LIB_FreeYuvMem(&f);
}
