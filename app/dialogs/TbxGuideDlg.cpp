/*
 * Fills the guide's lists from the templates and the stored selections, then makes OK one run:
 * save, check, connect, open the template. The connection widgets are worked by the connection
 * object, which holds plain pointers to widgets this dialog owns. Slots follow the user's choice
 * of chip, connection kind and address. A refused address or a failed link ends the OK run early
 * with the dialog still open, so the user can correct the entry and press OK again.
 */
#include "dialogs/TbxGuideDlg.h"

#include "ui_TbxGuideDlg.h"

#include "dialogs/TbxTemplateChoice.h"

#include "shared/TbxDialogDefs.h"
#include "shared/TbxSettingsKeys.h"
#include "dialogs/TbxDialogHost.h"
#include "dialogs/TbxShellSettings.h"

#include "util/TbxFormFit.h"
#include "util/INIAgent.h"
#include "util/TbxSettingsNumbers.h"

#include <QPalette>

#include <limits>

namespace {

int ReadSelection(const QString &key, TbxSettingsNumbers &notes)
{
    // A selection that is no number selects nothing.
    return notes.ReadInt(TBX_INI_GROUP_GENERAL, key, -1, std::numeric_limits<int>::max(), -1);
}

} // namespace

TbxGuideDlg::TbxGuideDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TbxGuideDlg)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    // The widgets passed here exist only after setupUi, and InitDialog already works through this
    // object, so it is made between the two.
    connection = std::make_unique<TbxConnectionWidgets>(ui->comType, ui->lbType, ui->comNet, ui->lbPort, ui->edPort,
                                                        ui->comUart, ui->comUvc, ui->cbRemember);
    setPalette(QPalette(QColor(229, 234, 242)));
    InitDialog();
    TbxFormFit::WidenToTexts(*this);
    // The check boxes beside OK and Close grow with their fonts.
    TbxFormFit::MoveRightOfTexts({ui->cbRemember, ui->cbNotShow}, {ui->btnOk, ui->btnClose}, 10);
}

TbxGuideDlg::~TbxGuideDlg()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with its
    // base class, after connection.
    delete ui;
}

void TbxGuideDlg::InitDialog()
{
    setWindowTitle(QStringLiteral("Welcome to Tunebench!"));
    ui->cbNotShow->setText(QStringLiteral("Do not show this dialog when start Tunebench"));
    ui->groupSelectXml->setTitle(QStringLiteral("Select a Tbx table file to start tuning :"));

    // The lists are filled before the slots are connected, so restoring the stored chip does not
    // clear and refill the templates a second time.
    FillPlatforms();
    FillTemplates();

    connect(ui->comNet, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCommip(int)));
    connect(ui->comChip, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboLoadChip(int)));
    connect(ui->comType, SIGNAL(currentIndexChanged(const QString &)), this,
            SLOT(OnCbnSelchangeComboCommway(const QString &)));
    connect(ui->btnOk, SIGNAL(released()), this, SLOT(OnBnClickedOk()));
    connect(ui->btnClose, SIGNAL(released()), this, SLOT(OnBnClickedClose()));

    ui->comNet->clear();
    ui->edPort->setText(QString::number(connection->port));

    if (connection->FillInterfaces()) {
        // Taking a selected chip back to -1 runs OnCbnSelchangeComboLoadChip, which empties the
        // template list and does not refill it.
        ui->comChip->setCurrentIndex(-1);
        ui->comXml->setCurrentIndex(-1);
    }
    connection->ShowConnectionWidgets(QString());
    connection->SelectRememberedAddress();

    TbxDialogHost *host = TbxDialogHost::Current();
    ui->cbNotShow->setChecked(host && !host->GetSettings().showGuide);
    ui->cbRemember->setChecked(true);
    // Told last, because the fills above collect their notes in the same object.
    connection->settingsNotes.Tell(this);
}

void TbxGuideDlg::FillPlatforms()
{
    TbxTemplateChoice::AddPlatforms(ui->comChip);
    const int chip = ReadSelection(TBX_INI_KEY_CHIP_SEL, connection->settingsNotes);
    if (ui->comChip->count() == 0)
        ui->comChip->setEnabled(false);
    else
        ui->comChip->setCurrentIndex(chip);
}

void TbxGuideDlg::FillTemplates()
{
    if (!TbxTemplateChoice::AddTemplates(ui->comXml, ui->comChip->currentText()))
        return;
    const int temp = ReadSelection(TBX_INI_KEY_TEMP_SEL, connection->settingsNotes);
    if (ui->comXml->count() == 0) {
        ui->comXml->setEnabled(false);
    } else {
        ui->comXml->setEnabled(true);
        // A stored index past the end of this platform's list selects nothing: a stored 5 with 3
        // templates leaves no current entry.
        ui->comXml->setCurrentIndex(temp);
    }
}

void TbxGuideDlg::SaveSettings()
{
    connection->SaveSettings();
    TbxDialogHost *host = TbxDialogHost::Current();
    if (!host)
        return;
    host->GetSettings().showGuide = !ui->cbNotShow->isChecked();
    host->GetSettings().Save();
}

void TbxGuideDlg::SaveSelections()
{
    const bool remember = ui->cbRemember->isChecked();
    // ReadSelection takes -1 as no choice, so with the box unticked the next start begins without
    // chip and template.
    const QString chip = remember ? QString::number(ui->comChip->currentIndex()) : QStringLiteral("-1");
    const QString temp = remember ? QString::number(ui->comXml->currentIndex()) : QStringLiteral("-1");
    INIAgent::WriteIni(TBX_INI_GROUP_GENERAL, TBX_INI_KEY_CHIP_SEL, chip, QString());
    INIAgent::WriteIni(TBX_INI_GROUP_GENERAL, TBX_INI_KEY_TEMP_SEL, temp, QString());
}

void TbxGuideDlg::OnCbnSelchangeComboCommway(const QString &type)
{
    connection->ShowConnectionWidgets(type);
}

void TbxGuideDlg::OnCbnSelchangeComboCommip(int cur)
{
    if (cur == -1)
        return;
    connection->SelectRememberedAddress();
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
    // Both are stored before anything can fail, so the choices survive a refused address or a
    // failed link.
    SaveSettings();
    SaveSelections();

    QString text;
    unsigned number = 0;
    const QString type = ui->comType->currentText();
    if (type == TBX_CONN_KIND_NETWORK) {
        // Address and port must be in the connection object before CheckNetworkTarget, which gets
        // no arguments.
        connection->ipAddress = ui->comNet->currentText();
        connection->port = TbxConnectionSettings::PortFromText(ui->edPort->text());
        const QString &ipAddress = connection->ipAddress;
        if (!connection->CheckNetworkTarget())
            return;
        if (connection->RememberAddress(ipAddress + TBX_NETWORK_ADDRESS_SEPARATOR + QString::number(connection->port)))
            SaveSettings();
        text = ipAddress;
        number = connection->port;
    } else if (type == TBX_CONN_KIND_SERIAL_PORT) {
        connection->WriteRememberFlag();
        text = connection->SerialPortText();
    } else if (type == TBX_CONN_KIND_UVC) {
        text = ui->comUvc->currentText();
    }

    if (!connection->OpenLink(text, number))
        return;

    TbxDialogHost *host = TbxDialogHost::Current();
    const QString templateName = ui->comXml->currentText();
    if (!templateName.isEmpty() && host)
        TbxTemplateChoice::OpenTemplate(*host, ui->comChip->currentText(), templateName);
    // Reached without a chosen template too, as the link is open by now.
    accept();
}
