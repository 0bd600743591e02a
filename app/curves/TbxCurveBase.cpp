/*
 * Builds the tabs of a curve page and brings a located register into view. SetRegPage stores the
 * page, adds the common parameter tab unless the page hides it, then asks the factory for special
 * views and adds those that exist. Each widget added is also recorded in m_tabWidgets in tab
 * order, and LocateItem depends on that list matching the tab control.
 */
#include "curves/TbxCurveBase.h"

#include "curves/TbxCurvePageDefs.h"
#include "curves/TbxSpecialView.h"
#include "regview/TbxRegPageView.h"

#include "model/TbxRegPage.h"
#include "util/QStringUtils.h"
#include "widgets/QTableCtrlEx.h"
#include "util/TbxFiniteNumber.h"

#include <QGridLayout>

#include <algorithm>
#include <limits>

namespace {

const QString COMMON_PARAMS_TITLE = QStringLiteral("Common Params");

// The decimal value of a text; false for anything that is no decimal integer.
bool ReadDecimal(const QString &text, int &value)
{
    return TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

} // namespace

TbxCurveBase::TbxCurveBase(QWidget *parent, TbxSpecialViewFactory factory)
    : QWidget(parent)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("TbxCurveBase"));
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(2, 2, 2, 2);
    m_tabs = new QTableCtrlEx(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(m_tabs, 0, 0);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

TbxCurveBase::~TbxCurveBase() = default;

bool TbxCurveBase::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    // Made before the special tabs, so when it is shown it is tab 0, where LocateItem goes for an
    // empty location.
    CreateCommonParamsTab();
    return CreateSpecialTabs();
}

void TbxCurveBase::CreateCommonParamsTab()
{
    if (!m_page)
        return;
    // A "params" of 0, or a word such as "no", hides the tab.
    const QString params = m_page->QueryParameter(COMMON_PARAMS_KEY);
    // An empty text or a nonzero number such as 1 shows the tab.
    int shown = 0;
    if (!params.isEmpty() && (!ReadDecimal(params, shown) || shown == 0))
        return;
    auto *view = new TbxRegPageView(nullptr);
    view->SetRegPage(m_page);
    view->CreateGroupViews();
    m_tabs->AddTabPage(COMMON_PARAMS_TITLE, *view);
    m_tabWidgets.push_back(view);
}

// Without a page or a factory the list stays as it was passed in, which is empty when
// CreateSpecialTabs calls.
void TbxCurveBase::CreateSpecialViews(TbxSpecialTabs &views)
{
    if (m_page && m_factory)
        views = m_factory(*m_page);
}

bool TbxCurveBase::CreateSpecialTabs()
{
    TbxSpecialTabs views;
    CreateSpecialViews(views);
    for (size_t i = 0; i < views.size(); ++i) {
        TbxSpecialTab &tab = views[i];
        if (!tab.view)
            continue;
        // Views not placed yet are deleted with the list.
        if (!tab.view->SetRegPage(m_page))
            return false;
        // The index counts the factory's entries, including empty ones: after an empty first entry
        // the next view gets 1.
        tab.view->SetTabIndex(int(i));
        tab.view->InitConnections();
        // The list gives up ownership only once the view has accepted the page.
        TbxSpecialView *view = tab.view.release();
        m_tabs->AddTabPage(tab.name, *view);
        m_tabWidgets.push_back(view);
    }
    m_tabs->Populate();
    return true;
}

void TbxCurveBase::LocateItem(int x, int y, const QString &location)
{
    if (m_tabWidgets.empty())
        return;
    if (location.isEmpty()) {
        m_tabs->SwitchTo(0);
        // The cast fails when a special view is first; then the tab is switched without scrolling.
        if (auto *view = qobject_cast<TbxRegPageView *>(m_tabWidgets.front()))
            view->ScrollTo(x, y);
        return;
    }
    std::vector<QString> pieces;
    if (!QStringUtils::StringSplit(location, QStringLiteral(","), pieces) || pieces.size() < 2)
        return;
    // The location is the "tab,curve" text the table search made.
    int tab = 0;
    int curve = 0;
    if (!ReadDecimal(pieces[0], tab) || !ReadDecimal(pieces[1], curve))
        return;
    const int last = int(m_tabWidgets.size()) - 1;
    // With three tabs, 7 selects tab 2 and -1 selects tab 0.
    tab = std::clamp(tab, 0, last);
    m_tabs->SwitchTo(tab);
    // Curves are stacked at a fixed height, so curve 2 scrolls to 1000 and the y argument is not
    // used.
    if (auto *view = qobject_cast<TbxSpecialView *>(m_tabWidgets[size_t(tab)]))
        view->ScrollTo(x, curve * CURVE_HEIGHT);
}
