// Benchmark of the depth-map window, run by hand (QT_QPA_PLATFORM=offscreen):
//   TbxStereoDepthBench
// RefreshAllFrames for "CHIP14" at 1280 x 720 and 1920 x 1080 against OpenCV's cvtColor,
// applyColorMap and imwrite on the same frames, and capture runs per second over loopback.

#include "BenchUsage.h"
#include "EmulatorDpuCapture.h"
#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "TestWait.h"
#include "manager/TbxDepthMapManager.h"
#include "window/TbxStereoDepthDlg.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>

using namespace TbxStereoDepth;

namespace {

// Writes a table with one structure on one page and loads it into the shared table manager. The
// file is loaded only if it was written.
bool LoadChip14(const QString &folder)
{
    using M = FixtureTable::Member;
    FixtureTable table(QStringLiteral("CHIP14"));
    table.Struct(QStringLiteral("dpu_match_grp_attr"), QStringLiteral("0xC000"), {M{QStringLiteral("invalid_disp"), QStringLiteral("OSAL_U16")}});
    table.Page({QStringLiteral("DPU"), QString(), {QStringLiteral("dpu_match_grp_attr")}, {}});
    const QString path = QDir(folder).filePath(QStringLiteral("chip14.xml"));
    TbxDebugManager::getInstance()->Reset();
    return table.Write(path) && TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX);
}

// Fills each slot with a repeatable pattern, so that separate runs work on the same bytes.
void PutFrames(int width, int height)
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    for (int slot = 0; slot < TbxDepthMapManager::SLOTS; ++slot) {
        TbxYUVData::YUVHead head{};
        head.width = quint32(width);
        head.height = quint32(height);
        // Slots 4 and 6 take two bytes per pixel, slot 5 half a byte and the rest one. At a width
        // of 1280 the rows are 2560, 640 and 1280 bytes long.
        head.lumaRowLength = quint32(slot == 4 || slot == 6 ? 2 * width : slot == 5 ? width / 2 : width);
        head.chromaRowLength = head.lumaRowLength;
        head.pixelFormat = 4;
        const quint32 bytes = head.lumaRowLength * quint32(height);
        std::vector<uchar> data(bytes);
        // The value moves by 7 per byte and by one more after each width bytes. With a width of
        // 1280, byte 1281 gives 8967 + 1 = 8968, whose low eight bits are 8.
        for (quint32 i = 0; i < bytes; ++i)
            data[i] = uchar((i * 7 + i / quint32(width)) & 0xFF);
        manager->SetFrameHead(slot, head);
        manager->SetFrameData(slot, data.data(), bytes);
    }
}

// Gives the mean time of one run, the first included, so rounds must be above 0. Five rounds in
// 50,000,000 ns give 10 ms.
double Milliseconds(const std::function<void()> &run, int rounds)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i)
        run();
    return double(clock.nsecsElapsed()) / 1e6 / rounds;
}

void BenchRefresh(TbxStereoDepthDlg &window, int width, int height, const QString &folder)
{
    // Done before the clock starts, so filling the slots is not part of the measured time.
    PutFrames(width, height);
    const double ours = Milliseconds([&] { window.RefreshAllFrames(); }, 5);
    cv::Mat luma(height, width, CV_8UC1, cv::Scalar(100));
    cv::Mat samples(height, width, CV_8UC1, cv::Scalar(50));
    // OpenCV takes a byte string, so the path is put into the file system's encoding. Each write
    // replaces the same file.
    const std::string png = QFile::encodeName(QDir(folder).filePath(QStringLiteral("ref.png"))).toStdString();
    const double reference = Milliseconds(
        [&] {
            cv::Mat bgr;
            for (int i = 0; i < 4; ++i)
                cv::cvtColor(luma, bgr, cv::COLOR_GRAY2BGR);
            for (int i = 0; i < 4; ++i) {
                cv::Mat colored;
                cv::applyColorMap(samples, colored, cv::COLORMAP_TURBO);
                cv::imwrite(png, colored);
            }
        },
        5);
    // The ratio is the reference time over ours, so above 1 the window is the faster: 20 ms
    // against 30 ms prints 1.50.
    std::printf("RefreshAllFrames CHIP14 %dx%d (the peer a stand-in on constant frames): ours %.1f ms, OpenCV cvtColor + "
                "applyColorMap + imwrite %.1f ms, ratio %.2f\n",
                width, height, ours, reference, reference / ours);
}

void BenchCapture()
{
    EmulatorLink::Prepare();
    EmulatorLink link;
    auto dpu = std::make_shared<EmulatorDpuCapture>();
    EmulatorDpuFrames frames;
    frames.beforeWidth = 1280;
    frames.beforeHeight = 720;
    frames.width = 1280;
    frames.height = 720;
    // The packages are built before the link opens, which keeps that work out of the timed loop.
    dpu->SetPackages(frames.Packages());
    link.board.SetHandler(EmulatorDpuCapture::COMMAND, dpu);
    if (!link.OpenNetwork()) {
        std::printf("capture: no link\n");
        return;
    }
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    int ends = 0;
    // The manager outlives this function while the lambda refers to the local counter. The
    // receiver is declared after the counter and so destroyed before it, which ends the connection
    // in time.
    QObject receiver;
    QObject::connect(manager, &TbxDepthMapManager::SignalCaptureEnd, &receiver, [&ends](bool) { ++ends; });
    const int runs = 20;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i) {
        // The wait looks for one end signal more than before this request, so earlier signals do
        // not count.
        const int before = ends;
        // A run is over when its end signal has come and the request is no longer pending; both
        // must hold within 30 seconds.
        if (!manager->RequestCapture(7) ||
            !WaitUntil([&] { return ends > before && !manager->IsRequestPending(); }, 30000)) {
            std::printf("capture: run %d failed\n", i);
            break;
        }
        // The busy mark is cleared here by hand before the next request.
        manager->SetBusy(false);
    }
    std::printf("capture runs of 7 frames at 1280x720 over loopback: %.1f per second\n", runs * 1000.0 / clock.elapsed());
    link.Close();
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  RefreshAllFrames against OpenCV, and capture runs per second."))
        return 0;
    // Qt reads this variable when the QApplication is made, so it has to be set before that. It
    // replaces a value given from outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes after the QApplication, whose constructor takes over the system's locale on Unix.
    OrbNumericLocale::KeepC();
    // The folder is deleted with this object. It is declared before the window, so the window is
    // destroyed first.
    QTemporaryDir dir;
    // The frame helper keeps the last frame shown in the current folder: run inside the temporary one.
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !PathManager::GetInstance()->InitPathsAt(dir.path())) {
        std::printf("cannot make a temporary folder\n");
        return 1;
    }
    // The table is loaded before the window is built, so the constructor already finds it.
    if (!LoadChip14(dir.path())) {
        std::printf("cannot load the CHIP14 table\n");
        return 1;
    }
    TbxStereoDepthDlg window;
    BenchRefresh(window, 1280, 720, dir.path());
    BenchRefresh(window, 1920, 1080, dir.path());
    BenchCapture();
    return 0;
}
