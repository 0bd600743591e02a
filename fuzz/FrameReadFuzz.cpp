// Frame files fed to the frame readers: TbxYUVData and TbxRawData (a header of eight 32-bit
// fields, then the file) and the calculation library's YUV, RAW and bitmap readers (a small
// frame description, then the file). The first byte chooses the reader.
#include "FuzzInput.h"

#include "alg_lib.h"
#include "toolkit/TbxRawData.h"
#include "toolkit/TbxYUVData.h"
#include "util/QFileEx.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Modes 0 to 2 go to the toolkit readers and 3 to 5 to the calculation library. Modes 0 and 1 read
// the payload back from a file on disk, mode 2 converts it straight from memory, and the rest read
// it through a memory stream. No reader's result is checked, so a rejected frame just ends the
// run.
constexpr size_t kHeaderBytes = 32;
constexpr quint32 kBufferBytes = 1 << 16;
constexpr uint32_t kMaxAlgSide = 256;

// The caller must have checked for 32 bytes. Copying avoids a misaligned read, as the header
// starts one byte into the input.
void ReadHeader(const uint8_t *data, quint32 (&fields)[8])
{
    std::memcpy(fields, data, sizeof fields);
}

// Each run overwrites the same file; an empty payload still gives an empty file that is opened.
bool OpenFile(const uint8_t *data, size_t size, QFileEx &file)
{
    const QString path = FuzzFolder().filePath(QStringLiteral("frame.bin"));
    return FuzzWriteFile(path, reinterpret_cast<const char *>(data), size) && file.Open(path, QIODevice::ReadOnly);
}

void FuzzToolkitReaders(uint8_t mode, const uint8_t *data, size_t size)
{
    if (size < kHeaderBytes)
        return;
    quint32 f[8];
    ReadHeader(data, f);
    std::vector<uchar> buffer(kBufferBytes);
    if (mode == 2) {
        const TbxYUVData::YUVHead h{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, (f[4] & 1) != 0, &h, data + kHeaderBytes,
                             buffer.data(), quint32(size - kHeaderBytes), kBufferBytes);
        return;
    }
    QFileEx file;
    if (!OpenFile(data + kHeaderBytes, size - kHeaderBytes, file))
        return;
    if (mode == 0) {
        const TbxYUVData::YUVHead h{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        TbxYUVData::FileToBuffer(&h, file, buffer.data(), kBufferBytes);
    } else {
        // Only four fields are used here, yet the payload still starts after all eight.
        const TbxRawData::BasicInfo info{f[0], f[1], f[2], f[3]};
        TbxRawData::FileToBuffer(&info, file, buffer.data(), kBufferBytes);
    }
}

void FuzzAlgReaders(uint8_t mode, const uint8_t *data, size_t size)
{
    if (size < 8)
        return;
    // Adding 1 rules out a zero side: byte 0 gives 1, byte 255 gives 256.
    const uint32_t width = 1 + data[0] % kMaxAlgSide;
    const uint32_t height = 1 + data[1] % kMaxAlgSide;
    const uint32_t format = data[2];
    const uint32_t bits = data[3];
    const uint32_t fileBits = data[4];
    // Mode "rb" never writes, so the const_cast is harmless; some C libraries return null for a
    // zero length.
    FILE *in = fmemopen(const_cast<uint8_t *>(data + 8), size - 8, "rb");
    if (in == nullptr)
        return;
    if (mode == 3) {
        algVIDEO_FRAME_S pic {};
        // Memory is freed only when its initialisation succeeded.
        if (ALG_LIB_InitYuvMemEx(&pic, width, height, format, bits) == 0) {
            ALG_LIB_ReadOneFrameEx(&pic, fileBits, in);
            ALG_LIB_FreeYuvMem(&pic);
        }
    } else if (mode == 4) {
        algRAW_FRAME_S pic {};
        if (ALG_LIB_InitRawMemEx(&pic, width, height, format, bits) == 0) {
            ALG_LIB_ReadOneRawFrameEx(&pic, fileBits, in);
            ALG_LIB_FreeRawMem(&pic);
        }
    } else {
        // Zeroed first because it is destroyed even when loading fails.
        algBITMAP_S bitmap {};
        ALG_LIB_BMP_Load(&bitmap, in);
        ALG_LIB_BMP_Destory(&bitmap);
    }
    std::fclose(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // For example, byte 9 gives mode 3, the YUV reader.
    const uint8_t mode = data[0] % 6;
    if (mode < 3)
        FuzzToolkitReaders(mode, data + 1, size - 1);
    else
        FuzzAlgReaders(mode, data + 1, size - 1);
    return 0;
}
