/*
 * Shows a register page as a tree of models and their data sets beside one container that displays
 * the chosen data set. The tree is the index: a top-level entry stores a model pointer under
 * Qt::UserRole and a child entry stores its data-set position there, so handlers turn an entry
 * back into a model and an index. Commands from the context menu and the container's bar change
 * the model first, then refresh the tree and usually the container, and last write to the board.
 * Edits such as add, sort or delete write only when auto write is on, while imports, slot loads
 * and the copy between models write in any case. The view owns the layout, whose models both the
 * tree and the container point to.
 */
#include "ngview/TbxRegViewNG.h"

#include "curves/TextTypeDlg.h"
#include "ngview/TbxRegPageContainerNG.h"
#include "ngview/TbxRegPageCtrlBarNG.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "regview/TbxRWPanelHost.h"
#include "regview/TbxRegViewDefs.h"

#include "comm/Communicator.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

#include "ui_TbxRegViewNG.h"

#include <QAction>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// Subtracted from the target in ScrollTo, so y = 100 scrolls to 80 and leaves a strip above the
// target.
constexpr int kScrollTopMargin = 20;

// The values index m_actions in FillContextMenu, so they must stay contiguous from 0 and within
// the bounds of that array.
enum MenuAction {
    ACTION_ADD,
    ACTION_SORT,
    ACTION_READ,
    ACTION_WRITE,
    ACTION_EXPORT,
    ACTION_IMPORT,
    ACTION_INSERT,
    ACTION_DELETE,
};

} // namespace

TbxRegViewNG::TbxRegViewNG(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegViewNG)
{
    ui->setupUi(this);
}

// Groups are unbound while the container still exists, because UnbindWindow takes it by reference.
// The QPointer entries turn null when a group has been destroyed earlier, and such groups are
// skipped.
TbxRegViewNG::~TbxRegViewNG()
{
    for (const QPointer<TbxRegGroup> &group : m_boundGroups) {
        if (group && m_container)
            group->UnbindWindow(*m_container);
    }
    // The container's cells refer to the layout's models: they go first.
    delete m_container;
    m_container = nullptr;
    delete m_layout;
    delete ui;
}

// Returns null with the reason in error when the layout can't be loaded. On success the view has
// taken over the layout and the caller gets the view, which is also a child of parent if one is
// given.
TbxRegViewNG *TbxRegViewNG::Create(TbxRegPage *page, QWidget *parent, QString &error)
{
    auto *layout = new TbxRegPageLayoutNG(page);
    if (!layout->LoadLayout()) {
        // The text is copied out before the layout that holds it is deleted.
        error = layout->errorText;
        delete layout;
        return nullptr;
    }
    auto *view = new TbxRegViewNG(parent);
    // The layout has to be set before SetRegPage, which builds the container and the tree from
    // m_layout.
    view->SetLayout(layout);
    view->SetRegPage(page);
    return view;
}

// Takes ownership and deletes the layout held before. Passing the current layout again does
// nothing; without that test it would be deleted and then kept as a dangling pointer.
void TbxRegViewNG::SetLayout(TbxRegPageLayoutNG *layout)
{
    if (layout == m_layout)
        return;
    delete m_layout;
    m_layout = layout;
}

QTreeWidget *TbxRegViewNG::GetTree() const
{
    return ui->treeMenu;
}

// Builds the whole view and is meant to run once per view: a second call would create another
// container, add the model entries again and double the connections. The container stays null when
// the layout has no first model, and the parts that need it are then skipped.
void TbxRegViewNG::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    ui->treeMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    CreateContainer();
    BuildTree();
    if (m_container)
        ui->gridScroll->addWidget(m_container, 0, 0);
    if (m_layout) {
        // Runs after BuildTree, since UpdateTreeItem looks up the model's top-level entry and
        // returns without effect if there is none.
        for (TbxRegUIModelPageNG *model : m_layout->models)
            UpdateTreeItem(model);
    }

    // These string-based connections are matched at run time, so a changed signal or slot
    // signature still compiles but no longer connects.
    connect(ui->btnSearch, SIGNAL(released()), this, SLOT(OnBnClickedButtonSearch()));
    connect(ui->editInput, SIGNAL(returnPressed()), this, SLOT(OnBnClickedButtonSearch()));
    if (m_container) {
        connect(m_container, SIGNAL(RegNgSignatureChanged()), this, SLOT(OnSignatureValueChanged()));
        if (TbxRegPageCtrlBarNG *bar = m_container->GetBar()) {
            connect(bar, SIGNAL(RegNgDataImport(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetImport(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgDataExport(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetExport(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgDataSave1(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetToSet1(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgDataSave2(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetToSet2(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgDataLoad1(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetToLoad1(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgDataLoad2(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetToLoad2(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgCopyFromAuto(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnCopyAutoDataToManual(TbxRegUIModelPageNG &, int)));
            connect(bar, SIGNAL(RegNgIsoEdited(TbxRegUIModelPageNG &, int)), this,
                    SLOT(OnDataSetIsoEdited(TbxRegUIModelPageNG &, int)));
        }
    }
    connect(ui->treeMenu, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this,
            SLOT(OnTreeSelectItemChanged(QTreeWidgetItem *, int)));
    connect(ui->treeMenu, SIGNAL(customContextMenuRequested(const QPoint &)), this,
            SLOT(OnCustomContextMenuRequested(const QPoint &)));
}

void TbxRegViewNG::ScrollTo(int x, int y)
{
    if (m_container)
        m_container->ScrollTo(x, y - kScrollTopMargin);
}

// Starts with the layout's first model and creates the cells for it; ShowDataSet later swaps the
// model in this same container.
void TbxRegViewNG::CreateContainer()
{
    TbxRegUIModelPageNG *first = m_layout ? m_layout->GetModel(0) : nullptr;
    if (!first)
        return;
    m_container = new TbxRegPageContainerNG(nullptr);
    m_container->SetModel(first, false);
    m_container->CreateViews();
    for (const TbxRegUIModelPageNG *model : m_layout->models) {
        for (TbxRegGroup *group : model->groups) {
            if (!group)
                continue;
            // The container is bound to the groups of every model, not just the one on display.
            // One entry is kept per bind call, so the destructor unbinds exactly as often, even if
            // two models share a group.
            group->BindWindow(*m_container);
            m_boundGroups.emplace_back(group);
        }
    }
}

void TbxRegViewNG::BuildTree()
{
    if (!m_layout)
        return;
    for (TbxRegUIModelPageNG *model : m_layout->models) {
        auto *entry = new QTreeWidgetItem(QStringList(model->GetDisplayName()));
        // The pointer stored here is what ModelEntry and IsModelItem compare against to recognise
        // a model entry.
        entry->setData(0, Qt::UserRole, QVariant::fromValue(model));
        ui->treeMenu->addTopLevelItem(entry);
        entry->setExpanded(true);
    }
}

QTreeWidgetItem *TbxRegViewNG::ModelEntry(const TbxRegUIModelPageNG *model) const
{
    for (int i = 0; i < ui->treeMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = ui->treeMenu->topLevelItem(i);
        if (entry->data(0, Qt::UserRole).value<TbxRegUIModelPageNG *>() == model)
            return entry;
    }
    return nullptr;
}

// Brings the child entries in line with the model's data-set count and rewrites their texts and
// indices. Existing children are reused: with 4 children and a count of 3 the last one is deleted
// and the rest are renumbered 0 to 2. A data set without ISO text shows the model's display name
// instead.
void TbxRegViewNG::UpdateTreeItem(TbxRegUIModelPageNG *model)
{
    QTreeWidgetItem *entry = ModelEntry(model);
    if (!entry)
        return;
    const int count = model->GetDataSetCount();
    // takeChild hands the detached entry to the caller, hence the delete.
    while (entry->childCount() > count)
        delete entry->takeChild(entry->childCount() - 1);
    while (entry->childCount() < count)
        entry->addChild(new QTreeWidgetItem(QStringList(DATA_SET_ITEM_TEXT)));
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *child = entry->child(i);
        const QString iso = model->GetIsoText(i);
        child->setText(0, iso.isEmpty() ? model->GetDisplayName() : QStringLiteral("ISO %1").arg(iso));
        // Stored as uint because the handlers read it back with value<uint>(); the type also sets
        // it apart from the model pointer of a top-level entry.
        child->setData(0, Qt::UserRole, QVariant::fromValue(uint(i)));
    }
    entry->setExpanded(true);
    ui->treeMenu->update();
}

// Tells a model entry from a data-set entry by its stored data. The pointer is only compared with
// the layout's models, never dereferenced, so a value that isn't in the current layout counts as
// no model.
bool TbxRegViewNG::IsModelItem(const QTreeWidgetItem *entry) const
{
    if (!entry || !m_layout)
        return false;
    const QVariant data = entry->data(0, Qt::UserRole);
    if (!data.canConvert<TbxRegUIModelPageNG *>())
        return false;
    TbxRegUIModelPageNG *model = data.value<TbxRegUIModelPageNG *>();
    return model && std::find(m_layout->models.begin(), m_layout->models.end(), model) != m_layout->models.end();
}

// Accepts a model entry, one of its direct children or null. A child is resolved through its
// parent; the result is null for anything else, which the callers treat as nothing to do.
TbxRegUIModelPageNG *TbxRegViewNG::EntryModel(const QTreeWidgetItem *entry) const
{
    if (!entry)
        return nullptr;
    if (IsModelItem(entry))
        return entry->data(0, Qt::UserRole).value<TbxRegUIModelPageNG *>();
    return IsModelItem(entry->parent()) ? entry->parent()->data(0, Qt::UserRole).value<TbxRegUIModelPageNG *>()
                                        : nullptr;
}

// The index is made current before the container gets the model, so the container never receives
// it with the previous selection.
void TbxRegViewNG::ShowDataSet(TbxRegUIModelPageNG &model, int index)
{
    model.SetCurrentDataSet(index);
    if (m_container)
        m_container->SetModel(&model, true);
}

void TbxRegViewNG::OnTreeSelectItemChanged(QTreeWidgetItem *item, int colum)
{
    TbxRegUIModelPageNG *model = EntryModel(item);
    if (!model)
        return;
    // A click on the model entry itself shows data set 0, without the load-button update that a
    // data-set entry gets.
    if (IsModelItem(item)) {
        ShowDataSet(*model, 0);
        return;
    }
    const int index = int(item->data(colum, Qt::UserRole).value<uint>()); // own-number: the data-set index this view stored as a uint
    ShowDataSet(*model, index);
    if (m_container)
        m_container->UpdateLoadButtons(model, index);
}

// Selects the data set under the cursor and fills the menu without opening it. False means that
// pos hits no entry of a model, and then the menu and m_contextEntry stay as they were.
bool TbxRegViewNG::PrepareContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *entry = ui->treeMenu->itemAt(pos);
    TbxRegUIModelPageNG *model = EntryModel(entry);
    if (!model)
        return false;
    const bool modelEntry = IsModelItem(entry);
    const uint entryIndex = modelEntry ? 0u : entry->data(0, Qt::UserRole).value<uint>(); // own-number: the data-set index this view stored as a uint
    ShowDataSet(*model, int(entryIndex));
    if (!m_menu)
        m_menu = new QMenu(this);
    // The QMenu is reused, and clear() deletes the actions it owns. FillContextMenu must follow,
    // as it also resets the pointers in m_actions to those deleted actions.
    m_menu->clear();
    FillContextMenu(*m_menu, modelEntry);
    // The menu commands get no argument from triggered(), so they read their target from here.
    m_contextEntry = entry;
    return true;
}

void TbxRegViewNG::OnCustomContextMenuRequested(const QPoint &pos)
{
    if (PrepareContextMenu(pos))
        m_menu->exec(QCursor::pos());
}

// Model entries get the commands for the whole group, data-set entries only insert and delete.
// Slots of m_actions that don't belong to the chosen menu stay null.
void TbxRegViewNG::FillContextMenu(QMenu &menu, bool modelEntry)
{
    for (QAction *&action : m_actions)
        action = nullptr;
    auto add = [this, &menu](int slot, const char *text, const char *member) {
        QAction *action = menu.addAction(QString::fromLatin1(text));
        connect(action, SIGNAL(triggered()), this, member);
        m_actions[slot] = action;
    };
    if (modelEntry) {
        add(ACTION_ADD, "Add Data Set", SLOT(OnCommandAddDataSet()));
        add(ACTION_SORT, "Sort", SLOT(OnCommandSort()));
        add(ACTION_READ, "Read", SLOT(OnCommandGroupRead()));
        add(ACTION_WRITE, "Write", SLOT(OnCommandGroupWrite()));
        add(ACTION_EXPORT, "Export", SLOT(OnCommandGroupExport()));
        add(ACTION_IMPORT, "Import", SLOT(OnCommandGroupImport()));
    } else {
        add(ACTION_INSERT, "Insert Data Set", SLOT(OnCommandInsertDataSet()));
        add(ACTION_DELETE, "Delete Data Set", SLOT(OnCommandDeleteDataSet()));
    }
}

void TbxRegViewNG::WarnFull(const TbxRegUIModelPageNG &model)
{
    TbxMessageBox::Warning(QStringLiteral("Warning"),
                           QStringLiteral("Cannot add any data sets to the group '%1'. It can contain %2 data sets at "
                                          "most.")
                               .arg(model.GetDisplayName())
                               .arg(model.maxDataSet));
}

// Appends by inserting at the last position and then showing the new end. With 3 data sets it
// calls InsertDataSet(2) and shows index 3. A single model with its one data set is already full
// and gets the warning.
void TbxRegViewNG::OnCommandAddDataSet()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    if (!model)
        return;
    const int count = model->GetDataSetCount();
    if (count >= model->maxDataSet) {
        WarnFull(*model);
        return;
    }
    model->InsertDataSet(count - 1);
    UpdateTreeItem(model);
    ShowDataSet(*model, count);
    if (TbxRWPanelHost::IsAutoWrite())
        model->WriteGroups();
}

void TbxRegViewNG::OnCommandInsertDataSet()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    // A model entry is rejected because its stored value is a pointer, not an index.
    if (!model || IsModelItem(m_contextEntry))
        return;
    const int index = int(m_contextEntry->data(0, Qt::UserRole).value<uint>()); // own-number: the data-set index this view stored as a uint
    if (model->GetDataSetCount() >= model->maxDataSet) {
        WarnFull(*model);
        return;
    }
    model->InsertDataSet(index);
    UpdateTreeItem(model);
    // The new data set is shown one position after the chosen one: inserting at index 1 shows
    // index 2.
    ShowDataSet(*model, index + 1);
    if (TbxRWPanelHost::IsAutoWrite())
        model->WriteGroups();
}

void TbxRegViewNG::OnCommandDeleteDataSet()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    if (!model || IsModelItem(m_contextEntry))
        return;
    // Read before the entry is deleted below, as the index lives in the entry.
    const int index = int(m_contextEntry->data(0, Qt::UserRole).value<uint>()); // own-number: the data-set index this view stored as a uint
    if (model->GetDataSetCount() < 2) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("A group must have at least 1 data set."));
        return;
    }
    model->DeleteDataSet(index);
    // Deleting the item also removes it from the tree. The pointer is cleared so that a later
    // command finds no model through it, and UpdateTreeItem then renumbers the entries that
    // followed.
    delete m_contextEntry;
    m_contextEntry = nullptr;
    UpdateTreeItem(model);
    // Shows the predecessor of the deleted data set: deleting index 2 shows 1, and deleting index
    // 0 shows the one that moved up to 0.
    ShowDataSet(*model, index > 0 ? index - 1 : 0);
    if (TbxRWPanelHost::IsAutoWrite())
        model->WriteGroups();
}

void TbxRegViewNG::OnCommandSort()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    if (!model)
        return;
    model->SortByIso();
    UpdateTreeItem(model);
    // The moved values are shown again.
    if (m_container)
        m_container->UpdateView();
    if (TbxRWPanelHost::IsAutoWrite())
        model->WriteGroups();
}

void TbxRegViewNG::OnCommandGroupRead()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    // The model is tested first, so the check and its warning don't run without a target.
    if (model && Communicator::GetInstance()->CheckRunningAndWarn())
        model->ReadGroups();
}

void TbxRegViewNG::OnCommandGroupWrite()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    if (model && Communicator::GetInstance()->CheckRunningAndWarn())
        model->WriteGroups();
}

void TbxRegViewNG::OnCommandGroupExport()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    // A model with a maximum of one data set exports index 0; a larger one passes -1, which stands
    // for all its data sets.
    if (model)
        ExportFlow(*model, 0, model->maxDataSet == 1 ? 0 : -1);
}

void TbxRegViewNG::OnCommandGroupImport()
{
    TbxRegUIModelPageNG *model = EntryModel(m_contextEntry);
    if (model)
        ImportFlow(*model, model->maxDataSet == 1 ? 0 : -1);
}

void TbxRegViewNG::OnDataSetImport(TbxRegUIModelPageNG &model, int index)
{
    ImportFlow(model, index);
}

void TbxRegViewNG::OnDataSetExport(TbxRegUIModelPageNG &model, int index)
{
    ExportFlow(model, index, index);
}

void TbxRegViewNG::OnDataSetToSet1(TbxRegUIModelPageNG &model, int index)
{
    model.SaveToSlot(0, index);
}

void TbxRegViewNG::OnDataSetToSet2(TbxRegUIModelPageNG &model, int index)
{
    model.SaveToSlot(1, index);
}

// Replaces the data set with the contents of slot 0. Tree and cells are refreshed first, since the
// loaded bytes may bring another ISO value, and the write follows regardless of the auto-write
// setting.
void TbxRegViewNG::OnDataSetToLoad1(TbxRegUIModelPageNG &model, int index)
{
    model.LoadFromSlot(0, index);
    UpdateTreeItem(&model);
    if (m_container)
        m_container->UpdateView();
    model.WriteGroups();
}

void TbxRegViewNG::OnDataSetToLoad2(TbxRegUIModelPageNG &model, int index)
{
    model.LoadFromSlot(1, index);
    UpdateTreeItem(&model);
    if (m_container)
        m_container->UpdateView();
    model.WriteGroups();
}

// Copies the data set at the same index from the layout's other model into the given one. It does
// nothing when the layout has no other model.
void TbxRegViewNG::OnCopyAutoDataToManual(TbxRegUIModelPageNG &model, int index)
{
    TbxRegUIModelPageNG *other = m_layout ? m_layout->GetOtherModel(&model) : nullptr;
    if (!other)
        return;
    model.CopyDataSetFrom(other, index);
    model.WriteGroups();
}

// A new threshold can change the order, so the sort returns the position where the edited data set
// ended up and the view follows it. If index 0 is raised above the next threshold only, moved is 1
// and that data set stays on display. The sort is recorded under the bar, or under this view if
// there is no container.
void TbxRegViewNG::OnDataSetIsoEdited(TbxRegUIModelPageNG &model, int index)
{
    const int moved = model.SortByIsoRecorded(m_container ? static_cast<QWidget *>(m_container->GetBar()) : this,
                                              index);
    UpdateTreeItem(&model);
    ShowDataSet(model, moved);
    if (TbxRWPanelHost::IsAutoWrite())
        model.WriteGroups();
}

// nameIndex only affects the proposed file name, while exportIndex selects what is written, with
// -1 for all data sets. Cancelling the type dialog or ending up with an empty path leaves without
// a message.
void TbxRegViewNG::ExportFlow(TbxRegUIModelPageNG &model, int nameIndex, int exportIndex)
{
    TextTypeDlg dialog;
    dialog.is3DNRXMode = true;
    dialog.InitDialog();
    if (!dialog.Run())
        return;
    const int kind = dialog.saveType;
    QString path = GetDefaultFileName(kind, nameIndex);
    QFileDialogEx::CallSave(DATA_FILE_SUFFIX, DATA_FILE_FILTER, path);
    if (path.isEmpty())
        return;
    // The suffix is added only if the name has none; a name such as "a.dat" is kept as entered.
    if (QFileInfo(path).suffix().isEmpty())
        path += DATA_FILE_SUFFIX;
    QString error;
    if (model.ExportFile(path, error, exportIndex, kind))
        TbxMessageBox::Information(QStringLiteral("Tunebench"), QStringLiteral("Successfully export the 3DNR text file."));
    else
        TbxMessageBox::Error(QStringLiteral("Error"), error);
}

// Writes to the board only after a successful import. On failure it shows the error and returns
// before the tree, the cells or the board are touched.
void TbxRegViewNG::ImportFlow(TbxRegUIModelPageNG &model, int index)
{
    QString path;
    if (QFileDialogEx::CallOpen(DATA_FILE_SUFFIX, DATA_FILE_FILTER, path, QFileDialog::ExistingFile) != 1)
        return;
    QString error;
    if (!model.ImportFile(path, error, index)) {
        TbxMessageBox::Error(QStringLiteral("Error"), error);
        return;
    }
    UpdateTreeItem(&model);
    if (m_container)
        m_container->UpdateView();
    model.WriteGroups();
    TbxMessageBox::Information(QStringLiteral("Tunebench"), QStringLiteral("Successfully import the 3DNR text file."));
}

// Builds the name from the page ID, the model on display, the text kind and a timestamp. With page
// ID "A 3DNRX", a model named "M" and kind 1 it starts with "A3DNR_M_DEBUG_", followed by 14
// digits for the local time.
QString TbxRegViewNG::GetDefaultFileName(int kind, int index) const
{
    QString prefix = m_page ? m_page->GetID() : QString();
    // Spaces go first, so "3D NRX" is also caught by the next removal.
    prefix.remove(QLatin1Char(' '));
    prefix.remove(QStringLiteral("3DNRX"));
    const TbxRegUIModelPageNG *model = m_container ? m_container->GetModel() : nullptr;
    const bool all = model && model->maxDataSet == 16 && index == -1;
    QString pattern;
    if (kind == 1)
        pattern = all ? QStringLiteral("3DNR_%1_DEBUG_ALL_") : QStringLiteral("3DNR_%1_DEBUG_");
    else
        pattern = all ? QStringLiteral("3DNR_%1_STRUCT_ALL_") : QStringLiteral("3DNR_%1_STRUCT_");
    return prefix + pattern.arg(model ? model->GetDisplayName() : QString())
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

// Spaces are dropped from the input, so "ab cd" searches for "abcd" and an input of spaces alone
// starts no search.
void TbxRegViewNG::OnBnClickedButtonSearch()
{
    QString text = ui->editInput->text();
    text.remove(QLatin1Char(' '));
    if (!text.isEmpty() && m_container && m_container->GetModel())
        m_container->Search(text);
}

void TbxRegViewNG::OnSignatureValueChanged()
{
    // Board reads and undo steps only rename the entries: re-sorting would move values
    // without writing or recording them.
    if (!m_layout)
        return;
    // The signal doesn't say which model changed, so the entries of every model are refreshed.
    for (TbxRegUIModelPageNG *model : m_layout->models)
        UpdateTreeItem(model);
}
