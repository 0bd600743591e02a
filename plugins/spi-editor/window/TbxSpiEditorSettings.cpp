// The SPI device settings file: Save and Load of the editor window.
#include "window/TbxSpiEditorDlg.h"

#include "TbxFormParts.h"
#include "TbxHexText.h"
#include "window/TbxSpiEditorForm.h"

#include "util/INIAgent.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <vector>

namespace TbxSpi {

namespace {

const char GROUP[] = "SPIEdit";
const char FILTER[] = "SPI Device Info (*.ini)|*.ini||";

// Selects entry index of box, the first entry when the box has no such entry.
void SelectEntry(QComboBox *box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0); }

} // namespace

QString TbxSpiEditorDlg::ReadSetting(const QString &key, const QString &def, const QString &file) const
{
    return INIAgent::ReadIni(QLatin1String(GROUP), key, def, 1, file);
}

void TbxSpiEditorDlg::on_btnSave_clicked()
{
    if (!CheckFields())
        return;
    const QString file =
        TbxBusEdit::AskSettingsSaveName(QStringLiteral("SPI ini File"), QStringLiteral("SPI_Edit.ini"), QLatin1String(FILTER));
    if (file.isEmpty())
        return;
    const TbxSpiEditorForm &ui = *m_ui;
    const std::vector<QString> keys{
        QStringLiteral("SpiNumber"), QStringLiteral("CSN"),         QStringLiteral("DataStd"),
        QStringLiteral("DevAddr"),   QStringLiteral("DevAddrW"),    QStringLiteral("DevWidth"),
        QStringLiteral("SameDevAddr"), QStringLiteral("RegWidth"), QStringLiteral("DataWidth"),
        QStringLiteral("RegOrder"),  QStringLiteral("DataOrder")};
    const std::vector<QString> values{QString::number(ui.cbSpiNum->currentIndex()),
                                      QString::number(ui.cbCSnDev->currentIndex()),
                                      QString::number(ui.cbSpiStand->currentIndex()),
                                      QStringLiteral("0x") + ui.edReadAddr->text(),
                                      QStringLiteral("0x") + ui.edWriteAddr->text(),
                                      QString::number(ui.cbDevWidth->currentIndex()),
                                      ui.chkUseSame->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                                      QString::number(ui.cbRegAddWidth->currentIndex()),
                                      QString::number(ui.cbDataWidth->currentIndex()),
                                      QString::number(ui.cbAddressOrder->currentIndex()),
                                      QString::number(ui.cbDataOrder->currentIndex())};
    if (!INIAgent::WriteGroup(QLatin1String(GROUP), keys, values, file)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to save the device information to %1.").arg(file),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    TbxMessageBox::Information(QStringLiteral("NOTICE"), QStringLiteral("Successfully save the device information."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxSpiEditorDlg::on_btnLoad_clicked()
{
    QString file;
    if (QFileDialogEx::CallOpen(QStringLiteral(".ini"), QLatin1String(FILTER), file, QFileDialog::ExistingFile) != 1
        || file.isEmpty())
        return;
    TbxSpiEditorForm &ui = *m_ui;
    const auto number = [&](const char *key, const char *def) {
        return TbxBusEdit::DecimalValue(ReadSetting(QLatin1String(key), QLatin1String(def), file));
    };
    const auto address = [&](const char *key) {
        return TbxBusEdit::PrefixedValue(ReadSetting(QLatin1String(key), QStringLiteral("1"), file));
    };
    SelectEntry(ui.cbSpiNum, number("SpiNumber", "0"));
    UpdateCsnList(ui.cbSpiNum->currentIndex());
    SelectEntry(ui.cbCSnDev, number("CSN", "0"));
    const bool same = number("SameDevAddr", "1") > 0;
    ui.chkUseSame->setChecked(same);
    m_readAddress = address("DevAddr");
    ui.edReadAddr->setText(QString::number(m_readAddress, 16));
    m_writeAddress = same ? m_readAddress : address("DevAddrW");
    ui.edWriteAddr->setText(QString::number(m_writeAddress, 16));
    LoadWidthSettings(file);
    SelectEntry(ui.cbSpiStand, number("DataStd", "0"));
    EnableControls(true);
}

void TbxSpiEditorDlg::LoadWidthSettings(const QString &file)
{
    TbxSpiEditorForm &ui = *m_ui;
    const std::pair<const char *, QComboBox *> boxes[] = {{"DevWidth", ui.cbDevWidth},
                                                          {"RegWidth", ui.cbRegAddWidth},
                                                          {"DataWidth", ui.cbDataWidth},
                                                          {"RegOrder", ui.cbAddressOrder},
                                                          {"DataOrder", ui.cbDataOrder}};
    for (const auto &entry : boxes)
        SelectEntry(entry.second, TbxBusEdit::DecimalValue(ReadSetting(QLatin1String(entry.first), QStringLiteral("0"), file)));
}

} // namespace TbxSpi
