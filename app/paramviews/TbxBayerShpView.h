#pragma once

#include "paramviews/TbxManualIsoCurveView.h"

// The Bayer sharpen curves: luma weight and the coarse and fine edge and detail curves, each
// with its manual and ISO item. The luma weight's ISO item takes part only with "LumaWgtSwitch".
class TbxBayerShpView : public TbxManualIsoCurveView
{
    Q_OBJECT

public:
    explicit TbxBayerShpView(QWidget *parent = nullptr);
    ~TbxBayerShpView() override;

    void InitConnections() override;

public slots:
    void OnCbnSelchangeComboLuma(int cur) { SelectRow(0, cur); }
    void OnCbnSelchangeComboEdgeCourse(int cur) { SelectRow(1, cur); }
    void OnCbnSelchangeComboDetailCourse(int cur) { SelectRow(2, cur); }
    void OnCbnSelchangeComboEdgeFine(int cur) { SelectRow(3, cur); }
    void OnCbnSelchangeComboDetailFine(int cur) { SelectRow(4, cur); }
};
