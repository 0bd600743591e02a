#pragma once

#include <QCheckBox>
#include <QPointer>

#include "model/TbxRegItem.h"

// A check cell of a layout-driven page: checked while one element of its item is greater
// than 0; a click stores 1 or 0 through the editors' binding cycle.
class TbxRegCheckNG : public QCheckBox
{
    Q_OBJECT

public:
    TbxRegCheckNG();
    ~TbxRegCheckNG() override;

    void SetIndex(int index);
    int GetIndex() const { return m_index; }
    // Unbinds the previous item and binds this one (own widget, bound-widget list, change signal).
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    void UpdateValue();
    double GetValue() const;
    void SetValue(double value);

public slots:
    void OnBnClicked(bool click);
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnDataItemChanged();

private:
    Q_DISABLE_COPY(TbxRegCheckNG)

    void Unbind();

    int m_index = 0;
    QPointer<TbxRegItem> m_item;
};
