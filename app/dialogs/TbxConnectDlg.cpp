#include "dialogs/TbxConnectDlg.h"

#include "ui_TbxConnectDlg.h"

#include "shared/TbxDialogDefs.h"
#include "shared/TbxSettingsKeys.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxTuningTool.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/TbxMessageBox.h"

#include <QIntValidator>
#include <QPalette>

TbxConnectDlg::TbxConnectDlg(QWidget *parent)
    : QDialog(parent)
    , port(0)
    , ui(new Ui::TbxConnectDlg)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setPalette(QPalette(QColor(229, 234, 242)));
    port = TbxConnectionSettings::DEFAULT_PORT;
    InitDialog();
}

TbxConnectDlg::~TbxConnectDlg()
{
    delete ui;
}

void TbxConnectDlg::InitDialog()
{
    connect(ui->comType, SIGNAL(currentIndexChanged(const QString &)), this,
            SLOT(OnCbnSelchangeComboConnWay(const QString &)));
    connect(ui->btnConnect, SIGNAL(released()), this, SLOT(OnBnClickedOk()));
    connect(ui->btnCancel, SIGNAL(released()), this, SLOT(OnBnClickedCancel()));
    connect(ui->edPort, SIGNAL(textChanged(QString)), this, SLOT(OnPortTextChanged(QString)));

    ui->edPort->setValidator(new QIntValidator(ui->edPort));
    ui->comNet->clear();
    ui->edPort->setText(QString::number(port));

    FillInterfaces();
    ShowConnectionWidgets(QString());
    SelectRememberedAddress();
    ui->cbRemember->setChecked(true);
}

void TbxConnectDlg::FillInterfaces()
{
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    const unsigned count = manager->GetInterfaceCount();
    if (count == 0)
        return;
    for (unsigned i = 0; i < count; ++i) {
        CommInterface *backend = manager->GetInterface(i);
        if (!backend)
            return;
        ui->comType->addItem(backend->GetName());
    }
    ui->comType->setCurrentIndex(TbxConnectionSettings::ReadCommWay(ui->comType->count()));

    LoadAddressHistory();
    for (const auto &entry : addressHistory)
        ui->comNet->addItem(entry.first);

    if (!ReadRememberFlag()) {
        ui->comNet->setCurrentIndex(-1);
    } else if (!addressHistory.empty()) {
        ui->comNet->setCurrentIndex(0);
        ui->edPort->setText(QString::number(addressHistory.front().second));
    }

    ui->comUart->setCurrentIndex(0);
    FillUvcDevices();
    ui->comUvc->setCurrentIndex(0);
}

void TbxConnectDlg::LoadAddressHistory()
{
    TbxConnectionSettings::LoadAddressHistory(addressHistory);
}

void TbxConnectDlg::SaveSettings()
{
    TbxConnectionSettings::SaveSettings(ui->comType->currentIndex(), addressHistory, ui->comUart->currentIndex(),
                                        ui->comUvc->currentIndex());
}

void TbxConnectDlg::WriteRememberFlag()
{
    TbxConnectionSettings::WriteRememberFlag(ui->cbRemember->isChecked());
}

bool TbxConnectDlg::ReadRememberFlag()
{
    return TbxConnectionSettings::ReadRememberFlag();
}

void TbxConnectDlg::RememberAddress(QString text)
{
    WriteRememberFlag();
    QString address;
    int addressPort = 0;
    if (!ui->cbRemember->isChecked() || !TbxConnectionSettings::SplitAddress(text, address, addressPort))
        return;
    TbxConnectionSettings::PutFirst(addressHistory, address, addressPort);
    SaveSettings();
}

void TbxConnectDlg::FillUvcDevices()
{
    if (TBX_UVC_DEVICE_ID.isEmpty())
        return;
    ui->comUvc->addItem(TBX_UVC_DEVICE_ID);
    uvcDevices.append(TBX_UVC_DEVICE_ID);
}

void TbxConnectDlg::RefreshSerialPorts()
{
    ui->comUart->clear();
    serialPorts.clear();
    serialPorts = TbxConnectionSettings::SerialPortNames();
    ui->comUart->addItems(serialPorts);
}

void TbxConnectDlg::ShowConnectionWidgets(QString type)
{
    if (type.isEmpty())
        type = ui->comType->currentText();
    if (type == TBX_CONN_KIND_NETWORK) {
        ui->lbTpye->setText(QStringLiteral("IP Address :"));
        ui->comNet->show();
        ui->lbPort->show();
        ui->edPort->show();
        ui->comUart->hide();
        ui->comUvc->hide();
    } else if (type == TBX_CONN_KIND_SERIAL_PORT) {
        ui->lbTpye->setText(QStringLiteral("Serial Port :"));
        ui->comNet->hide();
        ui->lbPort->hide();
        ui->edPort->hide();
        ui->comUart->show();
        ui->comUvc->hide();
        RefreshSerialPorts();
    } else if (type == TBX_CONN_KIND_UVC) {
        ui->lbTpye->setText(QStringLiteral("Uvc Device :"));
        ui->comNet->hide();
        ui->lbPort->hide();
        ui->edPort->hide();
        ui->comUart->hide();
        ui->comUvc->show();
    }
}

void TbxConnectDlg::SelectRememberedAddress()
{
    const int index = ui->comNet->currentIndex();
    if (index < 0 || index >= int(addressHistory.size()))
        return;
    ipAddress = addressHistory[size_t(index)].first;
    port = quint32(addressHistory[size_t(index)].second);
}

void TbxConnectDlg::OnIPCbTextChanged(QString ipStr)
{
    ipAddress = ipStr;
}

void TbxConnectDlg::OnPortTextChanged(QString portStr)
{
    port = TbxConnectionSettings::PortFromText(portStr);
}

void TbxConnectDlg::OnCbnSelchangeComboConnWay(const QString &type)
{
    ShowConnectionWidgets(type);
}

void TbxConnectDlg::OnBnClickedCancel()
{
    reject();
}

void TbxConnectDlg::OnBnClickedOk()
{
    SaveSettings();

    QString text;
    unsigned number = 0;
    const QString type = ui->comType->currentText();
    if (type == TBX_CONN_KIND_NETWORK) {
        if (!TbxConnectionSettings::IsValidAddress(ipAddress)) {
            TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("The IP address is not valid!\n"));
            return;
        }
        RememberAddress(ipAddress + TBX_NETWORK_ADDRESS_SEPARATOR + QString::number(port));
        text = ipAddress;
        number = port;
    } else if (type == TBX_CONN_KIND_SERIAL_PORT) {
        WriteRememberFlag();
        const int index = ui->comUart->currentIndex();
        if (index >= 0 && index < serialPorts.size())
            text = serialPorts.at(index);
    } else if (type == TBX_CONN_KIND_UVC) {
        const int index = ui->comUvc->currentIndex();
        if (index >= 0 && index < uvcDevices.size())
            text = uvcDevices.at(index);
    }

    TbxTuningTool *tool = TbxTuningTool::Current();
    if (tool && tool->connToolBar)
        tool->connToolBar->SelectInterface(ui->comType->currentIndex());

    Communicator *comm = Communicator::GetInstance();
    if (!comm->Open(text, number)) {
        TbxMessageBox::Error(QStringLiteral("Error"), comm->GetLaseErrorMessage());
        return;
    }
    TbxDebugManager::getInstance()->connectionText = text;
    accept();
}
