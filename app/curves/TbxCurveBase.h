#pragma once

#include "curves/TbxSpecialView.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTableCtrlEx;
class TbxRegPage;

// One special view made for a page, with the title of its tab.
struct TbxSpecialTab
{
    std::unique_ptr<TbxSpecialView> view;
    QString name;
};
using TbxSpecialTabs = std::vector<TbxSpecialTab>;

// Makes the special views of a page, in tab order, each without parent.
using TbxSpecialViewFactory = std::function<TbxSpecialTabs(const TbxRegPage &page)>;

// The container of a curve page: one tab control with the "Common Params" tab (the page's
// classic register view) and one tab per special view that the factory makes for the page.
class TbxCurveBase : public QWidget
{
public:
    static constexpr int CURVE_HEIGHT = 500;

    // Without a factory the page gets its "Common Params" tab only.
    explicit TbxCurveBase(QWidget *parent = nullptr, TbxSpecialViewFactory factory = TbxSpecialViewFactory());
    ~TbxCurveBase() override;

    // Builds the tabs once; false when a special view refuses the page (the caller deletes the
    // container then).
    bool SetRegPage(TbxRegPage *page);
    // Shows a located register: "tab,curve" switches to that tab (clamped) and scrolls its
    // special view to the curve; an empty location shows the first tab at (x, y).
    void LocateItem(int x, int y, const QString &location);

    void CreateCommonParamsTab();
    void CreateSpecialViews(TbxSpecialTabs &views);
    bool CreateSpecialTabs();

    TbxRegPage *GetRegPage() const { return m_page; }
    QTableCtrlEx *GetTabControl() const { return m_tabs; }
    const std::vector<QWidget *> &GetTabWidgets() const { return m_tabWidgets; }

private:
    Q_DISABLE_COPY(TbxCurveBase)

    TbxRegPage *m_page = nullptr;
    TbxSpecialViewFactory m_factory;
    QTableCtrlEx *m_tabs = nullptr;
    std::vector<QWidget *> m_tabWidgets;
};
