#pragma once

#include <QWidget>

class TbxRegItem;
class Ui_ListSelector;

// Drop-down editor of an enumeration item: one entry per enumeration entry.
class ListSelector : public QWidget
{
    Q_OBJECT

public:
    explicit ListSelector(QWidget *parent = nullptr);
    ~ListSelector() override;

    // Fills the list from the item's enumeration (not owned), binds it and shows its value.
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    void UpdateDisplay();

public slots:
    void OnCbnSelchange(int cur);
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnBindDataValueChanged();

private:
    Q_DISABLE_COPY(ListSelector)

    Ui_ListSelector *ui = nullptr;
    TbxRegItem *m_item = nullptr;
};
