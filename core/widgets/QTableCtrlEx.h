#pragma once

#include "TbxCoreExport.h"

#include <QList>
#include <QString>
#include <QTabWidget>

class QTabCtrlChangeListener;

// Tab widget that keeps its own list of pages and shows and hides them
// itself: pages are hidden when added and shown by Populate or SwitchTo.
class TBXCORE_EXPORT QTableCtrlEx : public QTabWidget
{
public:
    explicit QTableCtrlEx(QWidget *parent = nullptr);
    ~QTableCtrlEx() override;

    // An empty title hides the tab bar.
    void AddTabPage(QString title, QWidget &page);
    void InsertTabPage(int index, QString title, QWidget &page);
    void RemoveTabPage(int index);
    void RemoveAllTablePage();
    void SwitchTo(int index);
    void Populate();
    QWidget *GetCurrentPage() const;
    // Index in the page list, -1 when not listed.
    int IsVailidPage(QWidget &page) const;
    void SetPadding(int left, int top, int right, int bottom);
    void AdjustLayout();

    void AddChangeListener(QTabCtrlChangeListener &listener);
    void RemoveChangeListener(QTabCtrlChangeListener &listener);
    void RemoveAllListeners();

private:
    void ShowPage(int index);

    QList<QWidget *> m_pages;
    int m_nPadLeft = 4;
    int m_nPadTop = 24;
    int m_nPadRight = 6;
    int m_nPadBottom = 5;
    QList<QTabCtrlChangeListener *> m_listeners;
    QWidget *m_pCurrentPage = nullptr;
};
