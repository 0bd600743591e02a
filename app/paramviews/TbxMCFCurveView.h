#pragma once

#include "paramviews/TbxSingleCurveView.h"

class QMouseEvent;

// The MCF tables: one curve panel per table item, stacked in the scroll area. Which page
// parameters name the items depends on the table's platform (read once, at construction);
// the alpha tables have two curves, or four on platform 1, the ratio tables three.
class TbxMCFCurveView : public TbxSingleCurveView
{
    Q_OBJECT

public:
    enum Kind { ALPHA = 0, MONO_RATIO = 1, MONO_FLAT = 2, COLOR_RATIO = 3 };

    TbxMCFCurveView(Kind kind, QWidget *parent);
    ~TbxMCFCurveView() override;

    int GetPlatform() const { return m_platform; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_platform = 0;
};
