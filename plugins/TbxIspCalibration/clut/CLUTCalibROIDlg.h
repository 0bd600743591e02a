#pragma once

#include "storage/CalibRoi.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSlider;
class XriteViewer;

// Places the chart regions of a colour LUT chart run twice: on the source RAW's colour
// preview and on the target image, for the 24-patch (6 x 4) or the 140-patch (14 x 10)
// chart. OK writes both viewers' regions into the source RAW record's and the manager's
// target record of that chart; Cancel leaves both. The form is built in code.
class CLUTCalibROIDlg : public QDialog
{
    Q_OBJECT

public:
    // chart24: 1 for the 24-patch chart, 0 for the 140-patch chart.
    explicit CLUTCalibROIDlg(int chart24, QWidget *parent = nullptr);
    ~CLUTCalibROIDlg() override;

public slots:
    void OnHScrollInputX(int value);
    void OnHScrollInputY(int value);
    void OnHScrollOutputX(int value);
    void OnHScrollOutputY(int value);
    void OnBnClickedCheckCoarse(bool checked);
    void OnOK();
    int OnClickedPatch(XriteViewer *viewer, int index);

private:
    void BuildForm();
    void LoadSrcRoi(const CALIB_ROI_S &roi, int defaultSize);
    void LoadTarRoi(const CALIB_ROI_S &roi, int defaultSize);
    static void LoadRoi(XriteViewer *viewer, QSlider *x, QSlider *y, const CALIB_ROI_S &roi, int defaultSize);
    static void StoreRoi(XriteViewer *viewer, CALIB_ROI_S &roi, bool coarse);

    int m_chart;
    XriteViewer *m_source = nullptr;
    XriteViewer *m_target = nullptr;
    QSlider *m_inputX = nullptr;
    QSlider *m_inputY = nullptr;
    QSlider *m_outputX = nullptr;
    QSlider *m_outputY = nullptr;
    QLabel *m_inputPath = nullptr;
    QLabel *m_targetPath = nullptr;
    QCheckBox *m_coarse = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    bool m_loaded = false;
};
