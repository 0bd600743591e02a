#pragma once

#include <QWidget>

class QFont;
class TbxRegItem;
class Ui_SwitchBox;

// Check-box editor captioned "0" or "1" of a numeric item whose range is exactly 0 to 1.
class SwitchBox : public QWidget
{
    Q_OBJECT

public:
    explicit SwitchBox(QWidget *parent = nullptr);
    ~SwitchBox() override;

    // Binds the item (not owned) and shows its value.
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    void SetStateText(bool state);
    void SetCtrlFont(const QFont &font);

public slots:
    void OnBnClicked(bool bToggled);
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnBindDataValueChanged();

private:
    Q_DISABLE_COPY(SwitchBox)

    Ui_SwitchBox *ui = nullptr;
    TbxRegItem *m_item = nullptr;
};
