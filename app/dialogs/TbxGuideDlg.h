#pragma once

#include "dialogs/TbxConnectionSettings.h"

#include <QDialog>
#include <QString>
#include <QStringList>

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
    void FillInterfaces();
    void LoadAddressHistory();
    void SaveSettings();
    void WriteRememberFlag();
    bool ReadRememberFlag();
    void RememberAddress(QString text);
    void FillUvcDevices();
    void RefreshSerialPorts();
    void ShowConnectionWidgets(QString type);
    void SelectRememberedAddress();
    void FillPlatforms();
    void FillTemplates();
    void SaveSelections();

    quint32 port = 0;
    QString ipAddress;
    TbxConnectionSettings::AddressHistory addressHistory;
    QStringList serialPorts;
    Ui::TbxGuideDlg *ui = nullptr;
};
