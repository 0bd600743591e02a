// The stitching tool's readers of a user's files: the stitch LUT files, the calibration texts of
// the conversion and the fine tuning, the camera images, the masks and the calibration frames.

#include "reader_kit.h"
#include "sweep.h"

#include "calibration/StitchCalibRoute.h"
#include "calibration/TbxStitchCalibrationManager.h"
#include "cameras/StitchImageCamera.h"
#include "conversion/StitchRoute.h"
#include "conversion/TbxStitchConversionManager.h"
#include "finetune/TbxStitchAutoFineTuningView.h"
#include "image/StitchLutFile.h"
#include "image/TbxStitchImageManager.h"
#include "mask/TbxStitchMaskConverterManager.h"
#include "mask/TbxStitchMaskItem.h"
#include "shell/TbxStitchConstants.h"

#include "util/PathManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using sweep::readers::AbsolutePath;
using sweep::readers::Writable;
using sweep::readers::WriteBytes;

QString Q(const std::string &text) { return QString::fromStdString(text); }

// An image of the size when it can have one (a grey square on black), else nothing.
void WriteImage(const std::string &path, const sweep::Extent &size, const char *format)
{
    // The JPEG format stores a side in 16 bits, hence 65535; other formats get a limit of 2^20.
    // The cap of 2^26 pixels below then bounds the memory, so a long side is drawn only when the
    // other one is short.
    const long long side = std::strcmp(format, "JPG") == 0 ? 65535 : 1LL << 20;
    if (size.width < 1 || size.height < 1 || size.width > side || size.height > side ||
        size.width * size.height > (1LL << 26))
        return;
    QImage image(int(size.width), int(size.height), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is saved. QRect takes both corners as
        // inside, hence the -1: 640 x 480 gives (160,120) to (479,359), a square area of 320 x 240
        // in the middle. For a 1 x 1 image the rectangle is empty and the image stays black.
        QPainter painter(&image);
        const int left = int(size.width) / 4, top = int(size.height) / 4;
        painter.fillRect(QRect(QPoint(left, top), QPoint(int(size.width) * 3 / 4 - 1, int(size.height) * 3 / 4 - 1)),
                         QColor(200, 200, 200));
    }
    image.save(Q(path), format);
}

// Run at the start of the calls that go through the tool's managers and views, so that the
// application object exists before the paths are set up. The row of StitchLutFile::Read does
// without it.
void Prepare()
{
    sweep::readers::Application();
    PathManager::GetInstance()->InitPaths();
}

// ---- the stitch LUT file ----

QByteArray LutBytes(const sweep::Args &a)
{
    // The header starts as zeros and gets six little-endian 32-bit words at offsets 0, 4, 8, 12,
    // 16 and 20. The cell-size index is written twice, as the third and the fourth word. Header
    // bytes after offset 23 stay 0.
    QByteArray bytes(int(StitchLutFile::kHeaderBytes), '\0');
    const long long words[6] = {a.whole("points per row"), a.whole("rows"), a.whole("cell-size index"),
                                a.whole("cell-size index"), a.whole("width"), a.whole("height")};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian(std::uint32_t(words[i]), bytes.data() + 4 * i);
    // The rows the valid header asks for, at the stride of the width.
    const long long stride = kz_gdc_get_lut_buf_stride(100, 0);
    QByteArray rows(int(stride * 4), '\0');
    // The value is four times the byte offset, so the words run 0, 16, 32 and so on: word n holds
    // 16n.
    for (int i = 0; i + 4 <= rows.size(); i += 4)
        qToLittleEndian(std::int32_t(i * 4), rows.data() + i);
    return bytes + rows;
}

// The dump covers the record's sizes and the number of row entries, not the entries themselves.
// The call starts with three entries, so a refused read that resizes the rows shows up.
std::string LutDump(const stitch_lut_info &info, const std::vector<std::int32_t> &rows)
{
    std::string dump = std::to_string(info.width) + " " + std::to_string(info.height) + " " +
                       std::to_string(info.points_per_row) + " " + std::to_string(info.rows) + " " +
                       std::to_string(info.data_size) + " rows " + std::to_string(rows.size());
    return dump;
}

// ---- the calibration texts ----

QByteArray CalibrationText(const sweep::Args &a, const char *lensName)
{
    QByteArray text;
    // One identical line per camera. The limit of 64 keeps the text short when the call gives a
    // huge count, and 64 lines are still far above the 8 cameras the conversion row allows. A
    // count of zero or less gives an empty text.
    const long long cameras = a.whole("cameras");
    for (long long k = 0; k < cameras && k < 64; ++k)
        text += QStringLiteral("Width:%1 Height:%2 Lens:%3 Hfov:200\n")
                    .arg(a.whole("width"))
                    .arg(a.whole("height"))
                    .arg(a.whole(lensName))
                    .toUtf8();
    return text;
}

// The camera lines of a calibration text: the file the kit wrote, or the one written from the values.
void WriteCalibration(const sweep::Args &a, const char *lensName)
{
    if (a["calibration"].label == "valid")
        WriteBytes(a.text("calibration"), CalibrationText(a, lensName));
}

// Adds the parameters the two calibration rows share. The "cameras" count is left to the row
// because its range and its messages differ, yet CalibrationText and CameraLines read it, so a row
// that uses this helper has to add it as well.
void CalibrationValues(sweep::Row &row, std::vector<long long> lenses)
{
    row.textFile("calibration", "rig.cal", "Width:1920 Height:1080 Lens:1 Hfov:200\nWidth:1920 Height:1080 Lens:1 Hfov:200\n")
        .bound(64 << 20)
        .field({"rig.cal"});
    row.whole("width", sweep::Kind::Whole, 1920).domain(1, 8192).field({"Width:"});
    row.whole("height", sweep::Kind::Whole, 1080).domain(1, 8192).field({"Height:"});
    // The accepted lens codes come from the caller: the conversion also takes 0xFFFFFFFF, the fine
    // tuning stops at 2.
    row.whole("Lens", sweep::Kind::Choice, 1).codes(std::move(lenses)).field({"Lens:"});
}

// The cameras of a calibration or project file: those of the values for the file written from
// them, else the lines of the kit's content that start with start (after a byte-order mark), less
// the skipped first ones (the panorama's "o" line of a points file).
int CameraLines(const sweep::Args &a, const char *file, const char *start, int skipped = 0)
{
    // A valid file was written from the values, so its count is known without reading it. The
    // count is not capped like the text, which matters only above 64 cameras.
    const sweep::Value &value = a[file];
    if (value.label == "valid")
        return int(a.whole("cameras"));
    int lines = 0;
    for (QByteArray line : QByteArray::fromStdString(value.content).split('\n')) {
        // The mark is removed from any line that begins with it, not just the first, so that the
        // prefix test sees the line's own text.
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        lines += line.startsWith(start) ? 1 : 0;
    }
    // The default points file has three "o" lines, and less the panorama's one that makes 2
    // cameras. The lower limit of 0 covers content with no such line at all.
    return std::max(lines - skipped, 0);
}

// Whether every route of the conversion has the width and height of the values.
bool RoutesOfTheSize(const sweep::Args &a)
{
    // With no routes this is true, so the callers check the number of routes as well.
    const TbxStitchConversionManager *manager = TbxStitchConversionManager::GetInstance();
    for (int k = 0; k < manager->GetRouteCount(); ++k) {
        const StitchRoute *route = manager->GetRoute(k);
        if (route->GetWidth() != a.whole("width") || route->GetHeight() != a.whole("height"))
            return false;
    }
    return true;
}

// The first word tells the format of the last import, then each route gives its size, whether a
// mask is wanted and its fisheye text. A refused import that touched the format alone would thus
// change the dump too.
std::string RoutesDump()
{
    TbxStitchConversionManager *manager = TbxStitchConversionManager::GetInstance();
    std::string dump = manager->IsOwnFormat() ? "own" : "project";
    for (int k = 0; k < manager->GetRouteCount(); ++k) {
        const StitchRoute *route = manager->GetRoute(k);
        dump += " " + std::to_string(route->GetWidth()) + "x" + std::to_string(route->GetHeight()) +
                (route->IsMaskWanted() ? " mask " : " full ") + route->GetFisheyeText().toStdString();
    }
    return dump;
}

// Imports the calibration file at path over the routes of an earlier import of the file earlier
// (text), which a refusal must leave as they were; false with the manager's error in refusal.
bool ImportOverEarlier(sweep::Call &c, const std::string &earlier, const QByteArray &text, const std::string &path,
                       std::string &refusal)
{
    // The earlier import has to succeed before the state is registered, or there would be no
    // routes to keep. Callers pass an earlier file of the other format with a single 640 x 480
    // camera, so a mix-up of the two imports shows in the format, the count and the sizes. The
    // refusal text is filled in only when the result is false.
    TbxStitchConversionManager *manager = TbxStitchConversionManager::GetInstance();
    WriteBytes(earlier, text);
    c.expect(manager->ImportCalibrationData(AbsolutePath(earlier)), "the earlier import");
    c.outputState(RoutesDump, "the routes");
    if (manager->ImportCalibrationData(AbsolutePath(path)))
        return true;
    refusal = manager->TakeLastError().toStdString();
    return false;
}

// ---- the calibration frames ----

QString FrameName(int route, int n) { return QStringLiteral("camera%1_%2.jpg").arg(route).arg(n, 2, 10, QLatin1Char('0')); }
// The number n is padded to two digits and the 01 is fixed: route 1 and n 3 give
// camera1_01_03.jpg, next to the single frame camera1_03.jpg.
QString PairName(int route, int n) { return QStringLiteral("camera%1_01_%2.jpg").arg(route).arg(n, 2, 10, QLatin1Char('0')); }

// Ten frames of each of two routes and ten pairs, but for camera0_00.jpg, the call's frame.
void WriteFolder()
{
    // This writes 39 images: 19 single frames and 20 pair images, since a pair has one image for
    // each route.
    const sweep::Extent size{400, 400};
    for (int route = 0; route < 2; ++route)
        for (int n = 0; n < 10; ++n) {
            // Were the left out frame written here, a call whose own frame cannot be written would
            // still find a good one under that name.
            if (route != 0 || n != 0)
                WriteImage(FrameName(route, n).toStdString(), size, "JPG");
            WriteImage(PairName(route, n).toStdString(), size, "JPG");
        }
}

} // namespace

// The call builds a LUT file from the values and reads it into a record and a vector that already
// hold other data, so both success and refusal can be checked.
SWEEP_ROW(ReadersStitchTools, "StitchLutFile::Read")
{
    row.reads = {"plugins/TbxStitchTools/image/StitchLutFile.cpp"};
    row.text("lut", sweep::Kind::FilePath, "mesh.bin")
        .field({"mesh input file", "Lut Header"})
        .without({"beyond the read bound"}, "the header is read first and the rows only as far as it gives them: "
                                            "bytes after the rows are no part of the LUT");
    row.whole("points per row", sweep::Kind::Count, 8).domain(1, 514).field({"points per row"});
    row.whole("rows", sweep::Kind::Count, 4).domain(1, 4).field({"rows"});
    row.whole("cell-size index", sweep::Kind::Choice, 0).codes(0, 4).field({"cell-size index"});
    row.whole("width", sweep::Kind::Whole, 100).domain(1, 8192).field({"width"});
    row.whole("height", sweep::Kind::Whole, 40).domain(1, 8192).field({"height"});
    row.group("points of the width", {"points per row", "width", "cell-size index"}, [](const sweep::Args &a) {
        // A cell is 16 pixels wide at index 0 and doubles with each step, up to 256 at index 4.
        // The width is divided into cells, rounded up, and one more point closes the last cell:
        // width 100 gives (100 + 15) / 16 = 7 cells and 8 points, the valid default. At index 4
        // the same width gives 1 cell and 2 points.
        const long long cell = 16LL << a.whole("cell-size index");
        return a.whole("points per row") == (a.whole("width") + cell - 1) / cell + 1;
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (Writable(a["lut"]))
            WriteBytes(a.text("lut"), LutBytes(a));
        // A source width of 640 and three entries of 7 mark the earlier content. Zeros would not
        // do, as they could not be told from a record that a refused read had cleared.
        stitch_lut_info info{};
        info.src_width = 640;
        std::vector<std::int32_t> rows(3, 7);
        c.output(info, "the LUT record");
        c.outputState([&] { return LutDump(info, rows); }, "the LUT rows");
        QString error;
        if (!StitchLutFile::Read(AbsolutePath(a.text("lut")), info, rows, error))
            return c.refused(error.toStdString());
        // The record borrows its data pointer from the vector, so the vector has to outlive it and
        // must not be resized while the record is in use.
        c.expect(info.data == rows.data(), "the record points into the rows");
        c.expect(info.data_size == kz_gdc_get_lut_buf_stride(info.width, 0) * info.rows, "the rows at the stride");
        // The data size counts bytes and the vector holds 32-bit entries, hence the factor 4.
        c.expect(rows.size() * 4 >= info.data_size, "the rows hold the data");
        return c.accepted();
    };
}

// A calibration text is imported over the route of an earlier project file. The checks then cover
// the number of routes, the format flag and the size of each route.
SWEEP_ROW(ReadersStitchTools, "TbxStitchConversionManager::ImportCalibrationData")
{
    row.reads = {"plugins/TbxStitchTools/conversion/TbxStitchConversionManager.cpp"};
    CalibrationValues(row, {0, 1, 2, 0xFFFFFFFFLL});
    row.whole("cameras", sweep::Kind::Count, 2).domain(1, 8).field({"Pipe num", "No routes"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepare();
        WriteCalibration(a, "Lens");
        std::string refusal;
        // The earlier file is a project, so the later check of the own format proves that this
        // import switched the flag.
        if (!ImportOverEarlier(c, "earlier.pto", "i w640 h480 f0\n", a.text("calibration"), refusal))
            return c.refused(refusal);
        TbxStitchConversionManager *manager = TbxStitchConversionManager::GetInstance();
        c.expect(manager->GetRouteCount() == CameraLines(a, "calibration", "Width:"), "a route per camera line");
        c.expect(manager->IsOwnFormat(), "the calibration library's own format");
        c.expect(RoutesOfTheSize(a), "each route of the camera's size");
        return c.accepted();
    };
}

// A PTGui project (".pto"): an image line "i w<w> h<h> f<lens>" per camera.
QByteArray ProjectText(const sweep::Args &a)
{
    // The leading "p" line describes the panorama and does not start with "i", so the count of "i"
    // lines is the count of cameras. Cameras stand 90 degrees apart: the third gets y180.
    QByteArray text = "p w4000 h2000 f2 v360\n";
    for (long long k = 0; k < a.whole("cameras") && k < 64; ++k)
        text += QStringLiteral("i w%1 h%2 f%3 v200 y%4\n").arg(a.whole("width")).arg(a.whole("height")).arg(a.whole("f")).arg(90 * k).toUtf8();
    return text;
}

// A PTGui points file (".pts"): the panorama's "o" line, then per camera its size and its "o" line.
QByteArray PointsText(const sweep::Args &a)
{
    // Each camera takes two lines, its size and then its lens, and the panorama's own "o" line
    // comes first. Two cameras therefore give three "o" lines, which is why the row's count skips
    // one.
    QByteArray text = "o f2 y0 r0 p0 v360\n";
    for (long long k = 0; k < a.whole("cameras") && k < 64; ++k)
        text += QStringLiteral("#-imgfile %1 %2 \"camera%3.jpg\"\no f%4 y%5 r0 p0 v200\n")
                    .arg(a.whole("width"))
                    .arg(a.whole("height"))
                    .arg(k)
                    .arg(a.whole("f"))
                    .arg(90 * k)
                    .toUtf8();
    return text;
}

// The routes a project of the values gives, imported as the conversion page does.
sweep::Outcome ImportProject(const sweep::Args &a, sweep::Call &c, const QByteArray &text, int cameras)
{
    // The text replaces the project only for the valid value, while the number of cameras comes
    // from the caller, who knows how its format marks them. The earlier import uses the library's
    // own format, so the flag has to change for the check below to hold.
    Prepare();
    if (a["project"].label == "valid")
        WriteBytes(a.text("project"), text);
    std::string refusal;
    if (!ImportOverEarlier(c, "earlier.cal", "Width:640 Height:480 Lens:0\n", a.text("project"), refusal))
        return c.refused(refusal);
    TbxStitchConversionManager *manager = TbxStitchConversionManager::GetInstance();
    c.expect(!manager->IsOwnFormat(), "a PTGui file");
    c.expect(manager->GetRouteCount() == cameras, "a route per camera");
    c.expect(RoutesOfTheSize(a), "each route of the camera's size");
    return c.accepted();
}

// Shared by the two project rows, which differ in file name, content and the message fragments
// that name a value. The sides list has to hold at least two entries, the width's first and the
// height's second, since both are read by index.
void ProjectValues(sweep::Row &row, const char *name, const std::string &content, std::vector<std::string> sides,
                   std::vector<std::string> lensFields)
{
    row.reads = {"plugins/TbxStitchTools/conversion/TbxStitchConversionManager.cpp"};
    row.textFile("project", name, content)
        .bound(64 << 20)
        .field({name});
    row.whole("width", sweep::Kind::Whole, 1920).domain(1, 8192).field({sides[0]});
    row.whole("height", sweep::Kind::Whole, 1080).domain(1, 8192).field({sides[1]});
    // The last code is written out as the decimal number 4294967295, the largest unsigned 32-bit
    // value.
    row.whole("f", sweep::Kind::Choice, 2).codes({0, 1, 2, 3, 0xFFFFFFFFLL}).field(std::move(lensFields));
    row.whole("cameras", sweep::Kind::Count, 2).domain(1, 8).field({"Pipe num", "No routes"});
}

// The default content holds two "i" lines, in step with the default of two cameras and with what
// ProjectText writes for the default values.
SWEEP_ROW(ReadersStitchTools, "TbxStitchConversionManager::ParsePtoFile")
{
    ProjectValues(row, "rig.pto", "p w4000 h2000 f2 v360\ni w1920 h1080 f2 v200 y0\ni w1920 h1080 f2 v200 y90\n",
                  {", w:", ", h:"}, {", f:", ": f "});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        return ImportProject(a, c, ProjectText(a), CameraLines(a, "project", "i"));
    };
}

// The file ending selects the other layout here: sizes stand in "#-imgfile" lines and lenses in
// "o" lines, so the fragments that name the width, height and lens differ from the .pto row.
SWEEP_ROW(ReadersStitchTools, "TbxStitchConversionManager::ParsePtsFile")
{
    ProjectValues(row, "rig.pts",
                  "o f2 y0 r0 p0 v360\n#-imgfile 1920 1080 \"camera0.jpg\"\no f2 y0 r0 p0 v200\n"
                  "#-imgfile 1920 1080 \"camera1.jpg\"\no f2 y90 r0 p0 v200\n",
                  {"#-imgfile width", "#-imgfile height"}, {"o lens"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        return ImportProject(a, c, PointsText(a), CameraLines(a, "project", "o", 1));
    };
}

// The call loads an earlier one-camera calibration into a fresh view and then the one under test
// into the same view, comparing the text the view keeps.
SWEEP_ROW(ReadersStitchTools, "TbxStitchAutoFineTuningView::LoadCalibData")
{
    row.reads = {"plugins/TbxStitchTools/finetune/TbxStitchAutoFineTuningView.cpp"};
    CalibrationValues(row, {0, 1, 2});
    row.whole("cameras", sweep::Kind::Count, 2).domain(1, TbxStitchAutoFineTuningView::kColumns).field({"camera", "is empty"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepare();
        WriteCalibration(a, "Lens");
        TbxStitchAutoFineTuningView view;
        view.Init();
        WriteBytes("earlier.cal", "Width:640 Height:480 Lens:0\n");
        c.expect(view.LoadCalibData(AbsolutePath("earlier.cal")), "the earlier calibration");
        // The view can have no text, and building a std::string from a null pointer is undefined,
        // so that case gets a word of its own.
        c.outputState([&] { return std::string(view.CalibText() ? view.CalibText() : "none"); }, "the calibration text");
        if (!view.LoadCalibData(AbsolutePath(a.text("calibration"))))
            return c.refused(view.LastError().toStdString());
        // A null text makes an empty QByteArray here and counts as 0. The count finds "Width:"
        // anywhere in the text, while CameraLines looks at the starts of lines; the two agree for
        // texts with one camera on a line.
        c.expect(QByteArray(view.CalibText()).count("Width:") == CameraLines(a, "calibration", "Width:"),
                 "the camera lines");
        return c.accepted();
    };
}

// Both images go into camera 0, so the second load replaces the first and the camera's size tells
// which one is held.
SWEEP_ROW(ReadersStitchTools, "TbxStitchImageManager::LoadImage")
{
    row.reads = {"plugins/TbxStitchTools/cameras/StitchCameraImage.cpp"};
    row.text("image", sweep::Kind::FilePath, "camera0.png").bound(1LL << 30).field({"File(", "Load("});
    row.size("size", 640, 480)
        .field({"size", "File("})
        .anyValue("a camera input takes an image of any size: the page checks its size against the source range "
                  "(SetSrcSize) once it is loaded, and the run checks the sizes of the cameras against each other");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepare();
        if (Writable(a["image"]))
            WriteImage(a.text("image"), a.extent("size"), "PNG");
        TbxStitchImageManager *manager = TbxStitchImageManager::GetInstance();
        // The earlier image is 320 x 240 against the default 640 x 480, so the two cannot be
        // confused in the state.
        WriteImage("earlier.png", {320, 240}, "PNG");
        c.expect(manager->LoadImage(0, AbsolutePath("earlier.png")), "the earlier image");
        c.outputState(
            [manager] {
                // The camera is looked up again at each dump, so the text reflects the manager's
                // state at that moment.
                const StitchImageCamera *camera = manager->GetCamera(0);
                return std::to_string(camera->GetWidth()) + "x" + std::to_string(camera->GetHeight());
            },
            "camera 0's image");
        if (!manager->LoadImage(0, AbsolutePath(a.text("image"))))
            return c.refused(manager->TakeLastError().toStdString());
        c.expect(manager->GetCamera(0)->GetWidth() == a.extent("size").width &&
                     manager->GetCamera(0)->GetHeight() == a.extent("size").height,
                 "the image's size");
        return c.accepted();
    };
}

// Masks are added to a list and not replaced, so the state of this row is the list of names: a
// refused file that was listed all the same would appear as one more name.
SWEEP_ROW(ReadersStitchTools, "TbxStitchMaskConverterManager::AddFile")
{
    row.reads = {"plugins/TbxStitchTools/mask/TbxStitchMaskItem.cpp"};
    row.text("mask", sweep::Kind::FilePath, "mask0.png").bound(1LL << 30).field({"File(", "not a file"});
    row.size("size", 64, 48).domain(1, TbxStitch::kMostCameraSide).field({"pixels", "File(", "not a file"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepare();
        if (Writable(a["mask"]))
            WriteImage(a.text("mask"), a.extent("size"), "PNG");
        TbxStitchMaskConverterManager *manager = TbxStitchMaskConverterManager::GetInstance();
        // This mask is listed before the one under test, which gives the list an entry that a
        // refusal must not remove.
        WriteImage("earlier.png", {32, 24}, "PNG");
        c.expect(manager->AddFile(AbsolutePath("earlier.png")), "the earlier mask");
        c.outputState(
            [manager] {
                std::string dump;
                for (int k = 0; k < manager->GetCount(); ++k)
                    dump += manager->GetItem(k)->GetName().toStdString() + " ";
                return dump;
            },
            "the listed masks");
        if (!manager->AddFile(AbsolutePath(a.text("mask"))))
            return c.refused(manager->GetErrorInfo().toStdString());
        // A new mask goes to the end of the list, so the last item is the call's mask and the one
        // before it is the earlier.
        const TbxStitchMaskItem *item = manager->GetItem(manager->GetCount() - 1);
        c.expect(item->GetWidth() == a.extent("size").width && item->GetHeight() == a.extent("size").height,
                 "the mask's size");
        return c.accepted();
    };
}

// A complete folder is written around the call's frame, the manager is pointed at it, and success
// is judged by the job configuration the call leaves behind.
SWEEP_ROW(ReadersStitchTools, "TbxStitchCalibrationManager::PrepareCalibration")
{
    row.reads = {"plugins/TbxStitchTools/calibration/TbxStitchCalibrationManager.cpp"};
    row.text("frame", sweep::Kind::FilePath, "camera0_00.jpg")
        .bound(1LL << 30)
        .field({"camera0"})
        .without({"named pipe", "device /dev/zero", "device /dev/urandom"},
                 "the frames are the regular files the folder lists: a pipe or a link in it is no frame of the folder");
    // The folder's other frames and its routes are 400 x 400: a frame of any other size is named.
    row.size("size", 400, 400).domain(400, 400).field({"camera0"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepare();
        // This writes everything but camera0_00.jpg, which the next step adds when the call can
        // write it. If it cannot, the folder lacks that frame or holds what the sweep put under
        // its name.
        WriteFolder();
        if (Writable(a["frame"]))
            WriteImage(a.text("frame"), a.extent("size"), "JPG");
        TbxStitchCalibrationManager *manager = TbxStitchCalibrationManager::GetInstance();
        manager->Init();
        // The routes are set to the folder's frames, 400 x 400.
        for (unsigned r = 0; r < 2; ++r) {
            manager->GetRoute(r)->SetWidth(400);
            manager->GetRoute(r)->SetHeight(400);
        }
        // The images were written with relative names, so the current folder is where the manager
        // has to look.
        manager->SetBaseDirectory(QDir::currentPath());
        const QString job = manager->GetJobConfigPath();
        // A configuration left from before would satisfy the existence check below, so it is
        // removed first and the check shows that this run wrote the file.
        QFile::remove(job);
        if (!manager->PrepareCalibration())
            return c.refused(manager->TakeLastError().toStdString());
        c.expect(QFile::exists(job), "the job configuration is written");
        return c.accepted();
    };
}
