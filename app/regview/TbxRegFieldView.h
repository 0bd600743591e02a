#pragma once

#include <QString>
#include <QWidget>

class TbxRegItem;
class Ui_TbxRegFieldView;

// One row of a register page: the item's display name (with its comment as tool tip), an
// icon that marks read-only items, and the value editor that suits the item.
class TbxRegFieldView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegFieldView(QWidget *parent = nullptr);
    ~TbxRegFieldView() override;

    // Stores the item (not owned); nothing else.
    void SetRegItem(TbxRegItem *item);
    TbxRegItem *GetRegItem() const { return m_item; }
    // Builds the row for the stored item: 0 when done or without item, -1 when the item has
    // no suitable editor.
    int InitField();
    // Selected or normal look by the item's selected flag.
    void UpdateSelection();
    // The value editor bound to the item, or null.
    QWidget *GetEditor() const;

private:
    Q_DISABLE_COPY(TbxRegFieldView)

    void InitStyle();
    QWidget *CreateEditor();

    Ui_TbxRegFieldView *ui = nullptr;
    TbxRegItem *m_item = nullptr;
    bool m_selected = false;
    QString m_toolTip;
    QString m_selectedIconStyle;
    QString m_normalIconStyle;
};
