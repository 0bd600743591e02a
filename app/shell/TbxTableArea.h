#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QTreeWidgetItem;
class TbxNotify;
class TbxRegPage;

namespace Ui {
class TbxTableArea;
}

// The docked tree of the loaded table (device, pages, groups, registers) with a
// keyword search that steps through its hits and the "Export All" C header.
class TbxTableArea : public QWidget
{
    Q_OBJECT

public:
    // Column-0 data role under which every entry keeps its table object.
    static constexpr int OBJECT_ROLE = Qt::UserRole + 1;

    explicit TbxTableArea(QWidget *parent = nullptr);
    ~TbxTableArea() override;

    // Fills the tree from the loaded table; expects an empty tree.
    void LoadTable();
    // Empties the tree, resets the search and clears the keyword.
    void Clear();

    QSize sizeHint() const override;

    // The resource of an icon number; a number outside the icon table gives the common page icon.
    static QString IconPath(int number);
    // The table object kept by a tree entry; null for the root.
    static TbxNotify *EntryObject(const QTreeWidgetItem *entry);

    Ui::TbxTableArea *ui = nullptr;
    QTreeWidgetItem *root = nullptr;
    // Search hits: the page, group or item and, for curve hits, the curve's location.
    std::vector<std::pair<TbxNotify *, QString>> results;
    size_t current = 0;
    bool stale = false;
    QMenu *menu = nullptr;
    QAction *exportAction = nullptr;

public slots:
    void OnEnChangeEditKeyword(const QString &text);
    void OnBnClickedButtonSearch();
    void OnEditExEnter();
    void OnBnClickedButtonRestore();
    void OnTvnSelchangedTreeTable(QTreeWidgetItem *entry, int column);
    void OnLocateRegister(uintptr_t itemAddress);
    void OnExportAll();

private slots:
    void OnContextMenuRequested(const QPoint &position);

private:
    void ResetSearch();
    void SearchPages(const QString &keyword);
    void ShowEntry(QTreeWidgetItem *entry);
    void LocateHit(const std::pair<TbxNotify *, QString> &hit);
    static QTreeWidgetItem *FindChild(QTreeWidgetItem *parent, const QString &text);
    QTreeWidgetItem *AddEntry(QTreeWidgetItem *parent, const QString &text, int icon, TbxNotify *object);
    static void CollapseBelow(QTreeWidgetItem *entry);
};
