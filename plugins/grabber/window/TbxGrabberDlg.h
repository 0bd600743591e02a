#pragma once

#include "common/TbxCaptureTypes.h"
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
    RawCapParam CollectRawCapParam() const;
    TbxRAWAgent &RawAgent() { return m_rawAgent; }

public slots:
    void OnCapturedRaw(TbxGrab::TbxCapRawSaveLocE saveLoc, TbxGrab::TbxCaptureResultE eRet);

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetCaptureEnabled(bool enable);
    void SetRawPanelEnabled(bool enable);
    // Starts a RAW capture from the panel (asking for the folder when needed); false when none started.
    bool TryRawCapture();
    bool StartRawCapture();
    void ApplyRawCustomName();
    void AdvanceRawAccumulator();
    void ToggleRawPipe(int pipe);
    void ShowYuvRoutes(bool show);
    void ShowJpegSourcePage(int source);
    static int JpegSourceNumber(const QString &name);

    TbxRAWAgent m_rawAgent;
    QString m_rawFolder;
    QCheckBox *m_rawPipes[8] = {};
    quint32 m_rawAccumulator = 0;
    QString m_rawPrefix;
    qint32 m_rawPipeCount = 1;
    TbxYUVAgent m_yuvAgent;
    QCheckBox *m_yuvRoutes[8] = {};
    QLineEdit *m_yuvChn0[8] = {};
    QLineEdit *m_yuvChn1[8] = {};
    TbxJPEGAgent m_jpegAgent;
    qint32 m_yuvChannels[2][8] = {};
    bool m_debugRunning[4] = {};
    std::unique_ptr<TbxGrabberForm> m_ui;
};

} // namespace TbxGrab
