#pragma once

#include "common/TbxCaptureTypes.h"
#include "debug/TbxDBIAgent.h"
#include "jpeg/TbxJPEGAgent.h"
#include "raw/RawCapParam.h"
#include "raw/TbxRAWAgent.h"
#include "yuv/TbxYUVAgent.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class TbxWindowWork;

namespace TbxGrab {

class TbxGrabberForm;

// The capture window: the RAW, YUV, JPEG and debug-information panels over one agent of each kind,
// which live as long as the window. A capture button hands its panel's settings to its agent and
// starts it; the agent's end signal brings the result, and the window shows it and is idle again.
// One capture runs at a time. GUI thread.
class TbxGrabberDlg : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxGrabberDlg(QWidget *parent = nullptr);
    ~TbxGrabberDlg() override;

    // The RAW settings the panel shows now, as a capture would hand them to the agent.
    bool CollectRawCapParam(RawCapParam &param) const;
    TbxRAWAgent &RawAgent() { return m_rawAgent; }
    TbxYUVAgent &YuvAgent() { return m_yuvAgent; }
    TbxJPEGAgent &JpegAgent() { return m_jpegAgent; }
    TbxDBIAgent &DebugAgent() { return m_dbiAgent; }
    // The YUV routes of the checked route boxes, as a Multiple capture hands them to the agent;
    // -1 (after a warning) when one route has the same channel twice.
    int CollectYuvRoutes(TbxYuvCaptureParam &param);

public slots:
    void OnCapturedRaw(TbxGrab::TbxCapRawSaveLocE saveLoc, TbxGrab::TbxCaptureResultE eRet);
    void OnCapturedYuv(TbxGrab::TbxCapRawSaveLocE saveLoc, TbxGrab::TbxCaptureResultE eRet);
    void OnCapturedJpeg(TbxGrab::TbxCaptureResultE eRet);
    void OnStartCaptureDebugInfo(TbxGrab::DebugTypeE type);
    void OnCapturedDebugInfo(TbxGrab::TbxCaptureResultE eRet);

private slots:
    void on_btnRawCapture_clicked();
    void on_chkRawMulti_clicked(bool checked);
    void on_chkRawStitch_clicked(bool checked);
    void on_chkRawBas_clicked(bool checked);
    void on_chkFe_clicked(bool checked);
    void OnChkRawCustomClicked(bool checked);
    void on_chkRawPipe0_clicked();
    void on_chkRawPipe1_clicked();
    void on_chkRawPipe2_clicked();
    void on_chkRawPipe3_clicked();
    void on_chkRawPipe4_clicked();
    void on_chkRawPipe5_clicked();
    void on_chkRawPipe6_clicked();
    void on_chkRawPipe7_clicked();
    void on_edRawAcc_editingFinished();
    void on_edRawPrefix_editingFinished();
    void on_btnCaptureCancel_clicked();
    void OnCbYuvCapFromCurrentIndexChanged(int index);
    void on_chkYuvMulti_clicked(bool checked);
    void on_chkYuvRoute0_clicked();
    void on_chkYuvRoute1_clicked();
    void on_chkYuvRoute2_clicked();
    void on_chkYuvRoute3_clicked();
    void on_chkYuvRoute4_clicked();
    void on_chkYuvRoute5_clicked();
    void on_chkYuvRoute6_clicked();
    void on_chkYuvRoute7_clicked();
    void on_edYuvCapFrames_editingFinished();
    void on_btnYuvCapture_clicked();
    void on_cbJpegFrom_currentIndexChanged(int index);
    void on_chkJpegAvsPipe_clicked(bool checked);
    void on_chkJpegAvsPipe1_clicked(bool checked);
    void on_chkJpegAvsPipeAll_clicked(bool checked);
    void on_btnJpegAvsReset_clicked();
    void on_edJpegAvsCurIndex_editingFinished();
    void on_btnJpegCapture_clicked();
    void on_btnDbgAeStart_clicked();
    void on_btnDbgAwbStart_clicked();
    void on_btnDbgDehazeStart_clicked();
    void on_btnDbgIspStart_clicked();
    void on_btnDbgAeStop_clicked();
    void on_btnDbgAwbStop_clicked();
    void on_btnDbgDehazeStop_clicked();
    void on_btnDbgIspStop_clicked();
    void OnEdDbgNumEditingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A capture of any panel runs.
    bool IsCapturing() const;
    // Ends every running capture as the window's Cancel and Stop buttons do.
    void EndCaptures();
    // The window was closed: the end of a capture tells nothing.
    bool IsClosed() const;
    void SetCaptureEnabled(bool enable);
    void SetRawPanelEnabled(bool enable);
    // Starts a RAW capture from the panel (asking for the folder when needed); false when none started.
    bool TryRawCapture();
    bool StartRawCapture();
    bool ApplyRawCustomName();
    void AdvanceRawAccumulator();
    void ToggleRawPipe(int pipe);
    void ShowYuvRoutes(bool show);
    void ToggleYuvRoute(int route);
    // Keeps a route's channel number in step with its field: -1 when it holds no number.
    void FollowYuvChannel(int which, int route, const QString &text);
    void ShowJpegSourcePage(int source);
    void ShowJpegIndex();
    // The fields of a capture; false after a warning naming a field that holds no number in its range.
    bool ReadJpegStitchParam(TbxJpegStitchParam &param) const;
    bool ReadJpegChannelParam(const QLineEdit *first, const QString &firstName, const QLineEdit *second,
                              const QString &secondName, TbxJpegChnParam &param) const;
    bool ReadField(const QLineEdit *edit, const QString &name, qint64 min, qint64 max, qint64 &value) const;
    bool ReadWord(const QLineEdit *edit, const QString &name, quint32 &word) const;
    // A count field held within 1..top and shown again; kept, with a warning, when it is no number.
    quint32 TakeCount(QLineEdit *edit, const QString &name, quint32 top, quint32 kept);
    static int JpegSourceNumber(const QString &name);
    void StartDebug(DebugTypeE type);
    void StopDebug(DebugTypeE type);
    QPushButton *DebugStopButton(int type) const;

    TbxRAWAgent m_rawAgent;
    QString m_rawFolder;
    QCheckBox *m_rawPipes[8] = {};
    quint32 m_rawAccumulator = 0;
    QString m_rawPrefix;
    qint32 m_rawPipeCount = 1;
    TbxYUVAgent m_yuvAgent;
    QString m_yuvFolder;
    QCheckBox *m_yuvRoutes[8] = {};
    QLineEdit *m_yuvChn0[8] = {};
    QLineEdit *m_yuvChn1[8] = {};
    TbxJPEGAgent m_jpegAgent;
    QString m_jpegFolder;
    quint32 m_jpegIndex = 0;
    qint32 m_yuvChannels[2][8] = {};
    quint32 m_yuvFrameCount = 1;
    TbxDBIAgent m_dbiAgent;
    quint32 m_debugFrameCount = 1;
    bool m_debugRunning[4] = {};
    std::unique_ptr<TbxGrabberForm> m_ui;
    TbxWindowWork *m_work = nullptr;
};

} // namespace TbxGrab
