#pragma once

#include "paramviews/TbxManualIsoCurveView.h"

// The short Bayer sharpen curves: mid-frequency, high-frequency and dark curve, each with its
// manual and ISO item. The mid-frequency curve resets, exports and imports its manual item only;
// its ISO levels are still shown and edited through the chart.
class TbxShortBayerShpView : public TbxManualIsoCurveView
{
    Q_OBJECT

public:
    explicit TbxShortBayerShpView(QWidget *parent = nullptr);
    ~TbxShortBayerShpView() override;

    void InitConnections() override;

public slots:
    void OnCbnSelchangeComboLuma(int cur) { SelectRow(0, cur); }
    void OnCbnSelchangeComboEdgeCourse(int cur) { SelectRow(1, cur); }
    void OnCbnSelchangeComboDetailCourse(int cur) { SelectRow(2, cur); }
};
