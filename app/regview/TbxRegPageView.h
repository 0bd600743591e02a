#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QResizeEvent;
class TbxRegGroup;
class TbxRegGroupView;
class TbxRegPage;
class Ui_TbxRegPageView;

// The classic view of one register page: a scrollable board of group boxes of equal width,
// packed into as many columns as the width allows, each next box into the shortest column.
class TbxRegPageView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegPageView(QWidget *parent = nullptr);
    ~TbxRegPageView() override;

    // Stores the page (not owned); nothing else.
    void SetRegPage(TbxRegPage *page);
    TbxRegPage *GetRegPage() const { return m_page; }
    // One group box per group of the page, in the page's order.
    void CreateGroupViews();
    // Scrolls to x horizontally and y - 20 vertically and restyles the rows by selection.
    void ScrollTo(int x, int y);
    const std::vector<std::pair<TbxRegGroup *, TbxRegGroupView *>> &GetGroupViews() const { return m_groupViews; }
    // The widget that holds the group boxes; positions are in its coordinates.
    QWidget *GetBoard() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY(TbxRegPageView)

    // Places the box with its top-left corner 10 pixels right of and below (x, y); returns
    // the next free y of that column.
    int PlaceGroupView(TbxRegGroup *group, TbxRegGroupView *view, int x, int y);
    void LayoutGroupViews();

    TbxRegPage *m_page = nullptr;
    std::vector<std::pair<TbxRegGroup *, TbxRegGroupView *>> m_groupViews;
    int m_columnWidth = 0;
    Ui_TbxRegPageView *ui = nullptr;
};
