// The sample template's curve pages in the running shell: tab containers, and search hits on
// their curves.

#include "ShellTestSupport.h"

#include "curves/TbxCurveBase.h"
#include "shell/TbxTableArea.h"
#include "shell/TbxTuningSession.h"
#include "paramviews/Tbx3DNRView.h"
#include "paramviews/TbxBNRView.h"

#include "widgets/QTableCtrlEx.h"

#include "ui_TbxTableArea.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Opens the sample template before each test, so the tests can go straight to its pages by their
// IDs.
class CurvePagesTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        OpenTemplate();
    }

    // Shows the page first and then asks the session for its view. The result is null for an
    // unknown page and for a view that is not a tab container, so callers check it.
    TbxCurveBase *Show(const QString &id)
    {
        TbxRegPage *page = TbxDebugManager::getInstance()->QueryPage(id);
        if (!page)
            return nullptr;
        tool->session.ShowPage(page, true);
        return dynamic_cast<TbxCurveBase *>(tool->session.FindView(page));
    }

    static QStringList Titles(const TbxCurveBase &base)
    {
        QStringList titles;
        for (int i = 0; i < base.GetTabControl()->count(); ++i)
            titles << base.GetTabControl()->tabText(i);
        return titles;
    }
};

} // namespace

TEST_F(CurvePagesTest, TemplateCurvePagesOpenAsTabContainers)
{
    // No answers are queued here; the script just records requests, and the count after the loop
    // shows that no page raised a dialog.
    DialogScript none;
    const struct {
        const char *page;
        QStringList tabs;
    } cases[] = {
        {"BNR", {"Common Params", "Curve"}},
        {"CA", {"Common Params", "Curve", "Color Palette"}},
        {"DRC", {"Common Params", "Tone Mapping", "User-defined TM", "Correction LUT", "Local Mixing"}},
        {"3DNR", {"Common Params", "Curve"}},
        {"3DNR Data", {"Common Params"}},
        {"Bayer Sharpen", {"Common Params", "Curve"}},
        {"Gamma", {"Common Params"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        TbxCurveBase *base = Show(QLatin1String(c.page));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(Titles(*base), c.tabs);
        EXPECT_EQ(tool->currentView, base);
    }
    EXPECT_EQ(none.Requests().size(), 0u) << "no page refuses its views";

    // Tab 1 is "Curve", as the table of cases above has checked for this page.
    auto *nr = qobject_cast<Tbx3DNRView *>(Show(QStringLiteral("3DNR"))->GetTabWidgets()[1]);
    ASSERT_NE(nr, nullptr);
    // A new table has no ISO levels in use yet.
    ASSERT_EQ(nr->GetCurveType()->count(), 1);
    EXPECT_EQ(nr->GetCurveType()->itemText(0), QStringLiteral("Manual"));
    EXPECT_EQ(TbxDebugManager::getInstance()->QueryPage(QStringLiteral("3DNR"))->linkedPage,
              TbxDebugManager::getInstance()->QueryPage(QStringLiteral("3DNR Data")));
}

TEST_F(CurvePagesTest, SearchHitOnACurveSelectsItsTabAndScrolls)
{
    window->resize(1200, 800);
    window->show();
    TbxTableArea *area = tool->tableArea;
    DialogScript script;
    area->ui->editSearch->setText(QStringLiteral("FG Y LUT"));
    area->OnBnClickedButtonSearch();
    ASSERT_EQ(area->results.size(), 1u);
    // The hit is stored as tab and curve: tab 1, which is checked below as the current tab, and
    // curve 2.
    EXPECT_EQ(area->results.front().second, QStringLiteral("1,2"));

    TbxCurveBase *base = Show(QStringLiteral("BNR"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetTabControl()->currentIndex(), 1);
    auto *bnr = qobject_cast<TbxBNRView *>(base->GetTabWidgets()[1]);
    ASSERT_NE(bnr, nullptr);
    // The scroll bar takes its range once the view is laid out; locating again scrolls.
    QScrollBar *bar = bnr->GetScrollArea()->verticalScrollBar();
    ASSERT_TRUE(WaitUntil([bar]() { return bar->maximum() > 0; }));
    // One letter shorter, so the text differs from the last search but still matches the same
    // curve.
    area->ui->editSearch->setText(QStringLiteral("FG Y LU"));
    area->OnBnClickedButtonSearch();
    // A scroll bar clamps its value to its maximum, which depends on the layout: with a maximum of
    // 600 the expected value is 600, not 980.
    EXPECT_EQ(bar->value(), std::min(980, bar->maximum())) << "curve 2 of 500 pixels each";
}
