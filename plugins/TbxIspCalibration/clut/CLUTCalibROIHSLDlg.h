#pragma once

#include <QDialog>

class CLUTInputViewer;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSlider;

// The regions and the hue, saturation and lightness change of a colour LUT HSL run: up to
// eight regions on the source image, a hue shift of -20..20 degrees and saturation and
// lightness factors (0.4..1.6 and 0.6..1.4 in steps of 0.1), each with its edit and slider.
// OK stores the regions and the values in the manager when there is a region. Return in
// an edit takes its value without closing the dialog. The form is built in code.
class CLUTCalibROIHSLDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CLUTCalibROIHSLDlg(QWidget *parent = nullptr);
    ~CLUTCalibROIHSLDlg() override;

    int GetHue() const { return m_hue; }
    float GetSaturation() const { return m_saturation; }
    float GetLightness() const { return m_lightness; }

public slots:
    void OnHScrollHue(int value);
    void OnHScrollSat(int value);
    void OnHScrollLight(int value);
    void OnEnKillfocusEdit1Hslrio();
    void OnEnKillfocusEdit1Hslrio2();
    void OnEnKillfocusEdit1Hslrio3();
    void OnBnClickedButtonClutRoiClear();
    void OnBnClickedOk();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildForm();
    void Warn(const QString &text);
    // A factor edit: empty and non-number texts warn; else the factor (times 10, truncated,
    // kept in low..high) goes to the slider and the edit.
    void TakeFactor(QLineEdit *edit, QSlider *slider, float &factor, int low, int high, const QString &name);
    static QString FactorText(float factor);

    int m_hue = 0;
    float m_saturation = 1.0f;
    float m_lightness = 1.0f;
    CLUTInputViewer *m_viewer = nullptr;
    QLabel *m_path = nullptr;
    QLineEdit *m_hueEdit = nullptr;
    QLineEdit *m_saturationEdit = nullptr;
    QLineEdit *m_lightnessEdit = nullptr;
    QSlider *m_hueSlider = nullptr;
    QSlider *m_saturationSlider = nullptr;
    QSlider *m_lightnessSlider = nullptr;
};
