#pragma once

#include "paramviews/TbxPanelCurve.h"
#include "paramviews/TbxScrollParamView.h"

#include <memory>

class QLineEdit;
class SliderSp;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveSet;
class TbxRegPage;

// The dehaze strength curve in its panel, with a coefficient edit and slider that reshape the
// whole curve into the power curve y = (x / x range)^c * y range.
class TbxDehazeView : public TbxScrollParamView
{
    Q_OBJECT

public:
    explicit TbxDehazeView(QWidget *parent = nullptr);
    ~TbxDehazeView() override;

    bool SetRegPage(TbxRegPage *page) override;
    // Shows the coefficient 0.45; the curve keeps the item's values until the user applies one.
    void InitConnections() override;

    // Reshapes the curve with c at the slider's resolution when the slider has to move, and
    // writes it to the item.
    void ApplyCoefficient(double c);

    TbxCurveSet *GetPanel() const { return m_curve.panel; }
    TbxCurveCtrl *GetChart() const { return m_curve.chart; }
    TbxCurve *GetCurve() const { return m_curve.curve.get(); }

public slots:
    void OnEndEditCurveCoeffi();
    void OnEndSliderCurveCoeffi(int pos);

private:
    Q_DISABLE_COPY(TbxDehazeView)

    void BuildForm();
    bool BuildCurvePanel();

    TbxRegPage *m_page = nullptr;
    TbxPanelCurve m_curve;
    QLineEdit *m_editCoeffi = nullptr;
    SliderSp *m_sliderCoeffi = nullptr;
};
