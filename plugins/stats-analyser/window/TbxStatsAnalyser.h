#pragma once

#include "dialogs/Tbx3AStatDlgAE.h"
#include "dialogs/Tbx3AStatDlgAF.h"
#include "dialogs/Tbx3AStatDlgAWB.h"
#include "dialogs/Tbx3AStatDlgDetailStatistics.h"

#include <QMainWindow>
#include <QVector>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace TUNEBENCH {

class Tbx3AImgView;

// The 3A analyser's window: the picture with the zone grid of the chosen display mode, the five
// statistics windows, the zoom controls and the capture box, which captures the picture and the
// statistics of the chosen image source every second.
class TbxStatsAnalyser : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxStatsAnalyser(QWidget *parent = nullptr);
    ~TbxStatsAnalyser() override;

    // Binds the statistics model and starts the capture timer; false when the loaded table has no
    // statistics (the window then stays without timer and status label).
    bool InitWindow();

    QTimer *CaptureTimer() const { return m_timer.get(); }
    QLabel *StatusLabel() const { return m_status; }
    Tbx3AStatDlgAF &DialogAF() { return m_dlgAF; }
    Tbx3AStatDlgAE &DialogAE() { return m_dlgAE; }
    Tbx3AStatDlgAWB &DialogAWB() { return m_dlgAWB; }
    Tbx3AStatDlgDetailStatistics &DialogDetailAE() { return m_dlgDetailAE; }
    Tbx3AStatDlgDetailStatistics &DialogDetailAWB() { return m_dlgDetailAWB; }

public slots:
    void OnTimer();
    void OnClickedAF();
    void OnClickedAE();
    void OnClickedAWB();
    void OnClickedDAE();
    void OnClickedDAWB();
    void OnImageScale();
    void OnClickZoomOut();
    void OnZoomEditOver();
    void OnClickedZoomIn();
    void OnClickedReset();
    void On3AChange();
    void OnZoneSelChange(int mode);
    void OnSelendokCombo3aImgsrc(int index);
    void On3ADataObtainEnd(bool result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupUi();
    void InitConnections();
    void UpdateZoomText();
    void ShowDialog(QWidget *dialog);
    void ShowMode(int mode, QWidget *dialog, const char *text);

    std::unique_ptr<QTimer> m_timer;
    QLabel *m_status = nullptr;
    int m_imageSource = 0;
    Tbx3AStatDlgAF m_dlgAF;
    Tbx3AStatDlgAE m_dlgAE;
    Tbx3AStatDlgAWB m_dlgAWB;
    Tbx3AStatDlgDetailStatistics m_dlgDetailAE;
    Tbx3AStatDlgDetailStatistics m_dlgDetailAWB;
    QVector<QWidget *> m_dialogs;

    QCheckBox *m_chkCapture = nullptr;
    QComboBox *m_cbImgSrc = nullptr;
    QLabel *m_lblCurrent = nullptr;
    QPushButton *m_btnMinus = nullptr;
    QLineEdit *m_edZoom = nullptr;
    QPushButton *m_btnPlus = nullptr;
    QPushButton *m_btnReset = nullptr;
    QPushButton *m_btnAE = nullptr;
    QPushButton *m_btnAF = nullptr;
    QPushButton *m_btnAWB = nullptr;
    QPushButton *m_btnDAE = nullptr;
    QPushButton *m_btnDAWB = nullptr;
    Tbx3AImgView *m_viewImg = nullptr;
};

} // namespace TUNEBENCH
