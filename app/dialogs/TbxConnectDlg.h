#pragma once

#include "dialogs/TbxConnectionSettings.h"

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class TbxConnectDlg;
}

// Modal dialog that chooses a connection back-end with its address, port or device,
// remembers the choices and opens the board link. Run it with exec(): Accepted means
// that the opening of the link was started.
class TbxConnectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxConnectDlg(QWidget *parent = nullptr);
    ~TbxConnectDlg() override;

public slots:
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnCbnSelchangeComboConnWay(const QString &type);
    void OnIPCbTextChanged(QString ipStr);
    void OnPortTextChanged(QString portStr);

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

    QString ipAddress;
    quint32 port = 0;
    TbxConnectionSettings::AddressHistory addressHistory;
    QStringList serialPorts;
    QStringList uvcDevices;
    Ui::TbxConnectDlg *ui = nullptr;
};
