/*
 * Writes a small lookup table with write_lut_file and compares the file byte for byte with one
 * built independently by SmallLut. The fixture supplies a fresh folder and table for each test;
 * the stride passed in decides how many zero bytes follow each row. The failure tests then look at
 * the folder itself, since a refused or broken write must leave neither a partial file nor a
 * changed old one.
 */
#include "lut_file.h"
#include "stitch_tune.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Emits the lowest byte first, whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void put_word(std::string &bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
}

// Three rows of 61 points whose x and y tell row and column apart.
struct SmallLut {
    std::vector<std::int32_t> points;
    stitch_lut_info info{};

    SmallLut()
    {
        for (std::int32_t row = 0; row < 3; ++row)
            for (std::int32_t col = 0; col < 61; ++col) {
                // Row 2, column 5 gives x = 82 and y = -2005, so a swapped axis or shifted row
                // changes the bytes; negative values also cover the sign bits.
                points.push_back(col * 16 + row);
                points.push_back(-(row * 1000 + col));
            }
        // The size is 366 values * 4 = 1464 bytes. The last member points into this object's own
        // vector, so a copied SmallLut would still refer to the original's points.
        info = {1920, 1080, 960, 3, 61, 3, 0, std::uint32_t(points.size() * 4), points.data()};
    }

    // The expected file: header, then each row of points and pad bytes.
    std::string expected(std::uint32_t pad) const
    {
        std::string bytes;
        for (std::uint32_t word : {61u, 3u, 0u, 0u, 960u, 3u})
            put_word(bytes, word);
        // Six words take 24 bytes; 76 zero bytes bring the header to 100.
        bytes.append(76, '\0');
        for (int row = 0; row < 3; ++row) {
            for (int k = 0; k < 61 * 2; ++k)
                put_word(bytes, static_cast<std::uint32_t>(points[row * 122 + k]));
            bytes.append(pad, '\0');
        }
        return bytes;
    }
};

class LutFile : public ::testing::Test
{
protected:
    std::string path(const char *name) const { return (dir.path() + "/" + name).toStdString(); }
    QTemporaryDir dir;
    SmallLut lut;
};

} // namespace

TEST_F(LutFile, PaddedRowsAtTheStride)
{
    // 61 points of 8 bytes make 488, rounded up to 496, which leaves the 8 pad bytes expected
    // below.
    ASSERT_EQ(kz_gdc_get_lut_buf_stride(960, 0), 496u);
    ASSERT_TRUE(stitchtune::write_lut_file(path("lut.bin").c_str(), &lut.info, 496));
    const std::string bytes = read_file(path("lut.bin"));
    EXPECT_EQ(bytes.size(), 100u + 3 * 496);
    EXPECT_EQ(bytes, lut.expected(8));
}

TEST_F(LutFile, StrideZeroWritesTheDataInOnePiece)
{
    ASSERT_TRUE(stitchtune::write_lut_file(path("lut.bin").c_str(), &lut.info, 0));
    EXPECT_EQ(read_file(path("lut.bin")), lut.expected(0));
}

TEST_F(LutFile, ReplacesAnOlderFile)
{
    std::ofstream(path("lut.bin")) << "old";
    ASSERT_TRUE(stitchtune::write_lut_file(path("lut.bin").c_str(), &lut.info, 0));
    EXPECT_EQ(read_file(path("lut.bin")), lut.expected(0));
}

TEST_F(LutFile, FailuresReportFalseAndLeaveNoFile)
{
    // The missing folder must not be created as a side effect.
    EXPECT_FALSE(stitchtune::write_lut_file(path("missing/lut.bin").c_str(), &lut.info, 496));
    EXPECT_FALSE(std::filesystem::exists(path("missing")));

    // Linux file systems commonly limit one name to 255 bytes, so 260 characters cannot be opened.
    const std::string long_name = path("") + std::string(260, 'n');
    EXPECT_FALSE(stitchtune::write_lut_file(long_name.c_str(), &lut.info, 0));

    // Rows longer than the stride, or data shorter than the rows.
    EXPECT_FALSE(stitchtune::write_lut_file(path("narrow.bin").c_str(), &lut.info, 480));
    stitch_lut_info short_data = lut.info;
    // The rows need 1464 bytes, so 100 must be refused before anything is read past the stated
    // size.
    short_data.data_size = 100;
    EXPECT_FALSE(stitchtune::write_lut_file(path("short.bin").c_str(), &short_data, 496));
    EXPECT_FALSE(stitchtune::write_lut_file(path("null.bin").c_str(), nullptr, 496));
    EXPECT_FALSE(stitchtune::write_lut_file(nullptr, &lut.info, 496));
    // Hidden files are listed too, so a leftover temporary file would also fail the test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LutFile, AFullDiskLeavesTheOldFile)
{
    std::ofstream(path("lut.bin")) << "old";
    {
        // The padded file needs 100 + 3 * 496 = 1588 bytes, so a limit of 1000 breaks the write
        // partway. The inner scope ends the limit object before the folder is examined.
        calcfiles::test_support::FileSizeLimit limit(1000);
        EXPECT_FALSE(stitchtune::write_lut_file(path("lut.bin").c_str(), &lut.info, 496));
    }
    EXPECT_EQ(read_file(path("lut.bin")), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
