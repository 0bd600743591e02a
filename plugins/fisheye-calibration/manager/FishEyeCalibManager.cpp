/*
 * Runs the calibration library on the agent's frame and turns its answer into pictures and board
 * values. StartCalibration hands RunCalibration to a worker thread, where the frame is checked,
 * func is called, the result copied and both images made; FishEyeCalibFinish then carries the
 * verdict, and errorText the reason of a failure. The run reads the agent's head and path from
 * that thread, so the frame must stay unchanged until the run ends. ApplyToBoard later uses the
 * kept calibResult in a read, change and write of a register group.
 */
#include "manager/FishEyeCalibManager.h"

#include "agent/TbxYUVAgent.h"
#include "util/TbxStdoutCapture.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/QFileEx.h"
#include "util/TbxLogger.h"
#include "xml/TbxXmlMacroDef.h"
#include "util/TbxWholeNumber.h"

#include <QFileInfo>
#include <QFile>
#include <QPainter>
#include <QtConcurrent>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <limits>
#include <new>
#include <vector>

namespace TbxFishEye {

namespace {

constexpr unsigned long READ_POLL_US = 1000;

FishEyeCalibManager instance;

struct ItemNames {
    const char *horOffset;
    const char *verOffset;
    const char *outRadius;
};

// The row is chosen by devicePlatform, and %1 takes the region index. The empty names of the last
// row make SetResultItems change nothing.
const ItemNames ITEM_NAMES[] = {
    {"stFishEyeAttr.s32HorOffset", "stFishEyeAttr.s32VerOffset", "stFishEyeAttr.astFishEyeRegionAttr[%1].u32OutRadius"},
    {"fisheye_correction_attr.fisheye_attr.hor_offset", "fisheye_correction_attr.fisheye_attr.ver_offset",
     "fisheye_correction_attr.fisheye_attr.fisheye_region_attr[%1].out_radius"},
    {"", "", ""},
};

// The name is appended without a separator, so GetTmpPath has to end with one.
QString TmpFile(const char *name) { return PathManager::GetInstance()->GetTmpPath() + QLatin1String(name); }

QPen MarkPen(const QColor &color, qreal width) { return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); }

void SetItem(TbxRegGroup &group, const QString &name, int value)
{
    // An empty name means that the platform has no such item. A name the group does not know is
    // passed over in the same way.
    if (name.isEmpty())
        return;
    if (TbxRegItem *item = group.QueryItem(name))
        item->SetValue(double(value), 0, false);
}

} // namespace

FishEyeCalibManager::FishEyeCalibManager() = default;

FishEyeCalibManager::~FishEyeCalibManager() { WaitForCalibration(); }

FishEyeCalibManager *FishEyeCalibManager::GetInstance() { return &instance; }

void FishEyeCalibManager::StartCalibration(int level)
{
    // A run still going reads calibLevel and writes errorText, the result and the images, so it
    // has to end before the level changes and the next run starts.
    WaitForCalibration();
    calibLevel = level;
    m_run = QtConcurrent::run([this]() { DoCalibration(); });
}

// Returns at once when no run was started, as a default-constructed QFuture counts as finished.
void FishEyeCalibManager::WaitForCalibration() { m_run.waitForFinished(); }

// The signal is emitted in the worker thread: a receiver living in the GUI thread gets it queued
// under Qt's automatic connection type.
void FishEyeCalibManager::DoCalibration() { emit FishEyeCalibFinish(RunCalibration()); }

bool FishEyeCalibManager::RunCalibration()
{
    const TbxYUVAgent *agent = TbxYUVAgent::getInstance();
    const TbxYUVData::YUVHead head = agent->frameHead;
    // The codes are the list positions of the options dialog: pixel format 3 is SEMIPLANAR_420 and
    // bit depth 0 is 8 bits.
    if (head.pixelFormat != 3) {
        errorText = QStringLiteral("FishEye only supports sp420!");
        return false;
    }
    if (head.bitDepth != 0) {
        errorText = QStringLiteral("FishEye only supports 8 bits!");
        return false;
    }
    // The encoded paths are kept in variables because func gets bare pointers into them, which
    // must stay valid during the call.
    const QByteArray input = QFile::encodeName(agent->filePath);
    const QByteArray output = QFile::encodeName(TmpFile("fe_output.yuv"));
    TbxStdoutCapture printed;
    const int calibrated = func(input.constData(), output.constData(), head.width, head.height, calibLevel);
    // The capture is finished before the verdict is looked at, so standard output is restored on
    // both paths and the printed reason is at hand for the error text.
    const QString reason = TbxStdoutCapture::LastReason(printed.Finish());
    if (calibrated != 1) {
        errorText = reason.isEmpty() ? QStringLiteral("Calibration failed.")
                                     : QStringLiteral("Calibration failed: %1").arg(reason);
        return false;
    }
    // Stored before the images are made: when CreateOutputImage fails, calibResult already holds
    // the new values although the run reports false.
    calibResult = *getCalibResult();
    if (!CreateOutputImage())
        return false;
    return CreateMaskImage();
}

bool FishEyeCalibManager::CreateOutputImage()
{
    const TbxYUVData::YUVHead &head = TbxYUVAgent::getInstance()->frameHead;
    const QString imagePath = TmpFile("fe_output.jpg");
    if (!ConvertYuvToImage(int(head.width), int(head.height), TmpFile("fe_output.yuv"), imagePath))
        return false;
    outputImage = QImage(imagePath);
    // This also catches a picture that could not be encoded or written, for which
    // ConvertYuvToImage still returns true.
    if (outputImage.isNull()) {
        errorText = QStringLiteral("Failed to create output image.");
        return false;
    }
    QPainter painter(&outputImage);
    DrawResult(&painter);
    return true;
}

bool FishEyeCalibManager::ConvertYuvToImage(int width, int height, const QString &yuvPath, const QString &imagePath)
{
    QFileEx file;
    if (!file.Open(yuvPath, 1)) {
        errorText = QStringLiteral("fopen capture temp yuv error.");
        return false;
    }
    // NV21 needs whole chroma pairs: an odd size cannot be converted.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) {
        errorText = QStringLiteral("Failed to read yuv DATA.");
        file.Close();
        return false;
    }
    // In 64 bits: the product wraps in 32, to a buffer smaller than the image made of the sides.
    const quint64 n = quint64(width) * quint64(height) * 3 / 2;
    // The Mat and the QByteArray below count in int. A 1920 x 1080 frame needs 1920 * 1080 * 3 / 2
    // = 3110400 bytes.
    if (n > quint64(std::numeric_limits<int>::max())) {
        errorText = QStringLiteral("Failed to read yuv DATA.");
        file.Close();
        return false;
    }
    std::vector<uchar> buffer;
    try {
        buffer.resize(n);
    } catch (const std::bad_alloc &) {
        errorText = QStringLiteral("Failed to new yuv buff.");
        file.Close();
        return false;
    }
    const qint64 got = file.Read(buffer.data(), quint32(n));
    file.Close();
    if (got != qint64(n)) {
        errorText = QStringLiteral("Failed to read yuv DATA.");
        return false;
    }
    // The luma rows are followed by half as many chroma rows, so 1080 picture rows make a Mat of
    // 1620. It uses the buffer without copying, which therefore has to outlive the conversion.
    const cv::Mat yuv(height * 3 / 2, width, CV_8UC1, buffer.data());
    cv::Mat bgr;
    cv::cvtColor(yuv, bgr, cv::COLOR_YUV2BGR_NV21);
    // Encoded in memory and written whole; a file that was not written shows when it is loaded.
    std::vector<uchar> encoded;
    try {
        // The suffix of the path picks the encoder: fe_output.jpg is encoded as ".jpg".
        if (cv::imencode("." + QFileInfo(imagePath).suffix().toStdString(), bgr, encoded))
            TbxAtomicWriter::Write(imagePath, QByteArray(reinterpret_cast<const char *>(encoded.data()), int(encoded.size())));
    } catch (const cv::Exception &) {
    }
    return true;
}

// Radius_X and Radius_Y are the circle's centre. With centre (940, 555) and radius 500 the red
// circle fills the square from (440, 55) with side 1000. The violet dot marks the middle of the
// frame and the blue one the circle's centre; both are drawn after the line so that they cover its
// ends.
void FishEyeCalibManager::DrawResult(QPainter *painter) const
{
    const TbxYUVData::YUVHead &head = TbxYUVAgent::getInstance()->frameHead;
    const int cx = calibResult.Radius_X;
    const int cy = calibResult.Radius_Y;
    const int r = calibResult.Radius;
    const int mx = int(head.width / 2);
    const int my = int(head.height / 2);
    const QColor violet(224, 64, 224);
    painter->setPen(MarkPen(Qt::red, 4.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRect(cx - r, cy - r, 2 * r, 2 * r));
    painter->setPen(MarkPen(violet, 4.0));
    painter->drawLine(QPoint(mx, my), QPoint(cx, cy));
    painter->setPen(MarkPen(Qt::white, 2.0));
    painter->setBrush(QBrush(violet, Qt::SolidPattern));
    painter->drawEllipse(QRect(mx - 10, my - 10, 20, 20));
    painter->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    painter->drawEllipse(QRect(cx - 10, cy - 10, 20, 20));
}

bool FishEyeCalibManager::CreateMaskImage()
{
    const TbxYUVData::YUVHead &head = TbxYUVAgent::getInstance()->frameHead;
    maskImage = QImage(int(head.width), int(head.height), QImage::Format_BGR888);
    maskImage.fill(Qt::black);
    const int r = calibResult.Radius;
    QPainter painter(&maskImage);
    // Only the brush is set: the painter's default black pen draws the rim, which merges with the
    // black ground.
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(QRect(calibResult.Radius_X - r, calibResult.Radius_Y - r, 2 * r, 2 * r));
    return true;
}

int FishEyeCalibManager::GetMaxRadius() const
{
    const TbxYUVData::YUVHead &head = TbxYUVAgent::getInstance()->frameHead;
    const quint32 m = qMax(head.width, head.height);
    // 0.6f lies slightly above 0.6, so truncation does not lose a whole product: 1920 gives about
    // 1152.00005 and thus 1152.
    return int(double(m) * double(0.6f));
}

TbxRegGroup *FishEyeCalibManager::QueryFishEyeGroup(const QString &target) const
{
    const QString name = QStringLiteral("%1_FISHEYE_ATTR_S").arg(target);
    TbxDebugManager *tables = TbxDebugManager::getInstance();
    // A table with this page decides alone: if its parameter is empty, the result is null and the
    // "Fisheye" page is not tried.
    if (TbxRegPage *page = tables->QueryPage(QStringLiteral("FishEye Calibration"))) {
        const QString id = page->QueryParameter(name);
        return id.isEmpty() ? nullptr : tables->QueryGroup(id);
    }
    return tables->QueryGroup(QStringLiteral("Fisheye"), name);
}

void FishEyeCalibManager::SetResultItems(TbxRegGroup &group) const
{
    // A platform outside 0 to 2 gets the row of empty names, so its group is left as it was read.
    const ItemNames &names = ITEM_NAMES[devicePlatform >= 0 && devicePlatform <= 2 ? devicePlatform : 2];
    SetItem(group, QLatin1String(names.horOffset), calibResult.OffsetH);
    SetItem(group, QLatin1String(names.verOffset), calibResult.OffsetV);
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(QStringLiteral("FISHEYE_MAX_REGION_NUM"));
    // Without the macro the count is 0: the offsets are set, but the radii keep the values read
    // from the board.
    const int regions = macro ? TbxWholeNumber::TruncOr(macro->GetValue(), 0) : 0;
    for (int i = 0; i < regions && *names.outRadius; ++i)
        SetItem(group, QString::fromLatin1(names.outRadius).arg(i), calibResult.Radius);
}

bool FishEyeCalibManager::ApplyToBoard(const QString &target, CommRequest *request)
{
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED) {
        errorText = QStringLiteral("Communication is not ready.");
        return false;
    }
    TbxRegGroup *group = QueryFishEyeGroup(target);
    if (!group) {
        errorText = QStringLiteral("can not find %1 FishEye Attr").arg(target);
        return false;
    }
    CommProxy *proxy = CommProxy::getInstance();
    // The write sends the whole group, so it is read first; members the calibration does not set
    // then go back with the board's own values. A failed read therefore stops the apply before
    // anything is changed.
    group->ReadGroup(false);
    if (!proxy->WaitFinish(*group, READ_POLL_US, m_readTimeoutMs) ||
        proxy->GetLastResult(*group) != CommProxy::TRANSFER_DONE) {
        errorText = QStringLiteral("Failed to read %1_FISHEYE_ATTR_S from the board.").arg(target);
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, errorText + QLatin1Char('\n'));
        return false;
    }
    SetResultItems(*group);
    if (!group->WriteGroup(request)) {
        errorText = QStringLiteral("Failed to apply fish eye parameters to the board.");
        return false;
    }
    // True means that the write was queued. Its outcome is found in request, which the caller has
    // to keep until then.
    return true;
}

} // namespace TbxFishEye
