#pragma once

#include "curves/TbxSpecialView.h"
#include "paramviews/TbxScrollForm.h"

// A special view whose rows stand in the shared scroll form: located curves scroll it, and key
// presses on its viewport are swallowed, so that the arrow keys stay with the charts.
class TbxScrollParamView : public TbxSpecialView
{
    Q_OBJECT

public:
    explicit TbxScrollParamView(QWidget *parent = nullptr);
    ~TbxScrollParamView() override;

    void SetTabIndex(int index) override { m_tabIndex = index; }
    // The scroll bars to horizontal and vertical - 20, each when it exists.
    void ScrollTo(int horizontal, int vertical) override;

    QScrollArea *GetScrollArea() const { return m_form.scrollArea; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    TbxScrollForm m_form;
};
