#pragma once

#include "paramviews/TbxPanelCurve.h"
#include "paramviews/TbxParamGroup.h"
#include "paramviews/TbxScrollParamView.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QMouseEvent;
class QTimer;
class SliderSp;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveSet;
class TbxRegFieldView;
class TbxRegItem;
class TbxRegPage;

// The gamma table: the enable row, the optional curve-type row and the table as one curve in
// its panel. The table can be generated from a gamma coefficient and a slope at zero: a
// straight toe up to the knee, then the offset power curve with the same slope there.
class TbxGammaView : public TbxScrollParamView
{
    Q_OBJECT

public:
    // Delay after the last slider move before the curve is generated.
    static constexpr int SLIDER_DELAY_MS = 150;
    // Delay after a curve-type change before the page is read back.
    static constexpr int CURVE_TYPE_DELAY_MS = 300;

    explicit TbxGammaView(QWidget *parent = nullptr);
    ~TbxGammaView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    // Generates the 12-bit curve from slope and coefficient and writes it to the table item.
    void ApplyGamma(double slope, double coefficient);

    TbxCurveSet *GetPanel() const { return m_curve.panel; }
    TbxCurveCtrl *GetChart() const { return m_curve.chart; }
    TbxCurve *GetCurve() const { return m_curve.curve.get(); }
    TbxRegItem *GetCurveTypeItem() const { return m_typeItem; }
    TbxRegFieldView *GetEnableRow() const { return m_enableRow; }
    TbxRegFieldView *GetCurveTypeRow() const { return m_typeRow; }

public slots:
    void OnSliderChangeCurveCoeffi(int pos);
    void OnSliderChangeCurveSlopezero(int pos);
    void OnEndEditCurveCoeffi();
    void OnEndEditCurveSlopezero();
    void OnClickedCheckCurveForceCorrert(bool click);
    void OnDataItemChanged();

private slots:
    void OnSliderSettled();
    void OnCurveTypeSettled();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Q_DISABLE_COPY(TbxGammaView)

    void BuildForm();
    bool InitFieldViews();
    bool InitCurve();
    void PlaceControls();
    double SliderSlope() const;
    double SliderCoefficient() const;

    TbxRegPage *m_page = nullptr;
    TbxPanelCurve m_curve;
    TbxRegFieldView *m_enableRow = nullptr;
    TbxRegFieldView *m_typeRow = nullptr;
    TbxRegItem *m_typeItem = nullptr;
    double m_lastType = 0;

    TbxParamGroup m_params;
    SliderSp *m_sliderCoeffi = nullptr;
    SliderSp *m_sliderSlope = nullptr;
    QCheckBox *m_force = nullptr;
    QLineEdit *m_editCoeffi = nullptr;
    QLineEdit *m_editSlope = nullptr;
    QTimer *m_sliderTimer = nullptr;
    QTimer *m_typeTimer = nullptr;
};
