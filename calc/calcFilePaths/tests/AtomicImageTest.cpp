// Images encoded in memory and written whole, or not at all.
#include "atomic_image.h"

#include "SeededFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 400 x 300 colour image whose channels follow the column, the row and their sum, so a shifted,
// flipped or channel-swapped result would differ. The casts wrap at 256: column 399 is stored as
// 143.
cv::Mat Gradient()
{
    cv::Mat image(300, 400, CV_8UC3);
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c)
            image.at<cv::Vec3b>(r, c) = cv::Vec3b(uchar(c), uchar(r), uchar(r + c));
    return image;
}

// The path in the byte encoding Qt uses for file names, as the calls outside Qt take plain
// strings.
std::string Native(const QString &path) { return QFile::encodeName(path).toStdString(); }

} // namespace

// A bitmap of 360 KB (cv::imwrite reports success for a truncated one), a PNG and a JPEG.
TEST(AtomicImage, AFolderWithoutRoomKeepsTheEarlierImage)
{
    // Each format is tried in each kind of folder, with a fresh folder every time so that no case
    // sees the leavings of another.
    for (const char *name : {"earlier.bmp", "earlier.png", "earlier.jpg"}) {
        for (const FolderWithoutRoom &kind : FoldersWithoutRoom()) {
            SCOPED_TRACE(std::string(name) + ", " + kind.name);
            const std::unique_ptr<SeededFolder> folder = kind.make();
            ASSERT_TRUE(folder->IsValid());
            // The earlier file is placed before Lock, while the folder still accepts writes. Its
            // text is no real image; only its bytes are compared afterwards.
            const QString path = folder->Place(QLatin1String(name), "an earlier image");
            ASSERT_TRUE(folder->Lock());
            std::string reason;
            EXPECT_FALSE(calcfiles::write_image_atomically(Native(path), Gradient(), {}, &reason));
            EXPECT_FALSE(reason.empty());
            EXPECT_EQ(folder->Read(QLatin1String(name)), QByteArray("an earlier image"));
            // The earlier name must be the sole entry, so a partly written temporary file would be
            // noticed.
            EXPECT_EQ(folder->Entries(), QStringList{QLatin1String(name)});
        }
    }
}

TEST(AtomicImage, TheWholeImageIsWrittenInTheFormatOfItsExtension)
{
    QTemporaryDir folder;
    const cv::Mat image = Gradient();
    for (const char *name : {"a.bmp", "a.png", "tmp\\b.png"}) {
        SCOPED_TRACE(name);
        // The third name needs its subfolder first; the test expects the backslash to act as a
        // separator.
        if (std::string(name).find('\\') != std::string::npos) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("tmp")));
        }
        const std::string path = Native(folder.path()) + "/" + name;
        ASSERT_TRUE(calcfiles::write_image_atomically(path, image));
        // imread gets the native form, since on Linux it would take a backslash as part of the
        // file name.
        const cv::Mat read = cv::imread(calcfiles::native_path(path), cv::IMREAD_UNCHANGED);
        // Sizes are compared first because cv::norm throws on images of different sizes.
        ASSERT_EQ(read.size(), image.size());
        // BMP and PNG are lossless, so the largest difference over all pixels and channels has to
        // be exactly 0.
        EXPECT_EQ(cv::norm(read, image, cv::NORM_INF), 0.0);
    }
    // JPEG is lossy, so only success and the image size are checked, not the pixels.
    EXPECT_TRUE(calcfiles::write_image_atomically(Native(folder.filePath("c.jpg")), image, {cv::IMWRITE_JPEG_QUALITY, 95}));
    EXPECT_EQ(cv::imread(Native(folder.filePath("c.jpg"))).size(), image.size());
    // No image, or no extension to encode it by: nothing is written.
    EXPECT_FALSE(calcfiles::write_image_atomically(Native(folder.filePath("d.png")), cv::Mat()));
    EXPECT_FALSE(calcfiles::write_image_atomically(Native(folder.filePath("e")), image));
    EXPECT_FALSE(calcfiles::write_image_atomically(Native(folder.filePath("f.nosuchformat")), image));
    // A refusal must not leave an empty or partial file under the requested name either.
    EXPECT_FALSE(QFile::exists(folder.filePath("d.png")));
    EXPECT_FALSE(QFile::exists(folder.filePath("e")));
    EXPECT_FALSE(QFile::exists(folder.filePath("f.nosuchformat")));
}
