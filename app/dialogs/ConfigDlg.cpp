#include "dialogs/ConfigDlg.h"

#include "ui_ConfigDlg.h"

#include "shell/TbxTuningTool.h"

ConfigDlg::ConfigDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ConfigDlg)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);

    if (TbxTuningTool *tool = TbxTuningTool::Current()) {
        ui->cbAutoRead->setChecked(tool->settings.autoRead);
        ui->cbPageRead->setChecked(tool->settings.pageRead);
        ui->cbShowGuide->setChecked(tool->settings.showGuide);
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
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (!tool)
        return;
    tool->settings.autoRead = ui->cbAutoRead->isChecked();
    tool->settings.pageRead = ui->cbPageRead->isChecked();
    tool->settings.showGuide = ui->cbShowGuide->isChecked();
    tool->settings.Save();
}
