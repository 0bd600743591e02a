/*
 * Exercises the ALG_LIB_BMP functions in memory and through real files: bitmaps are created or
 * wrapped, saved, loaded back, exchanged with planar frames and converted between pixel formats.
 * Input files are put together byte by byte with Put16, Put32 and WinBmp, so the loader also meets
 * layouts such as a negative height or a 12-byte header. Two rules run through the tests: stored
 * rows go from bottom to top, padded to a multiple of four bytes, and a refused load or save
 * leaves the record or file as it was. Calls that create, load, save or convert return 0 on
 * success and -1 on refusal.
 */
#include "AlgLibTestSupport.h"

#include "FullDisk.h"

#include <QDir>

#include <string.h>
#include <sys/stat.h>

#include <vector>

using namespace algtest;

namespace {

// Appends the low 16 bits of v with the low byte first, the byte order of BMP files whatever the
// host uses. Higher bits are dropped.
void Put16(QByteArray &b, uint32_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so 54 is stored as 36 00 00 00. A negative height cast to uint32_t
// keeps its two's complement bits: -2 becomes FE FF FF FF.
void Put32(QByteArray &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

/* A Windows BMP file with a 40-byte info header. */
QByteArray WinBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t clrUsed, const QByteArray &table,
                  const QByteArray &pixels)
{
    // The pixels are written as given, so the caller must pass rows already padded to four bytes
    // and in file order. Their size is not checked against width, height or bitCount, which lets a
    // test write a header that does not fit its pixels.
    QByteArray b("BM");
    // 54 is the 14-byte file header plus the 40-byte info header. A table of 256 four-byte entries
    // moves the pixels to 54 + 1024 = 1078.
    const uint32_t offBits = 54 + static_cast<uint32_t>(table.size());
    Put32(b, offBits + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bitCount);
    // The last six header fields: compression, image size, two resolutions, colours used and
    // important colours. The image size stays 0, so a loader has to derive it from the dimensions.
    for (uint32_t v : {0u, 0u, 0u, 0u, clrUsed, 0u})
        Put32(b, v);
    return b + table + pixels;
}

// Four bytes an entry: blue, green and red all equal to the index, then a zero reserved byte. The
// cast keeps the bit pattern of indices above 127, so 256 entries give 256 different greys.
QByteArray GreyTable(int entries)
{
    QByteArray t;
    for (int i = 0; i < entries; ++i)
        for (char c : {static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), '\0'})
            t.append(c);
    return t;
}

// Takes ints so that values above 127 can stand in braces, where a list of char would reject them
// as narrowing. Each value is cut to its low byte.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

} // namespace

TEST(AlgLibBmp, CreateSaveAndRefuseReloadWithoutColourTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("white.bmp");
    Bitmap bmp;
    // Three pixels of 3 bytes make 9, rounded up to a stride of 12; the alignment of 3 is the
    // padding at the end of each row. Two such rows give the 24 white bytes compared below,
    // padding included.
    ASSERT_EQ(0, ALG_LIB_BMP_Create(bmp.get(), 3, 2));
    EXPECT_EQ(12, ALG_LIB_BMP_GetStride(bmp.get()));
    EXPECT_EQ(12, ALG_LIB_BITMAP_StorageWidth(bmp.get()));
    EXPECT_EQ(3, ALG_LIB_BMP_GetAlign(bmp.get()));
    EXPECT_EQ(3, ALG_LIB_BMP_GetWidth(bmp.get()));
    EXPECT_EQ(2, ALG_LIB_BMP_GetHeight(bmp.get()));
    EXPECT_EQ(0, ALG_LIB_BMP_GetNumClrEntries(bmp.get()));
    EXPECT_EQ(BITMAP_TYPE_888, bmp->m_enType);
    EXPECT_EQ(QByteArray(24, '\xFF'), QByteArray(reinterpret_cast<const char *>(bmp->m_pu8Bits), 24));
    // The record holds a grey ramp in memory although a 24-bit bitmap counts 0 colour entries. The
    // saved file leaves it out, hence 54 + 24 = 78 bytes.
    EXPECT_EQ(200, ALG_LIB_BMP_GetClrTabAddress(bmp.get())[200].rgbGreen);

    ASSERT_EQ(0, ALG_LIB_BMP_SaveToPath(bmp.get(), QFile::encodeName(path).constData()));
    const QByteArray file = ReadAll(path);
    ASSERT_EQ(78, file.size());
    EXPECT_EQ(QByteArray("BM"), file.left(2));
    EXPECT_EQ(78u, Le32(file, 2));
    EXPECT_EQ(54u, Le32(file, 10));
    EXPECT_EQ(40u, Le32(file, 14));
    EXPECT_EQ(24u, Le16(file, 28));

    // 24 bits without a colour table: not loaded, the record stays as it was.
    const BITMAPINFO *header = bmp->m_pstBMI;
    // Both pointers are kept to prove that the loader settles whether a file is usable before it
    // releases or replaces what the record holds.
    const uint8_t *bits = bmp->m_pu8Bits;
    EXPECT_EQ(-1, ALG_LIB_BMP_LoadFromPath(bmp.get(), QFile::encodeName(path).constData()));
    EXPECT_EQ(header, bmp->m_pstBMI);
    EXPECT_EQ(bits, bmp->m_pu8Bits);
    EXPECT_EQ(1, bmp->m_s32OwnBits);
}

TEST(AlgLibBmp, WrappedEightBitBitmapSavesItsColourTableAndLoadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grey.bmp");
    BITMAPINFO info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    // Blue, green and red differ in nearly all entries, so a table saved or loaded with its
    // channels swapped would fail the comparison at the end.
    for (int i = 0; i < 256; ++i)
        info.bmiColors[i] = RGBQUAD_S{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
    uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        Bitmap wrapped;
        ASSERT_EQ(0, ALG_LIB_BMP_CreateWithHeader(wrapped.get(), &info, pixels));
        EXPECT_EQ(BITMAP_TYPE_USER, wrapped->m_enType);
        // -1 marks pixels that belong to the caller. They are a local array here, so releasing the
        // record must drop the pointer without freeing them.
        EXPECT_EQ(-1, wrapped->m_s32OwnBits);
        EXPECT_EQ(1, wrapped->m_s32ByteCnt);
        EXPECT_EQ(256, ALG_LIB_BMP_GetNumClrEntries(wrapped.get()));
        ASSERT_EQ(0, ALG_LIB_BMP_SaveToPath(wrapped.get(), QFile::encodeName(path).constData()));
        EXPECT_EQ(0, ALG_LIB_BMP_Destory(wrapped.get()));
        EXPECT_EQ(nullptr, wrapped->m_pstBMI);
    }
    // The caller's pixels survive the release of the wrapping bitmap.
    EXPECT_EQ(8, pixels[7]);

    const QByteArray file = ReadAll(path);
    ASSERT_EQ(1078 + 8, file.size());
    EXPECT_EQ(1078u, Le32(file, 10));

    Bitmap loaded;
    ASSERT_EQ(0, ALG_LIB_BMP_LoadFromPath(loaded.get(), QFile::encodeName(path).constData()));
    EXPECT_EQ(1, loaded->m_s32OwnBits);
    EXPECT_EQ(1, loaded->m_s32ByteCnt);
    // The wrapped header left this field 0; the loaded record has 4 bytes a row times 2 rows.
    EXPECT_EQ(8u, loaded->m_pstBMI->bmiHeader.biSizeImage);
    EXPECT_EQ(0, memcmp(pixels, loaded->m_pu8Bits, 8));
    EXPECT_EQ(0, memcmp(info.bmiColors, loaded->m_pstBMI->bmiColors, sizeof(info.bmiColors)));
    EXPECT_EQ(5, *ALG_LIB_BMP_GetPixelAddress(loaded.get(), 0, 0)); // top row is stored last
}

TEST(AlgLibBmp, ColourTableSizes)
{
    struct Case {
        uint16_t bitCount;
        uint32_t clrUsed;
        int32_t entries;
        bool warns;
    };
    // With clrUsed 0 the depth decides: 2, 16 or 256 entries up to 8 bits, none at 24. Otherwise
    // clrUsed counts, capped at what the depth can address: 20 at 4 bits becomes 16 with a
    // warning, 100 at 8 bits stays 100. At 24 bits there is no such cap, so 5 stays 5.
    const Case cases[] = {
        {1, 0, 2, false}, {4, 0, 16, false}, {8, 0, 256, false}, {24, 0, 0, false},
        {4, 20, 16, true}, {8, 100, 100, false}, {24, 5, 5, false}, {1, 3, 2, true},
    };
    for (const Case &c : cases) {
        BITMAPINFOHEADER_S h = {};
        h.biSize = 40;
        h.biBitCount = c.bitCount;
        h.biClrUsed = c.clrUsed;
        int32_t n = 0;
        const std::string out = CaptureStdout([&] { n = ALG_LIB_BMP_NumDIBColorEntries(&h); });
        EXPECT_EQ(c.entries, n) << c.bitCount << "/" << c.clrUsed;
        // Comparing two booleans checks both directions: the message must appear when a count is
        // capped and must be absent when it is not.
        EXPECT_EQ(c.warns, out.find("capped at the " + std::to_string(c.entries) + " colours") != std::string::npos);
        EXPECT_EQ(std::string::npos, out.find("Invalid")); // a capped count is no error
        // Here -1 means yes and 0 means no, unlike the status results of the other calls. The size
        // field tells the two header kinds apart: 40 here, 12 below.
        EXPECT_EQ(-1, ALG_LIB_BMP_IsWinDIB(&h));
    }
    BITMAPCOREHEADER_S core = {12, 2, 2, 1, 8};
    // Both layouts start with their size, so it has to be read before anything else. The bit count
    // lies at byte 10 of the short header but at byte 14 of the long one, which is already past
    // the end of this object.
    const auto *asInfo = reinterpret_cast<const BITMAPINFOHEADER_S *>(&core);
    EXPECT_EQ(0, ALG_LIB_BMP_IsWinDIB(asInfo));
    EXPECT_EQ(256, ALG_LIB_BMP_NumDIBColorEntries(asInfo));
    EXPECT_EQ(-1, ALG_LIB_BMP_NumDIBColorEntries(nullptr));
}

TEST(AlgLibBmp, CoreHeaderAndTopDownFilesLoad)
{
    QTemporaryDir dir;
    // OS/2 file: 12-byte header, 3-byte colour entries.
    QByteArray core("BM");
    // 14 + 12 + 768 = 794, the start of the pixels.
    const uint32_t offBits = 14 + 12 + 256 * 3;
    Put32(core, offBits + 8);
    Put32(core, 0);
    Put32(core, offBits);
    Put32(core, 12);
    Put16(core, 2);
    Put16(core, 2);
    Put16(core, 1);
    Put16(core, 8);
    for (int i = 0; i < 256; ++i)
        core += Bytes({i, (2 * i) & 0xFF, 255 - i});
    // Each row is two pixels and two bytes of padding. The second row, 3 and 4, is the top of the
    // picture.
    core += Bytes({1, 2, 0, 0, 3, 4, 0, 0});
    const QString corePath = dir.filePath("core.bmp");
    ASSERT_TRUE(WriteAll(corePath, core));
    Bitmap a;
    ASSERT_EQ(0, ALG_LIB_BMP_LoadFromPath(a.get(), QFile::encodeName(corePath).constData()));
    // The short header is widened to the 40-byte form and each colour entry gains a zero reserved
    // byte, so users of a loaded record see one layout. Entry 100 was written as 100, 200, 155.
    EXPECT_EQ(40u, a->m_pstBMI->bmiHeader.biSize);
    EXPECT_EQ(2, a->m_pstBMI->bmiHeader.biWidth);
    EXPECT_EQ(8, a->m_pstBMI->bmiHeader.biBitCount);
    const RGBQUAD_S e = a->m_pstBMI->bmiColors[100];
    EXPECT_EQ((std::vector<int>{100, 200, 155, 0}), (std::vector<int>{e.rgbBlue, e.rgbGreen, e.rgbRed, e.rgbReserved}));
    EXPECT_EQ(3, *ALG_LIB_BMP_GetPixelAddress(a.get(), 0, 0));

    // A top-down file (negative height) is stored bottom-up like every other bitmap.
    const QString topDownPath = dir.filePath("topdown.bmp");
    ASSERT_TRUE(WriteAll(topDownPath, WinBmp(4, -2, 8, 0, GreyTable(256), Bytes({1, 2, 3, 4, 5, 6, 7, 8}))));
    Bitmap b;
    ASSERT_EQ(0, ALG_LIB_BMP_LoadFromPath(b.get(), QFile::encodeName(topDownPath).constData()));
    EXPECT_EQ(2, ALG_LIB_BMP_GetHeight(b.get()));
    EXPECT_EQ(1, *ALG_LIB_BMP_GetPixelAddress(b.get(), 0, 0));
    EXPECT_EQ(8, *ALG_LIB_BMP_GetPixelAddress(b.get(), 3, 1));
    // The loader reversed the rows and made the height positive: 5 6 7 8, last in the file, now
    // comes first in memory.
    EXPECT_EQ(5, b->m_pu8Bits[0]);
}

TEST(AlgLibBmp, FrameDumpsKeepRowsUpright)
{
    Frame rgb;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(rgb.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_444));
    // The planes carry colours directly, without a YUV conversion. The starting values 10, 50 and
    // 90 let any byte be traced to its plane and position: pixel (1, 1) is 21, 61, 101.
    FillPlane<uint8_t>(rgb.get(), Y_INDEX, 2, 2, [](uint32_t x, uint32_t y) { return 10 + 10 * y + x; }); // R
    FillPlane<uint8_t>(rgb.get(), U_INDEX, 2, 2, [](uint32_t x, uint32_t y) { return 50 + 10 * y + x; }); // G
    FillPlane<uint8_t>(rgb.get(), V_INDEX, 2, 2, [](uint32_t x, uint32_t y) { return 90 + 10 * y + x; }); // B
    FillPlane<uint8_t>(rgb.get(), A_INDEX, 2, 2, [](uint32_t x, uint32_t y) { return 1 + 2 * y + x; });

    Bitmap bmp;
    ASSERT_EQ(0, ALG_LIB_BMP_Create(bmp.get(), 2, 2));
    ASSERT_EQ(0, ALG_LIB_BMP_DumpFromFrame(bmp.get(), rgb.get()));
    // The first stored row is the frame's bottom row, in B, G, R order.
    EXPECT_EQ(Bytes({100, 60, 20, 101, 61, 21}), QByteArray(reinterpret_cast<const char *>(bmp->m_pu8Bits), 6));
    // A row is 6 bytes of pixels padded to 8. The dump writes only pixels, so the 0xFF from the
    // creation remains.
    EXPECT_EQ(0xFF, bmp->m_pu8Bits[6]); // padding left as it was
    EXPECT_EQ(10, ALG_LIB_BMP_GetPixelAddress(bmp.get(), 0, 0)[2]);

    Frame back;
    // The 8-bit values arrive in 16-bit samples without scaling: 10 stays 10.
    ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(back.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_444));
    ASSERT_EQ(0, ALG_LIB_BMP_DumpToFrame(back.get(), bmp.get()));
    const uint16_t *r = Plane<uint16_t>(back.get(), Y_INDEX);
    EXPECT_EQ((std::vector<int>{10, 11, 20, 21}), (std::vector<int>{r[0], r[1], r[2], r[3]}));
    EXPECT_EQ(91, Plane<uint16_t>(back.get(), V_INDEX)[1]);

    // 32-bit pixels carry alpha; 1555 pixels keep five bits a colour and one alpha bit.
    struct Case {
        uint32_t type;
        uint16_t r00, a00;
    };
    for (const Case &c : {Case{BITMAP_TYPE_8888, 10, 1}, Case{BITMAP_TYPE_1555, 10 & 31, 1}}) {
        SCOPED_TRACE(c.type);
        Bitmap alpha;
        ASSERT_EQ(0, ALG_LIB_BMP_CreateEx(alpha.get(), 2, 2, c.type));
        ASSERT_EQ(0, ALG_LIB_BMP_DumpFromFrame(alpha.get(), rgb.get()));
        Frame f;
        ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(f.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_444));
        ASSERT_EQ(0, ALG_LIB_BMP_DumpToFrame(f.get(), alpha.get()));
        EXPECT_EQ(c.r00, Plane<uint16_t>(f.get(), Y_INDEX)[0]);
        EXPECT_EQ(c.a00, Plane<uint16_t>(f.get(), A_INDEX)[0]);
        if (c.type == BITMAP_TYPE_1555) {
            const QByteArray stored(reinterpret_cast<const char *>(alpha->m_pu8Bits), 4);
            // This is the bottom left pixel, stored first. The dump keeps the low five bits of
            // each colour: 20 stays 20, 60 becomes 28 and 100 becomes 4, which with the alpha bit
            // gives 0xD384. ALG_LIB_BMP_888To1555, tested below, keeps the high five bits instead.
            EXPECT_EQ((1u << 15) | (20u << 10) | (60u & 31) << 5 | (100u & 31), Le16(stored, 0));
        }
    }
}

TEST(AlgLibBmp, PixelConversions)
{
    Bitmap src, dst;
    ASSERT_EQ(0, ALG_LIB_BMP_Create(src.get(), 1, 1));
    src->m_pu8Bits[0] = 255; // B
    src->m_pu8Bits[1] = 128; // G
    src->m_pu8Bits[2] = 8;   // R
    ASSERT_EQ(0, ALG_LIB_BMP_CreateEx(dst.get(), 1, 1, BITMAP_TYPE_1555));
    ASSERT_EQ(0, ALG_LIB_BMP_888To1555(dst.get(), src.get()));
    // The high five bits of each colour are kept: 8 >> 3 = 1, 128 >> 3 = 16, 255 >> 3 = 31, so 1
    // << 10 | 16 << 5 | 31 = 0x061F. The alpha bit stays clear.
    EXPECT_EQ(0x061F, dst->m_pu8Bits[0] | dst->m_pu8Bits[1] << 8);

    Bitmap s16, d32;
    ASSERT_EQ(0, ALG_LIB_BMP_CreateEx(s16.get(), 2, 1, BITMAP_TYPE_1555));
    ASSERT_EQ(0, ALG_LIB_BMP_CreateEx(d32.get(), 2, 1, BITMAP_TYPE_8888));
    const uint8_t in[4] = {0x00, 0x80, 0xFF, 0x7F}; // 0x8000, 0x7FFF
    memcpy(s16->m_pu8Bits, in, 4);
    ASSERT_EQ(0, ALG_LIB_BMP_1555To8888(d32.get(), s16.get()));
    const QByteArray out(reinterpret_cast<const char *>(d32->m_pu8Bits), 8);
    // A set alpha bit becomes 0x80, not 0xFF, and a colour is shifted up with zero low bits: 31 <<
    // 3 = 0xF8.
    EXPECT_EQ(0x80000000u, Le32(out, 0));
    EXPECT_EQ(0x00F8F8F8u, Le32(out, 4));
    EXPECT_EQ(-1, ALG_LIB_BMP_1555To8888(s16.get(), d32.get())); // wrong types

    // A destination over the source's pixels would overwrite them before they are read.
    Bitmap wide;
    ASSERT_EQ(0, ALG_LIB_BMP_CreateEx(wide.get(), 2, 1, BITMAP_TYPE_8888));
    // Kept so that the record gets its own buffer back at the end of the test; otherwise two
    // records would point at the same pixels when they go out of scope.
    uint8_t *const ownBits = wide->m_pu8Bits;
    wide->m_pu8Bits = s16->m_pu8Bits;
    EXPECT_EQ(-1, ALG_LIB_BMP_1555To8888(wide.get(), s16.get()));
    EXPECT_EQ(0, memcmp(in, s16->m_pu8Bits, 4));
    wide->m_pu8Bits = ownBits;
}

TEST(AlgLibBmp, OutOfRangePixelAddress)
{
    Bitmap bmp;
    ASSERT_EQ(0, ALG_LIB_BMP_Create(bmp.get(), 3, 2));
    // 12 bytes skip the bottom row, which is stored first; the x of 2 adds 2 bytes.
    EXPECT_EQ(bmp->m_pu8Bits + 12 + 2, ALG_LIB_BMP_GetPixelAddress(bmp.get(), 2, 0));
    // 3 is the first x past the width and, further down, 2 the first y past the height, so both
    // limits are tested at their edge.
    const std::string out = CaptureStdout([&] { EXPECT_EQ(nullptr, ALG_LIB_BMP_GetPixelAddress(bmp.get(), 3, 0)); });
    EXPECT_NE(std::string::npos, out.find("\"Attempt to get out of range pixel address\""));
    EXPECT_EQ(nullptr, ALG_LIB_BMP_GetPixelAddress(bmp.get(), 0, 2));
}

TEST(AlgLibBmp, SubBytePixelsKeepTheirRows)
{
    QTemporaryDir dir;
    // 4 bits a pixel, 5 pixels: 3 bytes of pixels padded to 4 a row.
    const QByteArray pixels = Bytes({0x12, 0x34, 0x50, 0, 0x67, 0x89, 0xA0, 0});
    const QString path = dir.filePath("four.bmp");
    ASSERT_TRUE(WriteAll(path, WinBmp(5, 2, 4, 0, GreyTable(16), pixels)));
    Bitmap bmp;
    ASSERT_EQ(0, ALG_LIB_BMP_LoadFromPath(bmp.get(), QFile::encodeName(path).constData()));
    EXPECT_EQ(4, ALG_LIB_BMP_GetStride(bmp.get()));
    EXPECT_EQ(1, ALG_LIB_BMP_GetAlign(bmp.get()));
    // The address is that of a whole byte holding two pixels, 6 and 7, at the start of the top
    // row.
    EXPECT_EQ(0x67, *ALG_LIB_BMP_GetPixelAddress(bmp.get(), 0, 0));
    // Column 4 exists in a picture 5 pixels wide, but the row has only 4 stored bytes, numbered 0
    // to 3.
    CaptureStdout([&] { EXPECT_EQ(nullptr, ALG_LIB_BMP_GetPixelAddress(bmp.get(), 4, 0)); });

    // Saved back, the file keeps its pixel bytes.
    const QString copy = dir.filePath("copy.bmp");
    ASSERT_EQ(0, ALG_LIB_BMP_SaveToPath(bmp.get(), QFile::encodeName(copy).constData()));
    const QByteArray file = ReadAll(copy);
    ASSERT_EQ(54 + 64 + 8, file.size());
    EXPECT_EQ(pixels, file.right(8));

    // Pixels of no size at all are refused.
    const QString empty = dir.filePath("zero.bmp");
    // A depth of 0 with two colours declared: the table is plausible, so the refusal has to come
    // from the depth. The record must stay empty.
    ASSERT_TRUE(WriteAll(empty, WinBmp(5, 2, 0, 2, GreyTable(2), pixels)));
    Bitmap none;
    EXPECT_EQ(-1, ALG_LIB_BMP_LoadFromPath(none.get(), QFile::encodeName(empty).constData()));
    EXPECT_EQ(nullptr, none->m_pstBMI);
}

TEST(AlgLibBmp, SaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    const QByteArray old(17, 'o');
    const QString path = disk.Place(QStringLiteral("old.bmp"), old);
    // Owner-only access is set so that the end of the test can tell whether a successful save
    // keeps the permissions of the file it replaces.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    Bitmap bmp;
    ASSERT_EQ(0, ALG_LIB_BMP_Create(bmp.get(), 64, 64));
    ASSERT_TRUE(disk.Fill());

    EXPECT_EQ(-1, ALG_LIB_BMP_SaveToPath(bmp.get(), QFile::encodeName(path).constData()));
    EXPECT_EQ(old, disk.Read(QStringLiteral("old.bmp")));
    // The old file must be the only entry: a failed save may not leave a partial or temporary file
    // behind.
    EXPECT_EQ(QStringList{QStringLiteral("old.bmp")}, disk.Entries());

    disk.Release();
    ASSERT_EQ(0, ALG_LIB_BMP_SaveToPath(bmp.get(), QFile::encodeName(path).constData()));
    // 64 pixels of 3 bytes make 192, already a multiple of four, so the rows have no padding.
    EXPECT_EQ(54 + 64 * 64 * 3, disk.Read(QStringLiteral("old.bmp")).size());
    // The mask includes ReadOther, so the check fails if the save opens the file to others as well
    // as if it loses an owner right.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    EXPECT_EQ(QStringList{QStringLiteral("old.bmp")}, disk.Entries());
}

TEST(AlgLibBmp, SaveLeavesWhatIsNoRegularFileInPlace)
{
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe.bmp")));
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("folder.bmp")));
    // Opening a pipe for writing blocks until a reader appears, and there is none here. The save
    // has to look at the file type before it opens the path, or this test would hang.
    ASSERT_EQ(0, mkfifo(pipe.constData(), 0600));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
    Bitmap bmp;
    ASSERT_EQ(0, ALG_LIB_BMP_Create(bmp.get(), 6, 4));
    for (const QByteArray &path : {pipe, folder}) {
        const std::string out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_BMP_SaveToPath(bmp.get(), path.constData())); });
        EXPECT_NE(std::string::npos, out.find("not a regular file")) << out;
        struct stat info;
        // A save that replaced the path with a new file would pass the checks above but leave a
        // regular file here.
        ASSERT_EQ(0, stat(path.constData(), &info));
        EXPECT_FALSE(S_ISREG(info.st_mode)) << path.constData();
    }
    // QDir::System is needed for the pipe to be listed. Exactly two entries show that no temporary
    // file remains.
    EXPECT_EQ(2, QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}
