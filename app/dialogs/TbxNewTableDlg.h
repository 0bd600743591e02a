#pragma once

#include <QDialog>

namespace Ui {
class TbxNewTableDlg;
}

// Modal dialog that creates a new table from a chip template and remembers the chosen
// platform and template. Run it with exec().
class TbxNewTableDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxNewTableDlg(QWidget *parent = nullptr);
    ~TbxNewTableDlg() override;

public slots:
    void OnBnClickedOK();
    void OnBnClickedCancel();
    void OnSelchangeComboNewtableTemplate(int cur);
    void OnCbnSelchangeComboSelectAChip(int cur);

private:
    void InitDialog();
    void FillPlatforms();
    void FillTemplates();

    Ui::TbxNewTableDlg *ui = nullptr;
};
