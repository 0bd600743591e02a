#include "dialogs/TbxGuideDlg.h"

#include "ui_TbxGuideDlg.h"

#include "dialogs/TbxTemplateChoice.h"

#include "shared/TbxDialogDefs.h"
#include "shared/TbxSettingsKeys.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxTuningTool.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/INIAgent.h"
#include "util/TbxMessageBox.h"

#include <QPalette>

namespace {

int ReadSelection(const QString &key)
{
    return INIAgent::ReadIni(TBX_INI_GROUP_GENERAL, key, QStringLiteral("-1"), 1, QString()).toInt();
}

} // namespace

TbxGuideDlg::TbxGuideDlg(QWidget *parent)
    : QDialog(parent)
    , port(0)
    , ui(new Ui::TbxGuideDlg)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setPalette(QPalette(QColor(229, 234, 242)));
    port = TbxConnectionSettings::DEFAULT_PORT;
    InitDialog();
}

TbxGuideDlg::~TbxGuideDlg()
{
    delete ui;
}

void TbxGuideDlg::InitDialog()
{
    setWindowTitle(QStringLiteral("Welcome to Tunebench!"));
    ui->cbNotShow->setText(QStringLiteral("Do not show this dialog when start Tunebench"));
    ui->groupSelectXml->setTitle(QStringLiteral("Select a Tbx table file to start tuning :"));

    FillPlatforms();
    FillTemplates();

    connect(ui->comNet, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCommip(int)));
    connect(ui->comChip, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboLoadChip(int)));
    connect(ui->comType, SIGNAL(currentIndexChanged(const QString &)), this,
            SLOT(OnCbnSelchangeComboCommway(const QString &)));
    connect(ui->btnOk, SIGNAL(released()), this, SLOT(OnBnClickedOk()));
    connect(ui->btnClose, SIGNAL(released()), this, SLOT(OnBnClickedClose()));

    ui->comNet->clear();
    ui->edPort->setText(QString::number(port));

    FillInterfaces();
    ShowConnectionWidgets(QString());
    SelectRememberedAddress();

    TbxTuningTool *tool = TbxTuningTool::Current();
    ui->cbNotShow->setChecked(tool && !tool->settings.showGuide);
    ui->cbRemember->setChecked(true);
}

void TbxGuideDlg::FillPlatforms()
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    const QStringList folders = (tool && tool->mainWindow) ? tool->mainWindow->templateFolders : QStringList();
    for (const QString &folder : folders)
        ui->comChip->addItem(TbxTemplateChoice::PlatformText(folder));
    const int chip = ReadSelection(TBX_INI_KEY_CHIP_SEL);
    if (ui->comChip->count() == 0)
        ui->comChip->setEnabled(false);
    else
        ui->comChip->setCurrentIndex(chip);
}

void TbxGuideDlg::FillTemplates()
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    const QStringList *files =
        (tool && tool->mainWindow) ? tool->mainWindow->GetTemplateFiles(ui->comChip->currentText()) : nullptr;
    if (!files)
        return;
    for (const QString &file : *files)
        ui->comXml->addItem(TbxTemplateChoice::TemplateText(file));
    const int temp = ReadSelection(TBX_INI_KEY_TEMP_SEL);
    if (ui->comXml->count() == 0) {
        ui->comXml->setEnabled(false);
    } else {
        ui->comXml->setEnabled(true);
        ui->comXml->setCurrentIndex(temp);
    }
}

void TbxGuideDlg::FillInterfaces()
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
        ui->comChip->setCurrentIndex(-1);
        ui->comXml->setCurrentIndex(-1);
    } else if (!addressHistory.empty()) {
        ui->comNet->setCurrentIndex(0);
        ui->edPort->setText(QString::number(addressHistory.front().second));
    }

    ui->comUart->setCurrentIndex(0);
    FillUvcDevices();
    ui->comUvc->setCurrentIndex(0);
}

void TbxGuideDlg::LoadAddressHistory()
{
    TbxConnectionSettings::LoadAddressHistory(addressHistory);
}

void TbxGuideDlg::SaveSettings()
{
    TbxConnectionSettings::SaveSettings(ui->comType->currentIndex(), addressHistory, ui->comUart->currentIndex(),
                                        ui->comUvc->currentIndex());
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (!tool)
        return;
    tool->settings.showGuide = !ui->cbNotShow->isChecked();
    tool->settings.Save();
}

void TbxGuideDlg::WriteRememberFlag()
{
    TbxConnectionSettings::WriteRememberFlag(ui->cbRemember->isChecked());
}

bool TbxGuideDlg::ReadRememberFlag()
{
    return TbxConnectionSettings::ReadRememberFlag();
}

void TbxGuideDlg::RememberAddress(QString text)
{
    WriteRememberFlag();
    QString address;
    int addressPort = 0;
    if (!ui->cbRemember->isChecked() || !TbxConnectionSettings::SplitAddress(text, address, addressPort))
        return;
    TbxConnectionSettings::PutFirst(addressHistory, address, addressPort);
    SaveSettings();
}

void TbxGuideDlg::FillUvcDevices()
{
    if (!TBX_UVC_DEVICE_ID.isEmpty())
        ui->comUvc->addItem(TBX_UVC_DEVICE_ID);
}

void TbxGuideDlg::RefreshSerialPorts()
{
    ui->comUart->clear();
    serialPorts.clear();
    serialPorts = TbxConnectionSettings::SerialPortNames();
    ui->comUart->addItems(serialPorts);
}

void TbxGuideDlg::ShowConnectionWidgets(QString type)
{
    if (type.isEmpty())
        type = ui->comType->currentText();
    if (type == TBX_CONN_KIND_NETWORK) {
        ui->lbType->setText(QStringLiteral("IP Address :"));
        ui->comNet->show();
        ui->lbPort->show();
        ui->edPort->show();
        ui->comUart->hide();
        ui->comUvc->hide();
    } else if (type == TBX_CONN_KIND_SERIAL_PORT) {
        ui->lbType->setText(QStringLiteral("Serial Port :"));
        ui->comNet->hide();
        ui->lbPort->hide();
        ui->edPort->hide();
        ui->comUart->show();
        ui->comUvc->hide();
        RefreshSerialPorts();
    } else if (type == TBX_CONN_KIND_UVC) {
        ui->lbType->setText(QStringLiteral("Uvc Device :"));
        ui->comNet->hide();
        ui->lbPort->hide();
        ui->edPort->hide();
        ui->comUart->hide();
        ui->comUvc->show();
    }
}

void TbxGuideDlg::SelectRememberedAddress()
{
    const int index = ui->comNet->currentIndex();
    if (index < 0 || index >= int(addressHistory.size()))
        return;
    ipAddress = addressHistory[size_t(index)].first;
    port = quint32(addressHistory[size_t(index)].second);
}

void TbxGuideDlg::SaveSelections()
{
    const bool remember = ui->cbRemember->isChecked();
    const QString chip = remember ? QString::number(ui->comChip->currentIndex()) : QStringLiteral("-1");
    const QString temp = remember ? QString::number(ui->comXml->currentIndex()) : QStringLiteral("-1");
    INIAgent::WriteIni(TBX_INI_GROUP_GENERAL, TBX_INI_KEY_CHIP_SEL, chip, QString());
    INIAgent::WriteIni(TBX_INI_GROUP_GENERAL, TBX_INI_KEY_TEMP_SEL, temp, QString());
}

void TbxGuideDlg::OnCbnSelchangeComboCommway(const QString &type)
{
    ShowConnectionWidgets(type);
}

void TbxGuideDlg::OnCbnSelchangeComboCommip(int cur)
{
    if (cur == -1)
        return;
    SelectRememberedAddress();
}

void TbxGuideDlg::OnCbnSelchangeComboLoadChip(int cur)
{
    ui->comXml->clear();
    if (cur != -1)
        FillTemplates();
}

void TbxGuideDlg::OnBnClickedClose()
{
    reject();
}

void TbxGuideDlg::OnBnClickedOk()
{
    SaveSettings();
    SaveSelections();

    QString text;
    unsigned number = 0;
    const QString type = ui->comType->currentText();
    if (type == TBX_CONN_KIND_NETWORK) {
        ipAddress = ui->comNet->currentText();
        port = TbxConnectionSettings::PortFromText(ui->edPort->text());
        if (!TbxConnectionSettings::IsValidAddress(ipAddress)) {
            TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("The IP address is not valid!\n"));
            return;
        }
        RememberAddress(ipAddress + TBX_NETWORK_ADDRESS_SEPARATOR + QString::number(port));
        text = ipAddress;
        number = port;
    } else if (type == TBX_CONN_KIND_SERIAL_PORT) {
        WriteRememberFlag();
        text = ui->comUart->currentText();
    } else if (type == TBX_CONN_KIND_UVC) {
        text = ui->comUvc->currentText();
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

    const QString templateName = ui->comXml->currentText();
    if (!templateName.isEmpty() && tool) {
        if (TbxTemplateChoice::OpenTemplate(tool, ui->comChip->currentText(), templateName) && tool->mainWindow)
            tool->mainWindow->ReloadPlugins();
        tool->deviceName = templateName;
    }
    accept();
}
