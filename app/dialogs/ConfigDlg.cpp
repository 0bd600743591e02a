/*
 * Shows three shell settings as check boxes and stores them when OK is pressed. The constructor
 * copies the current host's settings into the boxes, and OnClickedOK copies them back and saves;
 * closing the dialog another way leaves the settings as they were.
 */
#include "dialogs/ConfigDlg.h"

#include "ui_ConfigDlg.h"

#include "dialogs/TbxDialogHost.h"
#include "dialogs/TbxShellSettings.h"
#include "util/TbxFormFit.h"

ConfigDlg::ConfigDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ConfigDlg)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    TbxFormFit::WidenToTexts(*this);

    // Without a host the boxes keep the state given by the form, and OK then stores nothing.
    if (TbxDialogHost *host = TbxDialogHost::Current()) {
        const TbxShellSettings &settings = host->GetSettings();
        ui->cbAutoRead->setChecked(settings.autoRead);
        ui->cbPageRead->setChecked(settings.pageRead);
        ui->cbShowGuide->setChecked(settings.showGuide);
    }

    setWindowTitle(QStringLiteral("Tunebench Configuration"));
    ui->cbAutoRead->setText(QStringLiteral("Automatically read data when creating a new Tbx table"));
    ui->labelAutoRead2->setText(QStringLiteral("   (New Tbx Table required, and it effect when connected to the board)"));

    connect(ui->buttonBox, SIGNAL(accepted()), this, SLOT(OnClickedOK()));
}

ConfigDlg::~ConfigDlg()
{
    delete ui;
}

void ConfigDlg::OnClickedOK()
{
    TbxDialogHost *host = TbxDialogHost::Current();
    if (!host)
        return;
    // A reference to the host's own settings, so the new values apply at once and Save writes them
    // out.
    TbxShellSettings &settings = host->GetSettings();
    settings.autoRead = ui->cbAutoRead->isChecked();
    settings.pageRead = ui->cbPageRead->isChecked();
    settings.showGuide = ui->cbShowGuide->isChecked();
    settings.Save();
}
