#pragma once

#include "OrbBuffer.h"
#include "toolkit/ColorTypes.h"
#include "toolkit/TbxYUVData.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CommRequest;
class QImage;
class QRect;
class QWidget;
class TbxRegGroup;

// One frame of the board's video input for the colour views. The switches of
// "isp_module_ctrl" (page "Top") are read and saved, the modules after the colour blocks are
// bypassed and the group written, command 101 reads one 8-bit 4:2:0 frame with interleaved
// chroma at the input point, and the saved switches are written back whatever the outcome.
// What each view adds (a gamma switch, its messages, its controls) comes through the hooks.
// Every wait on the board has a deadline; a failure restores what was bypassed and is told
// through the failure hook with the text for "Failed to capture YUV file: %1".
class TbxFrameCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 101;
    static constexpr unsigned ADDRESS = 0xFF091000u;

    struct Hooks {
        // After the bypass switches went out, before they are waited for: the view's own
        // switches. False stops the capture with the text (the switches are restored).
        std::function<bool(QString &error)> bypass;
        // The board took the request; the frame arrives later.
        std::function<void()> started;
        // The frame, checked and copied (header, luma plane, chroma plane).
        std::function<void(TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma)> frame;
        // After the saved switches were written back (on success and on failure).
        std::function<void()> restore;
        // A failure, with the reason (empty for a request the board failed).
        std::function<void(const QString &text)> failed;
    };

    enum StartResult {
        STARTED,
        NO_MODULE_GROUP, // the table has no "isp_module_ctrl" of page "Top": nothing was done
        NOT_STARTED,     // told through the failure hook
    };

    // The request is made for owner (the view whose window shows the link's messages).
    explicit TbxFrameCapture(QWidget *owner, QObject *parent = nullptr);
    ~TbxFrameCapture() override;

    void SetHooks(const Hooks &hooks) { m_hooks = hooks; }
    // Starts a capture; blocks for the group read and write (each within its deadline).
    StartResult Start();
    bool IsCapturing() const { return m_capturing; }

    // The longest wait of each step of the frame request (0: the link's default).
    void SetTimeLimit(unsigned ms);
    CommRequest &GetRequest() { return *m_request; }

    // Waits for the group's transfer (each register's for a register group) within its
    // deadline; false with the reason when it did not end or the board failed it.
    static bool WaitForGroup(TbxRegGroup &group, QString &error);

    static const QString &ModuleGroupName();
    static TbxRegGroup *ModuleGroup();

public slots:
    void OnRequestStateChanged();

private:
    Q_DISABLE_COPY(TbxFrameCapture)

    // The frame of the finished request; the reason on failure.
    bool TakeFrame(QString &error);
    // The saved switches back to the board, then the view's restore and, when not ok, the failure.
    void Restore(bool ok, const QString &text);
    void Fail(const QString &text);

    Hooks m_hooks;
    std::unique_ptr<CommRequest> m_request;
    OrbBuffer<unsigned char> m_savedModuleCtrl;
    bool m_capturing = false;
};

// The frame written as the bitmap fileName and loaded back; null when either step fails, and then
// writeError holds the writer's reason (empty when only the load failed).
std::unique_ptr<QImage> PictureOfFrame(const QString &fileName, TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma,
                                       OrbBuffer<uchar> &chroma, QString &writeError);

// The mean red, green and blue (0..1) of the picture's pixels in rect, both edges included; a
// pixel of rect outside the picture counts as black. Black for an empty rect.
TUNEBENCH::rgb MeanColorOfRect(const QImage &picture, const QRect &rect);
