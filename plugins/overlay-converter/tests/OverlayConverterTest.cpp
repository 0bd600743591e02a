/*
 * Drives the converter window through its own widgets and tests its static helpers apart from the
 * window. The fixture builds a window for each of its tests, queues file dialog answers before the
 * click that opens the dialog, and reads back the message texts collected in answers. A conversion
 * runs in the background, so tests that need its outcome wait until Browse is enabled again. The
 * tests at the end use no fixture: they check result texts, raw bytes and picture placement with
 * fixed numbers.
 */
#include "converter/TbxOSDConverter.h"
#include "window/TbxOSDImageView.h"
#include "window/TbxOverlayConverterDlg.h"

#include "DialogAnswers.h"
#include "FullDisk.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using TbxOsd::TbxOSDConverter;
using TbxOsd::TbxOSDImageView;
using TbxOsd::TbxOverlayConverterDlg;

namespace {

// Pure channel colours let a row be recognised by its strongest channel, even when lossy
// compression shifts the exact values.
const QRgb kRim = qRgb(255, 0, 0);
const QRgb kMiddle = qRgb(0, 255, 0);
const QRgb kCentre = qRgb(0, 0, 255);

// A square logo of three concentric rings of equal width: red rim, green middle, blue centre.
QImage RingLogo(int side)
{
    // The image must be square for the window to accept it; the corners outside the circle stay
    // black and add nothing to any channel.
    QImage logo(side, side, QImage::Format_RGB32);
    logo.fill(Qt::black);
    // Pixel centres run from 0 to side - 1, so the middle lies half a pixel below side / 2. For
    // side 300 the centre is 149.5 and the radius 150.
    const double centre = (side - 1) / 2.0;
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Distance as a fraction of the radius: below 1/3 is blue, from 1/3 to 2/3 green, from
            // 2/3 up to 1 red. With side 300 a pixel 120 away from the centre has r = 0.8 and
            // becomes red.
            const double r = std::hypot(x - centre, y - centre) / radius;
            if (r < 1.0)
                logo.setPixel(x, y, r >= 2.0 / 3 ? kRim : (r >= 1.0 / 3 ? kMiddle : kCentre));
        }
    }
    return logo;
}

// The colour channel that dominates the row's mean: 0 red, 1 green, 2 blue.
int DominantChannel(const QImage &image, int row)
{
    // Sums serve as well as means here, because the channels of a row share the same pixel count.
    double sums[3] = {0, 0, 0};
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, row);
        sums[0] += qRed(pixel);
        sums[1] += qGreen(pixel);
        sums[2] += qBlue(pixel);
    }
    // max_element returns the first of equal maxima, so a wholly black row would count as 0, red.
    return int(std::max_element(sums, sums + 3) - sums);
}

// Members are destroyed in reverse order of declaration, so window goes first, while answers and
// folder still exist. Keep window last when adding members.
class OsdWindow : public ::testing::Test
{
protected:
    // Finds a widget by the object name set in SetupForm, so renaming one there breaks these tests
    // at run time, not at compile time.
    template <class T>
    T *Child(const char *name) const
    {
        T *child = window->findChild<T *>(QLatin1String(name));
        // ASSERT_NE returns without a value and cannot be used in a function that returns one, so
        // EXPECT_NE reports the missing name and the pointer is still handed on.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit *Edit(const char *name) const { return Child<QLineEdit>(name); }
    QPushButton *Button(const char *name) const { return Child<QPushButton>(name); }

    // Saving again under the same name replaces the file, which some tests use to change a logo
    // after the window has loaded it.
    QString SaveLogo(const QString &name, const QImage &image)
    {
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void Browse(const QString &path)
    {
        // The answer has to be queued before the click, because the click runs the dialog request
        // to its end.
        answers.File(path);
        Button("btnBrowse")->click();
    }
    void Type(const char *name, const QString &text)
    {
        // setText does not emit editingFinished, so the signal is emitted by hand to run the
        // window's size check as leaving the field would.
        Edit(name)->setText(text);
        emit Edit(name)->editingFinished();
    }
    // Converts at the sizes shown and waits for the end of the conversion.
    void Convert()
    {
        Button("btnConvert")->click();
        // Browse is disabled when a conversion starts and enabled by the finish slot after success
        // and failure alike, so it marks the end of both. The ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(WaitUntil([this] { return Button("btnBrowse")->isEnabled(); }, 30000));
    }
    const TbxOSDImageView *Output() const { return Child<TbxOSDImageView>("viewOutput"); }

    WorkFolder folder;
    DialogAnswers answers;
    std::unique_ptr<TbxOverlayConverterDlg> window = std::make_unique<TbxOverlayConverterDlg>();
};

// The zeros are set by InitDialog and lie below the smallest size that can be typed; they stand
// until a logo is loaded.
TEST_F(OsdWindow, StartsWithNothingToConvertOrSave)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx OSD Converter"));
    EXPECT_EQ(window->size(), QSize(1196, 749));
    EXPECT_EQ(Edit("edWidth")->text(), QStringLiteral("0"));
    EXPECT_EQ(Edit("edHeight")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Edit("edSrc")->isEnabled());
    EXPECT_TRUE(Button("btnBrowse")->isEnabled());
    EXPECT_FALSE(Button("btnConvert")->isEnabled());
    EXPECT_FALSE(Button("btnSave")->isEnabled());
    EXPECT_EQ(Child<QTabWidget>("tabWidget")->currentIndex(), 0);
}

// The radius of the logo becomes the height of the strip. With 150 rows the three equal rings take
// about 50 rows each: red 0 to 49, green 50 to 99, blue 100 to 149.
TEST_F(OsdWindow, TheRingsOfTheLogoBecomeBandsOfTheStripRimOnTop)
{
    const QString logo = SaveLogo(QStringLiteral("rings.bmp"), RingLogo(300));
    Browse(logo);
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(Edit("edSrc")->text(), logo);
    EXPECT_EQ(Edit("edWidth")->text(), QStringLiteral("300"));
    EXPECT_TRUE(Button("btnConvert")->isEnabled());
    // Width and height are typed apart from each other; unlike the logo, the strip need not be
    // square.
    Type("edWidth", QStringLiteral("600"));
    Type("edHeight", QStringLiteral("150"));
    Convert();
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join('\n').toStdString();
    EXPECT_TRUE(Button("btnSave")->isEnabled());
    // The window turns to the Output tab, index 1, by itself once the strip has been loaded.
    EXPECT_EQ(Child<QTabWidget>("tabWidget")->currentIndex(), 1);
    const QImage strip = Output()->Image();
    ASSERT_EQ(strip.size(), QSize(600, 150));
    // The sampled rows keep clear of the borders near 50 and 100, where resampling and compression
    // can mix two colours.
    EXPECT_EQ(DominantChannel(strip, 10), 0);
    EXPECT_EQ(DominantChannel(strip, 25), 0);
    EXPECT_EQ(DominantChannel(strip, 75), 1);
    EXPECT_EQ(DominantChannel(strip, 125), 2);
    EXPECT_EQ(DominantChannel(strip, 140), 2);
}

TEST_F(OsdWindow, ANonSquareLogoIsRefusedButItsSizeIsShown)
{
    // The pixels are left unset, since only the 1000 x 800 size matters here.
    Browse(SaveLogo(QStringLiteral("wide.bmp"), QImage(1000, 800, QImage::Format_RGB32)));
    EXPECT_EQ(answers.Messages(), QStringList({"Error: The width and height of the input image are not same."}));
    EXPECT_EQ(Edit("edWidth")->text(), QStringLiteral("1000"));
    EXPECT_EQ(Edit("edHeight")->text(), QStringLiteral("800"));
    // The source field and the stored path are set only after the square check, so Convert has
    // nothing to work on and stays disabled.
    EXPECT_TRUE(Edit("edSrc")->text().isEmpty());
    EXPECT_FALSE(Button("btnConvert")->isEnabled());
}

// The window hands the converter a path, not the picture it loaded, so the file is read again at
// conversion time and the square rule has to hold a second time.
TEST_F(OsdWindow, ALogoThatIsNoLongerSquareIsAnsweredWithTheSquarePictureText)
{
    Browse(SaveLogo(QStringLiteral("logo.bmp"), RingLogo(64)));
    SaveLogo(QStringLiteral("logo.bmp"), QImage(200, 100, QImage::Format_RGB32)); // changed on disk
    Convert();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: Invalid input file, the width and height of the image must be same."));
    EXPECT_FALSE(Button("btnSave")->isEnabled());
}

// A failed load empties the window's input image but leaves the path, the source field and the
// preview alone. Convert therefore stays enabled and answers with the warning.
TEST_F(OsdWindow, AFailedLoadKeepsThePreviousLogoButConvertAsksForAValidOne)
{
    const QString logo = SaveLogo(QStringLiteral("square.bmp"), RingLogo(64));
    Browse(logo);
    QFile broken(folder.FilePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    Browse(broken.fileName());
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to load image file '%1'.").arg(broken.fileName()));
    EXPECT_EQ(Edit("edSrc")->text(), logo);
    EXPECT_FALSE(Child<TbxOSDImageView>("viewInput")->Image().isNull());
    // Clicked directly, not through Convert(), since the warning comes at once and no conversion
    // starts.
    Button("btnConvert")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Please import a valid image at first."));
    EXPECT_TRUE(Button("btnConvert")->isEnabled());
}

// Covers both halves of LimitSize: a whole number is moved to the nearest limit without a message,
// and other text brings back the kept size with one.
TEST_F(OsdWindow, EditedSizesAreLimitedTo100Through8192)
{
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"9000", "8192"}, {"50", "100"}, {"8192", "8192"}, {"100", "100"}, {"640", "640"}};
    for (const auto &c : cases) {
        for (const char *edit : {"edWidth", "edHeight"}) {
            Type(edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(Edit(edit)->text().toStdString(), c.shown) << edit << " <- " << c.typed;
        }
    }
    EXPECT_TRUE(answers.Messages().isEmpty());

    // A text that is no whole number shows the kept size again, with the sizes taken.
    Browse(SaveLogo(QStringLiteral("small.bmp"), RingLogo(64)));
    // Loading a logo shows its real size without limiting it, so 64 stands although typed sizes
    // start at 100.
    EXPECT_EQ(Edit("edWidth")->text(), QStringLiteral("64"));
    const std::pair<const char *, const char *> refused[] = {{"edWidth", "Width"}, {"edHeight", "Height"}};
    // The last text has only digits but exceeds the range of int, so it is refused like the others
    // instead of being lowered to 8192 as 9000 is.
    for (const char *typed : {"abc", "1e3", "", "99999999999"}) {
        for (const auto &[edit, name] : refused) {
            SCOPED_TRACE(std::string(edit) + " <- " + typed);
            Type(edit, QString::fromLatin1(typed));
            // The kept size is put back as it was and not limited on the way, so 64 returns and
            // not 100. This also leaves the field ready for the next text.
            EXPECT_EQ(Edit(edit)->text(), QStringLiteral("64"));
            EXPECT_EQ(answers.Messages().last(),
                      QStringLiteral("Error: %1: \"%2\" is not a whole number from 100 to 8192.")
                          .arg(QLatin1String(name), QLatin1String(typed)));
        }
    }
}

// Text set by program never passes LimitSize, so Convert has to read the fields itself. It returns
// before any button is disabled, which is why both are still enabled without a wait.
TEST_F(OsdWindow, ConvertRefusesASizeThatIsNoNumber)
{
    Browse(SaveLogo(QStringLiteral("square.bmp"), RingLogo(64)));
    Edit("edHeight")->setText(QStringLiteral("12x")); // written, not edited
    Button("btnConvert")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Height: \"12x\" is not a whole number from 100 to 8192."));
    EXPECT_TRUE(Button("btnConvert")->isEnabled());
    EXPECT_TRUE(Button("btnBrowse")->isEnabled());
}

TEST_F(OsdWindow, ASizeTheLibraryRefusesEndsWithInvalidParameters)
{
    Browse(SaveLogo(QStringLiteral("square.bmp"), RingLogo(64)));
    // 10 is a whole number, so ReadSize accepts it although it is below 100, and the refusal comes
    // from the conversion itself.
    Edit("edWidth")->setText(QStringLiteral("10")); // written, not edited: not limited
    Convert();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Invalid parameter(s)."));
    EXPECT_FALSE(Button("btnSave")->isEnabled());
    EXPECT_TRUE(Button("btnConvert")->isEnabled());
}

// A conversion that fails after the window was closed with the window manager shows no box.
TEST_F(OsdWindow, AConversionEndingAfterTheWindowClosedTellsNothing)
{
    window->show();
    Browse(SaveLogo(QStringLiteral("logo.bmp"), RingLogo(64)));
    SaveLogo(QStringLiteral("logo.bmp"), QImage(200, 100, QImage::Format_RGB32)); // changed on disk
    // Counted before the conversion starts, so that any box its failure adds would show up as a
    // difference.
    const int shown = int(answers.Messages().size());
    Button("btnConvert")->click();
    // Closing does not destroy the window here, as the fixture owns it; the finish slot still runs
    // and resets the buttons.
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(WaitUntil([this] { return Button("btnBrowse")->isEnabled(); }, 30000));
    EXPECT_EQ(answers.Messages().size(), shown) << answers.Messages().join('\n').toStdString();
    EXPECT_FALSE(Button("btnSave")->isEnabled());
}

// Checks the saved file against the strip on screen: the size, the alpha byte of every pixel, and
// the colour order at one pixel.
TEST_F(OsdWindow, TheRawSaveWritesOpaqueArgbOfEveryPixel)
{
    Browse(SaveLogo(QStringLiteral("square.bmp"), RingLogo(120)));
    Type("edWidth", QStringLiteral("400"));
    Type("edHeight", QStringLiteral("100"));
    Convert();
    ASSERT_TRUE(Button("btnSave")->isEnabled());
    const QString target = folder.FilePath(QStringLiteral("strip.rgb"));
    answers.File(target);
    Button("btnSave")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Success Saved the OSD convert result!"));
    // The success box belongs to the window, unlike the error boxes, which are given no parent.
    EXPECT_EQ(answers.Boxes().back().parent, window.get());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // 400 x 100 pixels of 4 bytes make 160000, so the file has no header and no padding between
    // rows.
    ASSERT_EQ(bytes.size(), 160000);
    for (int i = 0; i < bytes.size(); i += 4)
        ASSERT_EQ(static_cast<unsigned char>(bytes[i]), 0xFF) << i;
    const QImage strip = Output()->Image().convertToFormat(QImage::Format_RGB32);
    const QRgb pixel = strip.pixel(7, 3);
    // Offset of the pixel at x 7, y 3: (3 * 400 + 7) * 4 = 4828. Alpha sits there, with red, green
    // and blue in the three bytes after it.
    const int at = (3 * 400 + 7) * 4;
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), qRed(pixel));
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), qGreen(pixel));
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 3]), qBlue(pixel));
}

TEST_F(OsdWindow, AFullDiskIsReportedAndTheOldFileKept)
{
    Browse(SaveLogo(QStringLiteral("square.bmp"), RingLogo(64)));
    Type("edWidth", QStringLiteral("200"));
    Type("edHeight", QStringLiteral("100"));
    Convert();
    ASSERT_TRUE(Button("btnSave")->isEnabled());
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The old file has to be placed before the disk is filled, as there would be no room for it
    // afterwards.
    const QString target = disk.Place(QStringLiteral("strip.rgb"), QByteArray("old"));
    ASSERT_TRUE(disk.Fill());
    answers.File(target);
    Button("btnSave")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to save output image file to path '%1'.").arg(target));
    // A failed save must leave the earlier content whole, neither emptied nor partly overwritten
    // by the 80000 bytes of the strip.
    EXPECT_EQ(disk.Read(QStringLiteral("strip.rgb")), QByteArray("old"));
}

TEST_F(OsdWindow, ACancelledDialogDoesNothing)
{
    // An empty path stands for a cancelled dialog; the window then returns before it touches any
    // state.
    Browse(QString());
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_FALSE(Button("btnConvert")->isEnabled());
    EXPECT_EQ(answers.FileDialogs(), 1);
    const TbxDialogSeam::Request &request = TbxDialogSeam::Requests().front();
    EXPECT_EQ(request.title, QStringLiteral("open"));
    EXPECT_EQ(request.filter, QStringLiteral("JPEG Files (*.jpg);;Bitmap Files (*.bmp)"));
}

// Code 6 has two meanings, told apart by the size asked for: with 100 x 100 the logo must be at
// fault, while a width of 15 or a height of 16385 is itself refused. Codes without a text of their
// own, such as 42 or -7, fall back to the internal error.
TEST(OsdResultTexts, EachCodeShowsWhatItMeans)
{
    const struct {
        int result, width, height;
        const char *text;
    } cases[] = {
        {0, 100, 100, "OK!"},
        {2, 100, 100, "Error occurred when reading input file."},
        {3, 100, 100, "Error occurred when writing output file."},
        {6, 100, 100, "Invalid input file, the width and height of the image must be same."},
        {6, 15, 100, "Invalid parameter(s)."},
        {6, 100, 16385, "Invalid parameter(s)."},
        {5, 100, 100, "Memory overflow."},
        {-1, 100, 100, "Internal error occurred."},
        {42, 100, 100, "Internal error occurred."},
        {-7, 100, 100, "Internal error occurred."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TbxOSDConverter::ResultMessage(c.result, c.width, c.height).toStdString(), c.text) << c.result;
}

// Uses source alphas of 0 and 128 to show that the alpha of the picture is replaced and the
// colours are not scaled by it.
TEST(OsdRawImage, RowsFollowEachOtherWithOpaqueAlpha)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 0));
    image.setPixel(2, 1, qRgba(1, 2, 3, 128));
    const QByteArray bytes = TbxOverlayConverterDlg::RawArgb(image);
    // 3 x 2 pixels of 4 bytes.
    ASSERT_EQ(bytes.size(), 24);
    // The bytes are 255, 10, 20, 30. The length is given so that the comparison does not depend on
    // a terminating zero.
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\x0A\x14\x1E", 4));
    // Pixel x 2, y 1 starts at (1 * 3 + 2) * 4 = 20; its alpha of 128 is written as 255.
    EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 0xFF);
}

} // namespace

// Checks the computed rectangle and then the painted pixels, so that ImageRect and paintEvent
// cannot drift apart. For 640 x 480 in 800 x 300 the height limits the picture to 400 x 300, which
// leaves (800 - 400) / 2 = 200 on the left.
TEST(OsdImageView, ShowsThePictureWithItsAspectRatioCentred)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    const struct {
        QSize view;
        QRect drawn;
    } cases[] = {
        {{800, 300}, {200, 0, 400, 300}},  // wider than the picture: bars left and right
        {{320, 600}, {0, 180, 320, 240}},  // taller: bars above and below
        {{1280, 960}, {0, 0, 1280, 960}},  // the same aspect fills it
    };
    for (const auto &c : cases) {
        TbxOSDImageView view;
        view.resize(c.view);
        view.SetImage(picture);
        EXPECT_EQ(view.ImageRect(), c.drawn) << c.view.width() << " x " << c.view.height();
        // grab() renders the widget through its paintEvent, so the view need not be shown.
        const QImage shown = view.grab().toImage();
        EXPECT_EQ(shown.pixelColor(c.drawn.center()), QColor(0, 0, 255));
        // Half of the left margin is the middle of the bar; without a bar there is no ground to
        // sample.
        if (c.drawn.left() > 0) {
            EXPECT_EQ(shown.pixelColor(c.drawn.left() / 2, c.drawn.center().y()), QColor(220, 220, 220));
        }
        if (c.drawn.top() > 0) {
            EXPECT_EQ(shown.pixelColor(c.drawn.center().x(), c.drawn.top() / 2), QColor(220, 220, 220));
        }
    }
    TbxOSDImageView empty;
    EXPECT_TRUE(empty.ImageRect().isEmpty());
}
