#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class TbxWindowWork;
class QVBoxLayout;
class TbxFAFVChart;
class TbxFAZoneView;

// The focus assistant's window: the zone view over the last captured frame, the focus value
// chart, and the controls that poll the board's AF statistics on a timer, capture a frame, select
// zones and import an AF configuration. It drives the plug-in's manager, configuration reader and
// capture agent and owns none of them.
class TbxFocusAssistDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxFocusAssistDlg(QWidget *parent = nullptr);
    ~TbxFocusAssistDlg() override;

    // The set-up the component runs once after construction: interval, manager, chart, timer.
    void Initialize();
    // The manager's interval into the edit box and the slider.
    void UpdateIntervalControls();

    QTimer *PollTimer() const { return m_timer; }

public slots:
    void OnClickCaptureImage();
    void OnClickImportConfig();
    void OnClickSelectAllZones();
    void OnClickDeselectAllZones();
    void OnClickResetFvChart();
    void OnClickGrabAf(bool isChecked);
    void OnClickShowZoneFv(bool isChecked);
    void OnKillFocusInterval();
    void OnChangeFvSet(int index);
    void OnHScroll(int value);
    void OnFinishedCaptureYuv(bool ret);
    void OnFocusDataGrabbed(bool ret);
    void OnAfConfigApplyFinish(bool ret);
    void OnTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetupUi();
    QVBoxLayout *SetupControls();
    void MakeConnections();

    TbxFAZoneView *m_canvas = nullptr;
    TbxFAFVChart *m_chart = nullptr;
    QPushButton *m_captureImage = nullptr;
    QPushButton *m_importConfig = nullptr;
    QCheckBox *m_grabAf = nullptr;
    QLineEdit *m_interval = nullptr;
    QSlider *m_intervalSlider = nullptr;
    QComboBox *m_fvSet = nullptr;
    QCheckBox *m_showZoneFv = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_deselectAll = nullptr;
    QPushButton *m_resetFv = nullptr;
    QTimer *m_timer = nullptr;
    TbxWindowWork *m_work = nullptr;
};
