// The stabiliser calibration's readers of a user's files: the design calibration's photograph
// folder, the LDC version 3 lens table and the product calibration's photograph.

#include "reader_kit.h"
#include "sweep.h"

#include "design/DesignCalibManager.h"
#include "ldcv3/Ldcv3CalibManager.h"
#include "product/ProductCalibManager.h"


#include <QBuffer>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <string>

namespace {

using sweep::readers::AbsolutePath;
using sweep::readers::DrainedLog;
using sweep::readers::OfSize;
using sweep::readers::Writable;
using sweep::readers::WriteBytes;

QString Q(const std::string &text) { return QString::fromStdString(text); }

// A photograph of the size (a chessboard of 40-pixel squares), when it can have one.
void WritePhoto(const std::string &path, const sweep::Extent &size)
{
    // A JPEG side holds at most 65535 pixels. The product is capped at 2^26 pixels, so 8192 x 8192
    // is still drawn and anything larger leaves no file.
    if (size.width < 1 || size.height < 1 || size.width > 65535 || size.height > 65535 ||
        size.width * size.height > (1LL << 26))
        return;
    QImage image(int(size.width), int(size.height), QImage::Format_RGB888);
    // The parity of the two square indexes picks the colour: (0,0) is black, (40,0) gives 1 and is
    // white, (40,40) gives 2 and is black again.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, ((x / 40 + y / 40) % 2) ? Qt::white : Qt::black);
    image.save(Q(path), "JPG");
}

std::string ImageSize(const QImage &image)
{
    return std::to_string(image.width()) + "x" + std::to_string(image.height());
}

// The lens table: the first row from the values, then a ramp of heights and angles.
std::string LensTable(double height, double angle, long long rows)
{
    // The first row is printed with 17 significant digits, so the height and angle read back are
    // the same doubles as the call gave. The ramp starts at the second row with 0.200, then 0.300,
    // above the default first row of 0.05. The loop stops one row past kMaxRows: enough to exceed
    // the limit without writing a huge file for a huge count.
    std::string text;
    char line[128];
    for (long long k = 0; k < rows && k < Ldcv3CalibManager::kMaxRows + 1; ++k) {
        if (k == 0)
            std::snprintf(line, sizeof line, "%.17g,%.17g\n", height, angle);
        else
            std::snprintf(line, sizeof line, "%.3f,%.3f\n", 0.1 * double(k + 1), 0.1 * double(k + 1));
        text += line;
    }
    return text;
}

// The dump starts with the row count and goes on with height,angle pairs, so a changed value shows
// even when the count stays the same.
std::string ColumnsDump(const Ldcv3CalibManager &manager)
{
    std::string dump = std::to_string(manager.GetRowCount());
    for (std::size_t k = 0; k < manager.Heights().size(); ++k)
        dump += " " + std::to_string(manager.Heights()[k]) + "," + std::to_string(manager.Angles()[k]);
    return dump;
}

} // namespace

// The photograph is written into the working folder and the folder as a whole is loaded, so the
// call depends on no other photograph lying there.
SWEEP_ROW(ReadersStabilizerCalibration, "DesignCalibManager::LoadImageFolder")
{
    row.reads = {"plugins/stabilizer-calibration/design/DesignCalibManager.cpp"};
    row.text("photo", sweep::Kind::FilePath, "board_00.jpg")
        .bound(1LL << 30)
        .field({"Load image", ".jpg"})
        .without({"named pipe", "device /dev/zero", "device /dev/urandom"},
                 "the photographs are the regular files the folder lists: a pipe or a link in it is none");
    row.size("size", 640, 480)
        .field({"Load image", ".jpg"})
        .anyValue("the photograph is only shown here: the calibration measures the chessboard in it later");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        // A name that is not a plain file of the working folder is not written; the folder then
        // stays as the sweep prepared it.
        if (Writable(a["photo"]))
            WritePhoto(a.text("photo"), a.extent("size"));
        DesignCalibManager *manager = DesignCalibManager::GetInstance();
        if (!manager->LoadImageFolder(QDir::currentPath()))
            return c.refused(manager->GetLastMessage().toStdString());
        // The count comes before the size, because the current image stands for the call's
        // photograph only if it is the single one listed.
        c.expect(manager->GetImageList().size() == 1, "the one photograph listed");
        c.expect(OfSize(manager->GetCurrentImage(), a.extent("size")), "the photograph of its size");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersStabilizerCalibration, "Ldcv3CalibManager::ReadSourceFile")
{
    row.reads = {"plugins/stabilizer-calibration/ldcv3/Ldcv3CalibManager.cpp"};
    row.textFile("table", "lens.txt", LensTable(0.05, 0.05, 8)).bound(64 << 20).field({"lens.txt"});
    row.real("height", sweep::Kind::Real, 0.05).domain(-20, 20).limited().field({"height"});
    row.real("angle", sweep::Kind::Angle, 0.05).domain(-179, 179).limited().field({"angle"});
    row.whole("rows", sweep::Kind::Count, 8).domain(Ldcv3CalibManager::kMinRows, Ldcv3CalibManager::kMaxRows).field({"ItemNum"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        // The default content has 8 rows of fixed values, so the valid table is written again from
        // the call's height, angle and row count. Other tables keep their content.
        if (a["table"].label == "valid")
            WriteBytes(a.text("table"),
                       QByteArray::fromStdString(LensTable(a.real("height"), a.real("angle"), a.whole("rows"))));
        Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
        // Four rows are loaded first so that the columns hold something recognisable when the
        // state is registered. A refused read that clears or partly fills them then gives a
        // different dump. The buffer reads from this array in place, so the array has to outlive
        // it.
        QByteArray earlier = "1,1\n2,2\n3,3\n4,4\n";
        QBuffer buffer(&earlier);
        buffer.open(QIODevice::ReadOnly);
        c.expect(manager->ReadSourceData(buffer) == 0, "the earlier table");
        c.outputState([manager] { return ColumnsDump(*manager); }, "the lens table's columns");
        manager->SetSourcePath(AbsolutePath(a.text("table")));
        // Drops the lines logged so far, so that the note after the read holds the lines of this
        // read alone.
        DrainedLog();
        QString message;
        if (manager->ReadSourceFile(message) != 0)
            return c.refused(message.toStdString());
        c.note(DrainedLog());
        // Reached only after a successful read; at() throws if the manager reported success with
        // empty columns.
        c.used("height", manager->Heights().at(0));
        c.used("angle", manager->Angles().at(0));
        c.within(manager->Heights().at(0), -20, 20, "the first height");
        c.within(manager->Angles().at(0), -179, 179, "the first angle");
        // Only the written table is known to have the call's number of rows. Any other accepted
        // table is held to the minimum.
        if (a["table"].label == "valid")
            c.expect(manager->GetRowCount() == a.whole("rows"), "the rows of the table");
        else
            c.expect(manager->GetRowCount() >= Ldcv3CalibManager::kMinRows, "the rows read");
        return c.accepted();
    };
}

// The call loads a known photograph, registers its size as the state, then loads the one under
// test through the same manager.
SWEEP_ROW(ReadersStabilizerCalibration, "ProductCalibManager::LoadImage")
{
    row.reads = {"plugins/stabilizer-calibration/product/ProductCalibManager.cpp"};
    row.text("photo", sweep::Kind::FilePath, "product.jpg").bound(1LL << 30).field({"Open(", "File(", "Load("});
    row.size("size", 640, 480)
        .field({"Open(", "File(", "Load("})
        .anyValue("the photograph is only shown here: the calibration measures the chessboard in it later");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        if (Writable(a["photo"]))
            WritePhoto(a.text("photo"), a.extent("size"));
        ProductCalibManager *manager = ProductCalibManager::GetInstance();
        // At 320 x 240 this differs from the default 640 x 480, so the size alone tells which
        // photograph the manager holds after a refusal.
        WritePhoto("earlier.jpg", {320, 240});
        c.expect(manager->LoadImage(AbsolutePath("earlier.jpg")), "the earlier photograph");
        c.outputState([manager] { return ImageSize(manager->GetImage()); }, "the photograph");
        if (!manager->LoadImage(AbsolutePath(a.text("photo"))))
            return c.refused(manager->GetLastMessage().toStdString());
        c.expect(OfSize(manager->GetImage(), a.extent("size")), "the photograph of its size");
        return c.accepted();
    };
}
