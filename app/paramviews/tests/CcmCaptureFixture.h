#pragma once

// The CCM view on the emulated board with frames to capture: a full-range BT.601 colour-space
// matrix in the board's "isp_csc_attr", the sRGB encoding as its gamma curve and synthetic
// frames drawn through that matrix.

#include "CcmFixture.h"

#include "EmulatorNv21Painter.h"
#include "EmulatorYuvCapture.h"

#include "curves/TunerInputViewer.h"
#include "paramviews/TbxCcmHsvView.h"

#include "comm/CommRequest.h"
#include "toolkit/CIEColor.h"
#include "util/PathManager.h"

#include <QThread>

#include <chrono>
#include <memory>

namespace ccm_fixture {

// Rows: luma, the blue difference (second chroma byte), the red difference (first).
const EmulatorNv21Painter::Csc BT601 = {299, 587, 114, 0, 0, -169, -331, 500, 0, 128, 500, -419, -81, 0, 128};
constexpr int FRAME_WIDTH = 64;
constexpr int FRAME_HEIGHT = 48;
constexpr int VIEWER_SCALE = 5;
const EmulatorNv21Painter::Colour GREY{128, 128, 128};

// The sRGB encoding on 12 bits, 1025 entries.
inline std::vector<double> SrgbGamma()
{
    std::vector<double> curve;
    for (int i = 0; i < 1025; ++i)
        curve.push_back(std::floor(4095 * TUNEBENCH::Rgb2srgb(i / 1024.0) + 0.5));
    return curve;
}

// The sRGB bytes of a linear colour.
inline EmulatorNv21Painter::Colour SrgbBytes(const TUNEBENCH::rgb &linear)
{
    auto byte = [](double v) { return int(std::floor(255 * TUNEBENCH::Rgb2srgb(v) + 0.5)); };
    return EmulatorNv21Painter::Colour{byte(linear.r), byte(linear.g), byte(linear.b)};
}

class CcmCaptureBoard : public CcmViewBoard
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        CcmViewBoard::SetUp();
        link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
        link.board.SetRegister(1, CSC_ADDRESS, EmulatorNv21Painter::CscBytes(BT601));
        // DRC bypassed; sharpen and AWB bypassed already.
        SetSwitches({0, 0, 1, 0, 0, 1, 1});
        SetGamma(SrgbGamma(), 1);
        EmulatorNv21Painter painter = Painter();
        painter.Fill(GREY);
        Show(painter);
    }

    static TbxRegGroup *Group(const QString &page, const QString &group)
    {
        return TbxDebugManager::getInstance()->QueryGroup(page, group);
    }
    static TbxRegGroup *Modules() { return Group(QStringLiteral("Top"), QStringLiteral("isp_module_ctrl")); }
    static TbxRegGroup *GammaGroup() { return Group(QStringLiteral("Gamma"), QStringLiteral("isp_gamma_attr")); }

    // The group's bytes as the model holds them, stored in the board's memory.
    QByteArray PutGroup(TbxRegGroup *group, quint32 address)
    {
        QByteArray bytes(int(group->GetByteSize()), '\0');
        group->ToBuffer(reinterpret_cast<uchar *>(bytes.data()), size_t(bytes.size()));
        link.board.SetRegister(1, address, bytes);
        return bytes;
    }

    QByteArray BoardGroup(TbxRegGroup *group, quint32 address) const
    {
        return link.board.Register(1, address, int(group->GetByteSize()));
    }

    void SetSwitches(const std::vector<int> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            Modules()->QueryItem(QLatin1String(MODULE_SWITCHES[i]))->SetValue(values[i], 0, false);
        switches = PutGroup(Modules(), MODULE_ADDRESS);
    }

    void SetGamma(const std::vector<double> &curve, int enable)
    {
        Fill(GammaGroup()->QueryItem(QStringLiteral("table")), curve);
        GammaGroup()->QueryItem(QStringLiteral("enable"))->SetValue(enable, 0, false);
        gamma = PutGroup(GammaGroup(), GAMMA_ADDRESS);
    }

    static EmulatorNv21Painter Painter() { return EmulatorNv21Painter(FRAME_WIDTH, FRAME_HEIGHT, BT601); }
    void Show(const EmulatorNv21Painter &painter) { yuv->SetFrames({painter.Frame()}); }

    void BindForCapture()
    {
        Bind();
        viewer = Child<TunerInputViewer>("srcRgb");
        viewer->resize(FRAME_WIDTH * VIEWER_SCALE, FRAME_HEIGHT * VIEWER_SCALE);
    }

    void Capture() { emit Child<QPushButton>("btnCap")->released(); }

    // Until the capture has ended and the board holds the saved switches again.
    bool WaitForRestore()
    {
        return WaitUntil([&]() {
            return !view->GetCapture().IsCapturing() && CommProxy::getInstance()->IsFinish(*Modules())
                   && BoardGroup(Modules(), MODULE_ADDRESS) == switches;
        });
    }

    // Until the frame request has finished on the link, without handling its completion.
    bool WaitForRequestIdle()
    {
        CommRequest &request = view->GetCapture().GetRequest();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (request.GetState() != CommRequest::STATE_IDLE) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QThread::msleep(2);
        }
        return true;
    }

    // The payload of the last write of the group at address before the first frame request.
    QByteArray WrittenBeforeCapture(quint32 address) const
    {
        QByteArray written;
        for (const EmulatorPacket &packet : link.board.Packets()) {
            if (packet.command == EmulatorYuvCapture::COMMAND)
                return written;
            if (packet.command == 11 && packet.address == address)
                written = packet.payload;
        }
        return QByteArray();
    }

    int Requests(quint32 command) const
    {
        int count = 0;
        for (const EmulatorPacket &packet : link.board.Packets())
            count += packet.command == command ? 1 : 0;
        return count;
    }

    // Drags over the image pixels of rect (both corners included).
    void Select(const QRect &rect)
    {
        using special_fixture::Mouse;
        const QPoint from(rect.left() * VIEWER_SCALE + VIEWER_SCALE / 2, rect.top() * VIEWER_SCALE + VIEWER_SCALE / 2);
        const QPoint to(rect.right() * VIEWER_SCALE + VIEWER_SCALE / 2, rect.bottom() * VIEWER_SCALE + VIEWER_SCALE / 2);
        Mouse(viewer, QEvent::MouseButtonPress, Qt::LeftButton, from);
        Mouse(viewer, QEvent::MouseMove, Qt::LeftButton, to);
        Mouse(viewer, QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }

    TbxCcmHsvView *Picker() const { return Child<TbxCcmHsvView>("hsv"); }

    std::shared_ptr<EmulatorYuvCapture> yuv = std::make_shared<EmulatorYuvCapture>();
    TunerInputViewer *viewer = nullptr;
    QByteArray switches;
    QByteArray gamma;
};

} // namespace ccm_fixture
