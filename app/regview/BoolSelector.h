#pragma once

#include <QWidget>

class QFont;
class TbxRegItem;
class Ui_BoolSelector;

// Two-choice editor ("Enable" / "Disable") of a BOOL register item.
class BoolSelector : public QWidget
{
    Q_OBJECT

public:
    explicit BoolSelector(QWidget *parent = nullptr);
    ~BoolSelector() override;

    // Binds the item (not owned) and shows its value.
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    void UpdateDisplay();
    void DisableEdit();
    void SetCtrlFont(const QFont &font);

public slots:
    void OnBnClickedButtonTrue(bool check);
    void OnBnClickedButtonFalse(bool check);
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnBindDataValueChanged();

private:
    Q_DISABLE_COPY(BoolSelector)

    void Change(double value);

    Ui_BoolSelector *ui = nullptr;
    TbxRegItem *m_item = nullptr;
};
