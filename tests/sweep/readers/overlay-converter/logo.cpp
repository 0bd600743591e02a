// The OSD converter's logo: an image file the Browse button loads, which must be square.

#include "sweep.h"

#include "reader_kit.h"

#include "window/TbxOSDImageView.h"
#include "window/TbxOverlayConverterDlg.h"

#include "DialogAnswers.h"
#include "util/TbxBoundedRead.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

namespace {

using TbxOsd::TbxOSDImageView;
using TbxOsd::TbxOverlayConverterDlg;

const char kAnySize[] = "a logo of any size: the conversion scales the square logo to the output size of the size fields";

// A ring on black, so that the pixels the view takes show.
QImage Logo(long long width, long long height)
{
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(int(std::min<long long>(width - 1, y)), y, qRgb(255, 128, 0));
    return image;
}

// The logo the window shows: the path field, the input view's picture and whether it converts.
std::string Shown(const TbxOverlayConverterDlg &window)
{
    const QImage &image = window.findChild<TbxOSDImageView *>(QStringLiteral("viewInput"))->Image();
    return window.findChild<QLineEdit *>(QStringLiteral("edSrc"))->text().toStdString() + " " +
           std::to_string(image.width()) + "x" + std::to_string(image.height()) + " " +
           std::string(reinterpret_cast<const char *>(image.constBits()), std::size_t(image.sizeInBytes())) +
           std::to_string(window.findChild<QPushButton *>(QStringLiteral("btnConvert"))->isEnabled());
}

} // namespace

// Besides the logo the window reads the conversion's output, which it wrote itself to its own
// temporary file.
SWEEP_ROW(ReadersOverlayConverter, "TbxOsd::TbxOverlayConverterDlg::OnClickBrowse")
{
    row.reads = {"plugins/overlay-converter/window/TbxOverlayConverterDlg.cpp"};
    row.text("logo", sweep::Kind::FilePath, "logo.bmp").field({"image file", "logo.bmp"})
        .bound(TbxBoundedRead::IMAGE_FILE_BYTES)
        .without({"empty path"}, "an empty choice of the file dialog is its cancel, after which nothing happens");
    // A side no image file can have leaves no file to load: the load names the image file.
    row.whole("width", sweep::Kind::Whole, 64).field({"width", "image file"}).anyValue(kAnySize);
    row.whole("height", sweep::Kind::Whole, 64).field({"height", "image file"}).anyValue(kAnySize);
    row.group("square logo", {"width", "height"}, [](const sweep::Args &a) {
        return a.whole("width") == a.whole("height");
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const sweep::Value &logo = a["logo"];
        if (logo.label == "valid")
            Logo(a.whole("width"), a.whole("height")).save(QString::fromStdString(logo.text));
        TbxOverlayConverterDlg window;
        DialogAnswers answers;
        const QString held = QStringLiteral("held.bmp");
        Logo(32, 32).save(held);
        answers.File(held);
        QPushButton *browse = window.findChild<QPushButton *>(QStringLiteral("btnBrowse"));
        browse->click();
        c.expect(answers.Messages().isEmpty(), "the held logo loads");
        // A refused logo still shows its size in the size fields, which the user then edits.
        c.outputState([&window] { return Shown(window); }, "the logo's path, picture and convert button");
        answers.File(QString::fromStdString(logo.text));
        browse->click();
        if (!answers.Messages().isEmpty())
            return c.refused(answers.Messages().last().toStdString());
        const QImage &shown = window.findChild<TbxOSDImageView *>(QStringLiteral("viewInput"))->Image();
        c.expect(shown.width() == a.whole("width") && shown.height() == a.whole("height"), "the logo shown");
        c.expect(window.findChild<QLineEdit *>(QStringLiteral("edSrc"))->text() == QString::fromStdString(logo.text),
                 "the logo's path");
        return c.accepted();
    };
}
