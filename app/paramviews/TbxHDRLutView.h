#pragma once

#include "paramviews/TbxSingleCurveView.h"

class QMouseEvent;

// The HDR transfer-curve tables (de-gamma and OETF): one lookup table item drawn as one curve
// in its panel, which writes, imports, exports and follows the item. The two tables differ
// only in their form and in whether the panel offers its curve-mode group.
class TbxHDRLutView : public TbxSingleCurveView
{
    Q_OBJECT

public:
    enum Kind { DEGAMMA = 0, OETF = 1 };

    TbxHDRLutView(Kind kind, QWidget *parent);
    ~TbxHDRLutView() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
