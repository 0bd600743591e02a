#pragma once

#include <QWidget>

#include <memory>

class CommRequest;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class XriteViewer;

// The colour-correction page: a RAW frame of the left and of the right camera of a stitched pair,
// the chart's patches placed on both, the fit line and colour matrix of the manager in three
// tables, and the write of the result to the right sensor's pipe on the board.
class TbxStitchColorCorrectionDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchColorCorrectionDlg(QWidget *parent = nullptr);
    ~TbxStitchColorCorrectionDlg() override;

    bool Init();
    void EnableControls(bool enable);
    void OnRawLoaded(bool bLeftOrRight, bool bSuccess);
    void OnCorrectionEnd(bool bSuccess);
    // The file choice and the start of a side's load; true when a load was started.
    bool LoadImage(bool left);
    bool IsResultReady() const { return m_resultReady; }
    CommRequest *Request() const { return m_request.get(); }

public slots:
    void OnClickedPatch(XriteViewer *view, int index);
    void OnCommunicationFinish();

private slots:
    void on_btnLoadLeftImage_clicked();
    void on_btnLoadRightImage_clicked();
    void on_chkFitline_clicked();
    void on_chkCCMCalib_clicked();
    void on_edCCMBlc_editingFinished();
    void on_btnCalibrate_clicked();
    void on_btnApply_clicked();
    void on_chkCoarse_clicked(bool checked);
    void on_sldLeftX_valueChanged(int value);
    void on_sldLeftY_valueChanged(int value);
    void on_sldRightX_valueChanged(int value);
    void on_sldRightY_valueChanged(int value);

private:
    void SetupForm();
    bool InitFitLineTable();
    bool InitRegisterMatrixTable();
    bool InitMatrixTable();
    bool InitPipeList();
    void InitViewers();
    void ShowResult();
    void ShowMatrix(QTableWidget *table, bool registerCodes);
    static void SetTableActive(QTableWidget *table, bool active);
    // The checks before a calculation, in order; false after the warning.
    bool CheckFrames();
    void Warn(const QString &text);

    QSlider *m_sldLeftX = nullptr;
    QSlider *m_sldLeftY = nullptr;
    QSlider *m_sldRightX = nullptr;
    QSlider *m_sldRightY = nullptr;
    QCheckBox *m_chkCoarse = nullptr;
    XriteViewer *m_viewerLeft = nullptr;
    XriteViewer *m_viewerRight = nullptr;
    QPushButton *m_btnLoadLeft = nullptr;
    QPushButton *m_btnLoadRight = nullptr;
    QCheckBox *m_chkFitline = nullptr;
    QTableWidget *m_tabFitLine = nullptr;
    QCheckBox *m_chkCCMCalib = nullptr;
    QLineEdit *m_edCCMBlc = nullptr;
    QTableWidget *m_tabCCMFix = nullptr;
    QTableWidget *m_tabCCMDouble = nullptr;
    QPushButton *m_btnCalibrate = nullptr;
    QComboBox *m_cbPipe = nullptr;
    QPushButton *m_btnApply = nullptr;

    bool m_resultReady = false;
    std::unique_ptr<CommRequest> m_request;
};
