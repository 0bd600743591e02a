#pragma once

#include "DialogAnswers.h"
#include "EmulatorJpegCapture.h"
#include "EmulatorLink.h"
#include "EmulatorRawCapture.h"
#include "EmulatorYuvCapture.h"
#include "WorkFolder.h"

#include "common/TbxCaptureTypes.h"
#include "raw/TbxRawCaptureManager.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// The stamp every capture of a test is named with: 2024-01-02 03:04:05.
extern const char TEST_STAMP[];

// The longest wait of each step of a capture request in the tests (the product waits 140 s).
constexpr unsigned TEST_STEP_MS = 3000;

// A RAW frame of deterministic samples (masked to the depth) and header values.
EmulatorRawFrame TestRawFrame(quint32 width, quint32 height, quint32 depthCode, quint32 stride, quint32 seed);
// The samples of a frame as the capture tool writes them: a byte each at 8 bits, else little-endian u16.
QByteArray UnpackedSamples(const EmulatorRawFrame &frame);

QByteArray ReadFile(const QString &path);
// The names of the files in folder, sorted.
QStringList Files(const QString &folder);

// The ends an agent reported, in order.
template <typename... Args>
struct EndRecord {
    std::vector<std::tuple<Args...>> ends;
    void Add(Args... args) { ends.emplace_back(args...); }
};

// A capture tool on an emulated board over TCP: the three capture commands answered by handlers,
// the RAW manager built, dialogs answered, a fresh working folder and a fixed clock.
class CaptureBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Pumps events until the link has nothing running, then a little longer, so that any late
    // notification of the request would have arrived.
    void Settle();
    QString Folder() const { return work.Path(); }

    WorkFolder work;
    DialogAnswers answers;
    EmulatorLink link;
    std::shared_ptr<EmulatorRawCapture> raw = std::make_shared<EmulatorRawCapture>();
    std::shared_ptr<EmulatorYuvCapture> yuv = std::make_shared<EmulatorYuvCapture>();
    std::shared_ptr<EmulatorJpegCapture> jpeg = std::make_shared<EmulatorJpegCapture>();
    TbxGrab::TbxRawCaptureManager::Scope manager;
};
