#pragma once

#include <QWidget>

class MatrixEditDlg;
class TbxRegItem;
class Ui_MatrixEditButton;

// The value widget of a register item with several elements: a button that opens the
// modeless matrix dialog of the item.
class MatrixEditButton : public QWidget
{
    Q_OBJECT

public:
    explicit MatrixEditButton(QWidget *parent = nullptr);
    ~MatrixEditButton() override;

    // Binds the item (not owned), creates the dialog bound to it and sets the caption.
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    MatrixEditDlg *GetDialog() const { return m_dialog; }
    // Recomputes the sums and shows the current slice.
    void UpdateDialog();

public slots:
    void OnBnClicked();
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnBindDataValueChanged();

private:
    Q_DISABLE_COPY(MatrixEditButton)

    Ui_MatrixEditButton *ui = nullptr;
    TbxRegItem *m_item = nullptr;
    MatrixEditDlg *m_dialog = nullptr;
    bool m_prepared = false;
};
