#pragma once

#include <QDialog>

namespace Ui {
class ConfigDlg;
}

// Modal preferences dialog for the tuning tool's three shell settings; OK stores and
// saves them. Run it with exec().
class ConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigDlg(QWidget *parent = nullptr);
    ~ConfigDlg() override;

private slots:
    void OnClickedOK();

private:
    Ui::ConfigDlg *ui = nullptr;
};
