#pragma once

#include "common/CaptureFile.h"
#include "common/TbxCaptureTypes.h"
#include "raw/RawCapParam.h"
#include "raw/TbxCapRAWInst.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace TbxGrab {

struct RawFrameHead;
struct RawNameParts;

// RAW capture: hands one capture's settings to its instance, starts the request through the
// process-wide manager, and for every package that arrives picks the pipe slot of its frame, opens
// the slot's RAW file (and information text) on its first frame, appends the samples, writes the
// frame's information block and any extra bytes, and lets the board send the next package. Every
// capture ends with exactly one SignalTbxRawCaptureEnd. GUI thread.
class TbxRAWAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 SLOTS = 8;
    static constexpr quint32 MAX_CAPTURE_TIMES = 4999;

    TbxRAWAgent();
    ~TbxRAWAgent() override;

    void ConnectCaptureNotify();
    bool StartCapture(const QString &folder, const RawCapParam &settings, const QString &modeName);
    void CancelCapture();
    void SetAutoCapture(bool on) { m_autoCapture = on; }
    bool IsAutoCapture() const { return m_autoCapture; }
    QString GetLastError() const { return m_lastError; }
    // The window whose captures these are: while it is closed, a capture that ends shows no box
    // of the agent's own.
    void SetWindow(const QWidget *window) { m_window = window; }
    void SetPrefixName(const QString &prefix) { m_prefixName = prefix; }
    void SetCustomName(bool on) { m_customName = on; }
    bool IsCustomName() const { return m_customName; }
    void SetStartNumber(quint32 number) { m_startNumber = number; }
    quint32 GetStartNumber() const { return m_startNumber; }
    // Whether a capture has started and not yet ended.
    bool IsRunning() const { return m_running; }

public slots:
    int OnRawCaptureNotify(TbxGrab::TbxCapResultE enResult);

signals:
    void SignalTbxRawCaptureEnd(TbxGrab::TbxCapRawSaveLocE saveLoc, TbxGrab::TbxCaptureResultE eRet);

private:
    bool SaveReceivedFrames(quint32 n);
    bool OpenSlotFiles(quint32 slot);
    bool MakeName(const RawFrameHead &head, quint32 slot, QString &name);
    // The custom name with the first number from parts' start number on whose files do not exist
    // yet; that number becomes the agent's start number.
    bool MakeFreeCustomName(const RawFrameHead &head, RawNameParts &parts, QString &name);
    bool WriteFrames(quint32 slot);
    bool WriteExtraData(const uchar *bytes, quint32 length);
    // Continues the transfer (true) or ends the capture with result and location (false).
    bool EndOrContinue(TbxCaptureResultE result, TbxCapRawSaveLocE location);
    void End(TbxCapRawSaveLocE location, TbxCaptureResultE result);
    // Close the files of every slot (the information files' frame numbers start again); false when
    // something written did not reach the disk.
    bool CloseRawFiles();
    bool CloseInfoFiles();
    void ForgetSlots();
    void RenameToSavedCount(quint32 count);

    TbxCapRAWInst m_inst;
    QString m_folder;
    QString m_modeName;
    QString m_lastError;
    QPointer<const QWidget> m_window;
    QString m_prefixName = QStringLiteral("RAW");
    bool m_customName = false;
    quint32 m_startNumber = 0;
    CaptureFile m_rawFiles[SLOTS];
    QString m_infoNames[SLOTS];
    CaptureFile m_infoFiles[SLOTS];
    quint32 m_requestedTimes = 0;
    quint32 m_remaining = 0;
    quint32 m_frameNumbers[SLOTS] = {};
    bool m_slotOpen[SLOTS] = {};
    bool m_canceled = false;
    bool m_autoCapture = false;
    bool m_running = false;
};

} // namespace TbxGrab
