#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QMenu;
class QPoint;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
#include "model/TbxRegGroup.h"
class TbxRegPage;
class TbxRegPageContainerNG;
class TbxRegPageLayoutNG;
class TbxRegUIModelPageNG;
class Ui_TbxRegViewNG;

// The view of a layout-driven ("REG_NG") register page: a search field and the tree of the
// page's data-set models on the left, the page container (control bar and grid) on the right.
// It carries out what the tree's context menu and the control bar ask for.
class TbxRegViewNG : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegViewNG(QWidget *parent = nullptr);
    ~TbxRegViewNG() override;

    // Builds the view of an NG page: loads the page's layout (template folder from the current
    // tool) and binds the page. Null with error set when the layout does not load; the caller
    // shows error in a critical box titled "Error".
    static TbxRegViewNG *Create(TbxRegPage *page, QWidget *parent, QString &error);

    // Takes over a loaded layout (the view deletes it), once, before SetRegPage.
    void SetLayout(TbxRegPageLayoutNG *layout);
    TbxRegPageLayoutNG *GetLayout() const { return m_layout; }
    void SetRegPage(TbxRegPage *page);
    TbxRegPage *GetRegPage() const { return m_page; }
    // Scrolls the page area to x horizontally and y - 20 vertically.
    void ScrollTo(int x, int y);

    TbxRegPageContainerNG *GetContainer() const { return m_container; }
    QTreeWidget *GetTree() const;
    QMenu *GetContextMenu() const { return m_menu; }
    QTreeWidgetItem *GetContextEntry() const { return m_contextEntry; }
    QTreeWidgetItem *ModelEntry(const TbxRegUIModelPageNG *model) const;
    QString GetDefaultFileName(int kind, int index) const;
    // What a right click at pos does before the menu runs: selects the entry's data set, fills
    // the menu and makes the entry the context entry. False on empty tree space.
    bool PrepareContextMenu(const QPoint &pos);
    Ui_TbxRegViewNG *ui = nullptr;

public slots:
    void OnBnClickedButtonSearch();
    void OnSignatureValueChanged();
    void OnTreeSelectItemChanged(QTreeWidgetItem *item, int colum);
    void OnCustomContextMenuRequested(const QPoint &pos);
    void OnCommandAddDataSet();
    void OnCommandInsertDataSet();
    void OnCommandDeleteDataSet();
    void OnCommandSort();
    void OnCommandGroupRead();
    void OnCommandGroupWrite();
    void OnCommandGroupExport();
    void OnCommandGroupImport();
    void OnDataSetImport(TbxRegUIModelPageNG &model, int index);
    void OnDataSetExport(TbxRegUIModelPageNG &model, int index);
    void OnDataSetToSet1(TbxRegUIModelPageNG &model, int index);
    void OnDataSetToSet2(TbxRegUIModelPageNG &model, int index);
    void OnDataSetToLoad1(TbxRegUIModelPageNG &model, int index);
    void OnDataSetToLoad2(TbxRegUIModelPageNG &model, int index);
    void OnCopyAutoDataToManual(TbxRegUIModelPageNG &model, int index);
    // An ISO value was edited in the control bar: the model is sorted again, recorded and written.
    void OnDataSetIsoEdited(TbxRegUIModelPageNG &model, int index);

private:
    Q_DISABLE_COPY(TbxRegViewNG)

    void CreateContainer();
    void BuildTree();
    void UpdateTreeItem(TbxRegUIModelPageNG *model);
    bool IsModelItem(const QTreeWidgetItem *entry) const;
    TbxRegUIModelPageNG *EntryModel(const QTreeWidgetItem *entry) const;
    void FillContextMenu(QMenu &menu, bool modelEntry);
    void ExportFlow(TbxRegUIModelPageNG &model, int nameIndex, int exportIndex);
    void ImportFlow(TbxRegUIModelPageNG &model, int index);
    void ShowDataSet(TbxRegUIModelPageNG &model, int index);
    void WarnFull(const TbxRegUIModelPageNG &model);

    TbxRegPageLayoutNG *m_layout = nullptr;
    TbxRegPageContainerNG *m_container = nullptr;
    TbxRegPage *m_page = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_actions[8] = {};
    QTreeWidgetItem *m_contextEntry = nullptr;
    // Groups whose bound-widget lists hold the container.
    std::vector<QPointer<TbxRegGroup>> m_boundGroups;
};
