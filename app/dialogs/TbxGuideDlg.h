#pragma once

#include "dialogs/TbxConnectionWidgets.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TbxGuideDlg;
}

// The start-up guide: connects to the board as the connection dialog does and opens a
// chip template as a new table in one step. Run it with exec() before the main window
// is shown.
class TbxGuideDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxGuideDlg(QWidget *parent = nullptr);
    ~TbxGuideDlg() override;

public slots:
    void OnBnClickedOk();
    void OnBnClickedClose();
    void OnCbnSelchangeComboCommway(const QString &type);
    void OnCbnSelchangeComboCommip(int cur);
    void OnCbnSelchangeComboLoadChip(int cur);

private:
    void InitDialog();
    void SaveSettings();
    void FillPlatforms();
    void FillTemplates();
    void SaveSelections();

    Ui::TbxGuideDlg *ui = nullptr;
    std::unique_ptr<TbxConnectionWidgets> connection;
};
