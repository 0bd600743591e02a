#include "shell/TbxTableArea.h"

#include "ui_TbxTableArea.h"

#include "curves/TbxCurveBase.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegViewNG.h"
#include "regview/TbxRegPageView.h"
#include "shell/TbxTuningTool.h"

#include "shared/TbxTableFileDefs.h"
#include "shared/TbxTableIcons.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "names/TbxNameTables.h"
#include "util/QFileDialogEx.h"
#include "util/QStringUtils.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMessageBox.h"

#include "OrbAbstractPart.h"
#include "OrbUIManager.h"
#include "util/TbxFiniteNumber.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QIcon>
#include <QMenu>
#include <QTreeWidgetItem>

#include <climits>
#include <limits>
#include <map>
#include <set>

namespace {

const QString kFindAddressPart = QStringLiteral("com.orb.app.findaddr");
const QString kWarningTitle = QStringLiteral("Warning");
const QString kErrorTitle = QStringLiteral("Error");
const QString kNoMatch = QStringLiteral("No matched items are found.");
const QString kWrapped = QStringLiteral(
    "The search engine has reached the end of the result list. If the key word is not changed, the search engine "
    "will start with the first result item.");
const QString kCurveCountKey = QStringLiteral("Curve_num");
const QString kCurveParamsKey = QStringLiteral("params");
// A page whose icon number lies outside the icon table shows the common page icon.
constexpr int kDefaultPageIcon = 1;
// Access bit of registers hidden from the register views; such registers are never found.
constexpr quint64 kHiddenAccess = 4;

TbxRegPage *PageOf(TbxNotify *object)
{
    if (auto *page = qobject_cast<TbxRegPage *>(object))
        return page;
    if (auto *group = qobject_cast<TbxRegGroup *>(object))
        return group->GetPage();
    if (auto *item = qobject_cast<TbxRegItem *>(object))
        return item->GetGroup() ? item->GetGroup()->GetPage() : nullptr;
    return nullptr;
}

bool Matches(const QString &name, const QString &keyword)
{
    return name.toLower().contains(keyword.toLower());
}

QString CurveNameKey(int tab, int curve)
{
    return QString::asprintf("Curve_name%d.%d", tab, curve);
}

// The (tab, curve) pairs that have a name parameter, in order. Walking these instead of every curve a count
// announces keeps a huge count in the table from stalling the search.
std::map<int, std::set<int>> NamedCurves(const TbxRegPage &page)
{
    static const QString prefix = QStringLiteral("Curve_name");
    std::map<int, std::set<int>> named;
    for (const auto &parameter : page.GetParameters()) {
        const QString &key = parameter.first;
        if (!key.startsWith(prefix))
            continue;
        const QStringRef rest = key.midRef(prefix.size());
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        int tab = 0;
        int curve = 0;
        if (TbxFiniteNumber::ReadInt(rest.left(dot), 0, std::numeric_limits<int>::max(), tab)
            && TbxFiniteNumber::ReadInt(rest.mid(dot + 1), 0, std::numeric_limits<int>::max(), curve)
            && key == CurveNameKey(tab, curve))
            named[tab].insert(curve);
    }
    return named;
}

TbxTuningSession *Session()
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    return tool ? &tool->session : nullptr;
}

} // namespace

TbxTableArea::TbxTableArea(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TbxTableArea)
{
    ui->setupUi(this);
    connect(ui->editSearch, SIGNAL(textChanged(QString)), this, SLOT(OnEnChangeEditKeyword(QString)));
    connect(ui->btnSearch, SIGNAL(released()), this, SLOT(OnBnClickedButtonSearch()));
    connect(ui->btnStore, SIGNAL(released()), this, SLOT(OnBnClickedButtonRestore()));
    connect(ui->editSearch, SIGNAL(returnPressed()), this, SLOT(OnEditExEnter()));
    connect(ui->tableArea, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this,
            SLOT(OnTvnSelchangedTreeTable(QTreeWidgetItem *, int)));

    OrbAbstractPart *finder = OrbUIManager::getInstance()->GetPart(kFindAddressPart);
    if (finder && finder->widget)
        connect(finder->widget, SIGNAL(SigLocateRegister(uintptr_t)), this, SLOT(OnLocateRegister(uintptr_t)));
}

TbxTableArea::~TbxTableArea()
{
    delete ui;
}

QSize TbxTableArea::sizeHint() const
{
    return minimumSize();
}

TbxNotify *TbxTableArea::EntryObject(const QTreeWidgetItem *entry)
{
    if (!entry)
        return nullptr;
    return reinterpret_cast<TbxNotify *>(entry->data(0, OBJECT_ROLE).value<quintptr>());
}

QString TbxTableArea::IconPath(int number)
{
    if (number < 0 || number >= TBX_TABLE_ICON_COUNT)
        number = kDefaultPageIcon;
    return TBX_TABLE_ICONS[number];
}

QTreeWidgetItem *TbxTableArea::AddEntry(QTreeWidgetItem *parent, const QString &text, int icon, TbxNotify *object)
{
    auto *entry = new QTreeWidgetItem(parent);
    entry->setText(0, text);
    entry->setIcon(0, QIcon(IconPath(icon)));
    entry->setData(0, OBJECT_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    return entry;
}

void TbxTableArea::ResetSearch()
{
    results.clear();
    current = results.size();
    stale = true;
}

void TbxTableArea::LoadTable()
{
    stale = true;
    root = nullptr;
    current = results.size();

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    root = AddEntry(nullptr, QStringLiteral("%1 (%2)").arg(manager->GetDeviceFullName(), manager->GetSDKVersion()),
                    TBX_TABLE_ICON_DEVICE, nullptr);
    ui->tableArea->insertTopLevelItem(0, root);

    for (TbxRegPage *page : manager->pages) {
        if (!page || page->GetModule() == TBX_MODULE_EMPTY_TEMPLATE)
            continue;
        QTreeWidgetItem *pageEntry = AddEntry(root, page->GetID(), page->GetSelectedImage(), page);
        if (page->GetType() != 0)
            continue;
        for (TbxRegGroup *group : page->GetGroups()) {
            if (!group)
                continue;
            QTreeWidgetItem *groupEntry = AddEntry(pageEntry, group->GetName(), TBX_TABLE_ICON_GROUP, group);
            for (TbxRegItem *item : group->GetItems()) {
                if (item)
                    AddEntry(groupEntry, item->GetName(), TBX_TABLE_ICON_ITEM, item);
            }
        }
    }
    root->setExpanded(true);

    if (!exportAction) {
        ui->tableArea->setContextMenuPolicy(Qt::CustomContextMenu);
        exportAction = new QAction(QStringLiteral("Export All"), this);
        menu = new QMenu(this);
        menu->addAction(exportAction);
        connect(exportAction, SIGNAL(triggered()), this, SLOT(OnExportAll()));
        connect(ui->tableArea, SIGNAL(customContextMenuRequested(QPoint)), this,
                SLOT(OnContextMenuRequested(QPoint)));
    }
}

void TbxTableArea::Clear()
{
    ui->tableArea->clear();
    root = nullptr;
    ResetSearch();
    ui->editSearch->clear();
}

void TbxTableArea::OnContextMenuRequested(const QPoint &)
{
    if (menu)
        menu->exec(QCursor::pos());
}

void TbxTableArea::OnEnChangeEditKeyword(const QString &)
{
    ResetSearch();
}

void TbxTableArea::SearchPages(const QString &keyword)
{
    results.clear();
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        if (!page || page->GetModule() == TBX_MODULE_EMPTY_TEMPLATE || page->GetID() == TBX_PAGE_3DNR_X)
            continue;
        if (Matches(page->GetID(), keyword))
            results.emplace_back(page, QString());

        if (page->GetType() == 1) {
            std::vector<QString> counts;
            QStringUtils::StringSplit(page->QueryParameter(kCurveCountKey), QStringLiteral(","), counts);
            const bool withParams = !page->QueryParameter(kCurveParamsKey).isEmpty();
            const std::map<int, std::set<int>> named = NamedCurves(*page);
            for (size_t tab = 0; tab < counts.size() && tab <= size_t(INT_MAX); ++tab) {
                const auto names = named.find(int(tab));
                if (names == named.end())
                    continue;
                int curves = 0; // a count that is no number names no curve
                TbxFiniteNumber::ReadInt(counts[tab], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), curves);
                for (int curve : names->second) {
                    if (curve >= curves)
                        break;
                    const QString name = page->QueryParameter(CurveNameKey(int(tab), curve));
                    if (!Matches(name, keyword))
                        continue;
                    const int shownTab = withParams ? int(tab) : int(tab) + 1;
                    results.emplace_back(page, QString::asprintf("%d,%d", shownTab, curve));
                }
            }
        }

        for (TbxRegGroup *group : page->GetGroups()) {
            if (!group)
                continue;
            if (Matches(group->GetName(), keyword))
                results.emplace_back(group, QString());
            for (TbxRegItem *item : group->GetItems()) {
                if (item && Matches(item->GetName(), keyword) && item->GetAccessFlag() < kHiddenAccess)
                    results.emplace_back(item, QString());
            }
        }
    }
}

void TbxTableArea::OnBnClickedButtonSearch()
{
    const QString keyword = ui->editSearch->text();
    if (keyword.isEmpty())
        return;
    if (stale) {
        SearchPages(keyword);
        if (results.empty()) {
            TbxMessageBox::Warning(kWarningTitle, kNoMatch);
            return;
        }
        stale = false;
        current = 0;
    } else {
        ++current;
        if (current >= results.size()) {
            TbxMessageBox::Warning(kWarningTitle, kWrapped);
            current = 0;
        }
    }
    LocateHit(results[current]);
}

void TbxTableArea::OnEditExEnter()
{
    OnBnClickedButtonSearch();
    ui->editSearch->setFocus();
}

void TbxTableArea::CollapseBelow(QTreeWidgetItem *entry)
{
    for (int i = 0; i < entry->childCount(); ++i) {
        QTreeWidgetItem *child = entry->child(i);
        CollapseBelow(child);
        child->setExpanded(false);
    }
}

void TbxTableArea::OnBnClickedButtonRestore()
{
    ui->editSearch->setText(QString());
    if (TbxDebugManager::getInstance()->QueryActiveInstance() && root)
        CollapseBelow(root);
}

void TbxTableArea::OnTvnSelchangedTreeTable(QTreeWidgetItem *entry, int column)
{
    if (column != 0)
        return;
    ui->tableArea->setEnabled(false);
    ShowEntry(entry);
    ui->tableArea->setEnabled(true);
}

QTreeWidgetItem *TbxTableArea::FindChild(QTreeWidgetItem *parent, const QString &text)
{
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->text(0).isEmpty())
            break;
        if (child->text(0) == text)
            return child;
    }
    return nullptr;
}

void TbxTableArea::ShowEntry(QTreeWidgetItem *entry)
{
    if (!entry || !root || entry == root)
        return;
    ui->tableArea->setCurrentItem(entry);

    QTreeWidgetItem *pageEntry = entry;
    int depth = 0;
    while (pageEntry->parent() && pageEntry->parent() != root) {
        pageEntry = pageEntry->parent();
        ++depth;
    }
    auto *page = qobject_cast<TbxRegPage *>(EntryObject(pageEntry));
    TbxTuningSession *session = Session();
    if (!page || !session)
        return;
    session->ShowPage(page, true);
    auto *view = qobject_cast<TbxRegPageView *>(session->FindView(page));
    if (!view)
        return;

    if (depth == 1) {
        auto *group = qobject_cast<TbxRegGroup *>(EntryObject(entry));
        if (!group)
            return;
        TbxDebugManager::getInstance()->CancelSelectAll();
        group->SetSelected(true);
        view->ScrollTo(int(group->GetRow()), int(group->GetColumn()));
    } else if (depth == 2) {
        auto *item = qobject_cast<TbxRegItem *>(EntryObject(entry));
        if (!item)
            return;
        TbxDebugManager::getInstance()->CancelSelectAll();
        item->SetSelected(true);
        view->ScrollTo(int(item->GetRow()), int(item->GetColumn()));
    }
}

void TbxTableArea::LocateHit(const std::pair<TbxNotify *, QString> &hit)
{
    TbxRegPage *page = PageOf(hit.first);
    if (!page)
        return;
    QTreeWidgetItem *pageEntry = FindChild(root, page->GetID());
    auto *group = qobject_cast<TbxRegGroup *>(hit.first);
    auto *item = qobject_cast<TbxRegItem *>(hit.first);
    if (item)
        group = item->GetGroup();

    if (page->GetType() == 0) {
        TbxDebugManager::getInstance()->CancelSelectAll();
        if (!pageEntry)
            return;
        if (!group) {
            ShowEntry(pageEntry);
            return;
        }
        pageEntry->setExpanded(true);
        QTreeWidgetItem *groupEntry = FindChild(pageEntry, group->GetName());
        if (!groupEntry)
            return;
        if (!item) {
            ShowEntry(groupEntry);
            group->SetSelected(true);
            return;
        }
        groupEntry->setExpanded(true);
        ShowEntry(FindChild(groupEntry, item->GetName()));
    } else if (page->GetType() == 1) {
        if (pageEntry)
            ui->tableArea->setCurrentItem(pageEntry);
        TbxDebugManager::getInstance()->CancelSelectAll();
        if (item)
            item->SetSelected(true);
        else if (group)
            group->SetSelected(true);
        const int x = group ? int(group->GetRow()) : -1;
        const int y = group ? int(group->GetColumn()) : -1;
        TbxTuningSession *session = Session();
        if (!session)
            return;
        session->ShowPage(page, true);
        if (auto *curves = dynamic_cast<TbxCurveBase *>(session->FindView(page))) {
            curves->show();
            curves->LocateItem(x, y, hit.second);
        }
    }
}

void TbxTableArea::OnLocateRegister(uintptr_t itemAddress)
{
    auto *item = reinterpret_cast<TbxRegItem *>(itemAddress);
    if (!item)
        return;
    TbxRegPage *page = item->GetGroup() ? item->GetGroup()->GetPage() : nullptr;
    TbxTuningSession *session = Session();
    if (!page || !session)
        return;
    session->ShowPage(page, true);
    auto *view = qobject_cast<TbxRegPageView *>(session->FindView(page));
    if (!view)
        return;
    QApplication::processEvents();
    TbxDebugManager::getInstance()->CancelSelectAll();
    item->SetSelected(true);
    view->ScrollTo(int(item->GetRow()), int(item->GetColumn()));
}

void TbxTableArea::OnExportAll()
{
    QString path =
        QStringLiteral("Tbx_Struct_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QFileDialogEx::CallSave(QStringLiteral(".h"), QStringLiteral("Data Files (*.h)"), path);
    if (path.isEmpty())
        return;

    // The whole export replaces the file at once; a failed write keeps the old file.
    TbxAtomicWriter file(path);
    if (!file.Open()) {
        TbxMessageBox::Error(kErrorTitle, QStringLiteral("Open file error: ") + path);
        return;
    }
    QString text;
    TbxTuningSession *session = Session();
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        if (!page)
            continue;
        if (page->GetModule() == TBX_MODULE_REG_NG) {
            QWidget *view = session ? session->FindView(page) : nullptr;
            if (!view && session) {
                session->ShowPage(page, false);
                view = session->FindView(page);
            }
            if (!view) {
                TbxMessageBox::Error(kErrorTitle, QStringLiteral("Open page error: ") + page->GetID());
                break;
            }
            auto *ngView = qobject_cast<TbxRegViewNG *>(view);
            if (ngView && ngView->GetLayout() && ngView->GetLayout()->HasExportStruct())
                text += ngView->GetLayout()->Struct2Str();
        } else if (page->HasExportSturct()) {
            text += page->Sturct2Str();
        }
    }
    if (!file.Commit(text.toUtf8()))
        TbxMessageBox::Error(kErrorTitle, QStringLiteral("Write file error: ") + path);
}
