#pragma once

#include "agent/RawFrameInfoS.h"
#include "debug/TbxRawDebugPage.h"
#include "pages/RawCompoPage.h"
#include "pages/RawYuvMergePage.h"

#include <QMainWindow>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class TbxWindowWork;

namespace TbxFrame {

// The analysing way of the window, stored as its number.
enum AnalyzeWayE : int {
    ANALYZE_WAY_ONLINE = 0,
    ANALYZE_WAY_RAW_FILE = 1,
    ANALYZE_WAY_YUV_FILE = 2,
    ANALYZE_WAY_ONLINE_DEBUG = 3,
};

struct FrameAnalyserForm;

// "Tbx RAW YUV Analyzer": one of four ways (dumps from the board every second, a local RAW file, a
// local YUV file, the noise debug of two dumped frames) with the pages of that way as tabs.
class TbxFrameAnalyserDlg : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxFrameAnalyserDlg(QWidget *parent = nullptr);
    ~TbxFrameAnalyserDlg() override;

    int GetAnalyzeWay() const { return m_analyzeWay; }
    // The one-second timer whose ticks start the online dumps.
    int TimerId() const { return m_timerId; }
    RawYuvMergePage &MergePage() { return m_mergePage; }
    RawCompoPage &CompoPage() { return m_compoPage; }
    TbxRawDebugPage &DebugPage() { return m_debugPage; }

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void OnOnlineDumpEnd(TbxFrame::RawResultE nResult);
    void OnRawDebugFrameCaptureeEnd(TbxFrame::RawResultE nResult);
    void on_rbOnLineAnalazing_clicked();
    void on_rbRawLocalFile_clicked();
    void on_rbYuvLocalFile_clicked();
    void on_btnRawOpen_clicked();
    void on_btnYuvOPen_clicked();
    void on_cbDepth_currentIndexChanged(int index);
    void on_btnRawUp_clicked();
    void on_btnRawDown_clicked();
    void on_btnYuvUp_clicked();
    void on_btnYuvDown_clicked();
    void on_edRawFrameIndex_editingFinished();
    void on_edYuvFrameIndex_editingFinished();
    void on_rbOnLineDebug_clicked();
    void on_btnPreparData_clicked();
    void OnDebugCoefficientsRead(bool ok);

private:
    // The frames of a file just opened are shown; a remainder after its whole frames is named.
    void WarnOfRemainder(const QString &remark);
    void UpdateTitle(const QString &suffix);
    void UpdateControls();
    void UpdateFrameIndexText();
    bool ParseFrameIndex(int step, int &number);
    bool GoToFrame(quint32 number);
    void SwitchWay(int way);
    void AddWayTabs(int way);
    QScrollArea *Scrolled(QWidget &page);
    void Navigate(int step);
    void EndPreparing();

    int m_analyzeWay = ANALYZE_WAY_RAW_FILE;
    int m_depthIndex = 0;
    int m_timerId = -1;
    TbxWindowWork *m_work = nullptr;
    bool m_preparing = false; // "Prepar Data" runs: a dump of two frames, then the coefficient reads
    QTabWidget *m_tabWidget = nullptr;
    QLabel *m_statusLabel = nullptr;
    RawYuvMergePage m_mergePage;
    RawCompoPage m_compoPage;
    TbxRawDebugPage m_debugPage;
    // The pages' places in the tabs; the window takes the pages back out of them before they go.
    QScrollArea *m_mergeScroll = nullptr;
    QScrollArea *m_compoScroll = nullptr;
    QScrollArea *m_debugScroll = nullptr;
    std::unique_ptr<FrameAnalyserForm> ui;
};

} // namespace TbxFrame
