#pragma once

#include <QWidget>

class TbxRegPage;

// A special parameter view: a dedicated editor of a curve page, shown as one tab of the page's
// container. The container binds it to the page, gives it its tab index, lets it connect and
// scrolls it to located curves.
class TbxSpecialView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxSpecialView(QWidget *parent = nullptr);
    ~TbxSpecialView() override;

    // Reads the page parameters and items the view needs and builds its contents; false when
    // the page lacks any. The base binds nothing and accepts every page.
    virtual bool SetRegPage(TbxRegPage *page);
    // The view's position among the special views of its container.
    virtual void SetTabIndex(int index) = 0;
    // Connects controls and bound items once the binding succeeded.
    virtual void InitConnections() = 0;
    // Scrolls to a located position.
    virtual void ScrollTo(int horizontal, int vertical) = 0;

    int GetTabIndex() const { return m_tabIndex; }

protected:
    int m_tabIndex = 0;
};
