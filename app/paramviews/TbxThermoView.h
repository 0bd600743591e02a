#pragma once

#include "paramviews/TbxPanelCurve.h"
#include "paramviews/TbxParamGroup.h"
#include "paramviews/TbxScrollParamView.h"

class QMouseEvent;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveSet;
class TbxRegFieldView;
class TbxRegItem;
class TbxRegPage;

// The thermo curve in its panel, with the clip and fusion ratio rows. On the "Thermo Info"
// page the view takes the item back from the panel: the points stand at the chip's sample
// positions, the item's values are drawn scaled to the chart, and the view imports and exports
// them; chart edits are not written back there.
class TbxThermoView : public TbxScrollParamView
{
    Q_OBJECT

public:
    explicit TbxThermoView(QWidget *parent = nullptr);
    ~TbxThermoView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override {}

    bool IsThermoInfo() const { return m_thermoInfo; }
    TbxRegItem *GetItem() const { return m_item; }
    TbxCurveSet *GetPanel() const { return m_curve.panel; }
    TbxCurveCtrl *GetChart() const { return m_curve.chart; }
    TbxCurve *GetCurve() const { return m_curve.curve.get(); }
    TbxRegFieldView *GetClipRow() const { return m_rows[0]; }
    TbxRegFieldView *GetFusionRatioRow() const { return m_rows[1]; }

public slots:
    void OnDataItemChanged();
    void OnThermoInfoImport(TbxCurveSet &sets);
    void OnThermoInfoExport(TbxCurveSet &sets);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Q_DISABLE_COPY(TbxThermoView)

    void BuildForm();
    void InitFieldViews();
    bool InitView();
    void InitThermoInfo();
    void PlaceControls();

    TbxRegPage *m_page = nullptr;
    TbxRegItem *m_item = nullptr;
    TbxPanelCurve m_curve;
    TbxParamGroup m_params;
    TbxRegFieldView *m_rows[2] = {nullptr, nullptr};
    bool m_thermoInfo = false;
};
