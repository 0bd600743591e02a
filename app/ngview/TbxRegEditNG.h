#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>

class QFocusEvent;
class QKeyEvent;
#include "model/TbxRegItem.h"

// An edit cell of a layout-driven page: shows one element of its item as a whole number,
// takes a typed value (Return or focus loss), steps it with Up and Down and keeps committed
// values inside the layout's MIN and MAX.
class TbxRegEditNG : public QLineEdit
{
    Q_OBJECT

public:
    TbxRegEditNG();
    ~TbxRegEditNG() override;

    void SetIndex(int index);
    int GetIndex() const { return m_index; }
    void SetMin(const QString &text);
    void SetMax(const QString &text);
    void SetBackgroundColor(const QColor &color);
    QColor GetBackgroundColor() const { return m_background; }
    // Unbinds the previous item and binds this one (own widget, bound-widget list, signals).
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }

    // Shows the element; the model is not touched.
    void UpdateValue();
    // Pulls value inside MIN..MAX (empty texts set no limit).
    void LimitValue(double &value) const;
    void IncreaseValue();
    void DecreaseValue();
    void CommitText();
    double GetValue() const;
    void SetValue(double value);

signals:
    void PressTabKey(QWidget &cur);

public slots:
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnDataItemChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Q_DISABLE_COPY(TbxRegEditNG)

    void Unbind();
    // Stores value through the binding cycle when it differs from the element.
    void Commit(double value);

    QPointer<TbxRegItem> m_item;
    int m_index = 0;
    QString m_min;
    QString m_max;
    QColor m_background;
};
