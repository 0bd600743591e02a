/*
 * Offers the platforms and their templates and opens the chosen template through the host. A
 * change in either list is stored at once, not on OK, under the same two settings keys the
 * start-up guide uses. The slots are connected only after the stored selections are restored, so
 * restoring writes nothing back. A change of platform rebuilds the template list.
 */
#include "dialogs/TbxNewTableDlg.h"

#include "ui_TbxNewTableDlg.h"

#include "dialogs/TbxTemplateChoice.h"

#include "shared/TbxSettingsKeys.h"
#include "dialogs/TbxDialogHost.h"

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

void WriteSelection(const QString &key, int index)
{
    INIAgent::WriteIni(TBX_INI_GROUP_GENERAL, key, QString::number(index), QString());
}

} // namespace

TbxNewTableDlg::TbxNewTableDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TbxNewTableDlg)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setPalette(QPalette(QColor(229, 234, 242)));
    InitDialog();
    TbxFormFit::WidenToTexts(*this);
    // The labels before the lists grow with their fonts.
    TbxFormFit::MoveRightOfTexts({ui->label, ui->label_2}, {ui->comChip, ui->comXml}, 8);
}

TbxNewTableDlg::~TbxNewTableDlg()
{
    delete ui;
}

void TbxNewTableDlg::InitDialog()
{
    setWindowTitle(QStringLiteral("Create a new Tbx Table"));
    FillPlatforms();
    TbxSettingsNumbers notes;
    const int chip = ReadSelection(TBX_INI_KEY_CHIP_SEL, notes);
    // -1 passes this test and clears the selection; an index past the end, such as 5 with 3
    // platforms, leaves the list as FillPlatforms left it.
    if (chip < ui->comChip->count())
        ui->comChip->setCurrentIndex(chip);
    FillTemplates();
    // Applied after FillTemplates, because a stored index that fits replaces the preselection made
    // there.
    const int temp = ReadSelection(TBX_INI_KEY_TEMP_SEL, notes);
    if (temp < ui->comXml->count())
        ui->comXml->setCurrentIndex(temp);
    notes.Tell(this);

    connect(ui->btnOk, SIGNAL(released()), this, SLOT(OnBnClickedOK()));
    connect(ui->btnCancel, SIGNAL(released()), this, SLOT(OnBnClickedCancel()));
    connect(ui->comXml, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelchangeComboNewtableTemplate(int)));
    connect(ui->comChip, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboSelectAChip(int)));
}

void TbxNewTableDlg::FillPlatforms()
{
    if (TbxTemplateChoice::AddPlatforms(ui->comChip) == 0)
        ui->comChip->setEnabled(false);
}

void TbxNewTableDlg::FillTemplates()
{
    if (!TbxTemplateChoice::AddTemplates(ui->comXml, ui->comChip->currentText()))
        return;
    if (ui->comXml->count() > 0) {
        // A template list exists only while there is a host with a main window.
        const QString deviceName = TbxDialogHost::Current()->GetDeviceName();
        const int preselected = ui->comXml->findText(deviceName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Without a template named exactly like the device, the first one is taken.
        ui->comXml->setCurrentIndex(preselected >= 0 ? preselected : 0);
    }
    ui->comXml->setEnabled(ui->comXml->count() > 0);
}

void TbxNewTableDlg::OnCbnSelchangeComboSelectAChip(int)
{
    WriteSelection(TBX_INI_KEY_CHIP_SEL, ui->comChip->currentIndex());
    // Clearing a list that has a selection runs OnSelchangeComboNewtableTemplate, which stores -1,
    // so an index from the old platform's list is not kept for the new one.
    ui->comXml->clear();
    FillTemplates();
}

void TbxNewTableDlg::OnSelchangeComboNewtableTemplate(int)
{
    WriteSelection(TBX_INI_KEY_TEMP_SEL, ui->comXml->currentIndex());
}

void TbxNewTableDlg::OnBnClickedOK()
{
    const QString platform = ui->comChip->currentText();
    const QString templateName = ui->comXml->currentText();
    TbxDialogHost *host = TbxDialogHost::Current();
    if (!templateName.isEmpty() && host)
        TbxTemplateChoice::OpenTemplate(*host, platform, templateName);
    accept();
}

void TbxNewTableDlg::OnBnClickedCancel()
{
    // Selections changed before Cancel are already stored and stay so.
    reject();
}
