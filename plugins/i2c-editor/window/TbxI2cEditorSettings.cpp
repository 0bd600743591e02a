// The I2C device settings file: Load and Save of the editor window.
#include "window/TbxI2cEditorDlg.h"

#include "TbxFormParts.h"
#include "TbxHexText.h"
#include "grid/TbxI2cEditorItemView.h"
#include "window/TbxI2cEditorForm.h"

#include "util/INIAgent.h"
#include "util/QFileDialogEx.h"
#include "util/TbxFiniteNumber.h"

#include <QComboBox>
#include <QLineEdit>

#include <climits>
#include <vector>

namespace TbxI2c {

namespace {

// Load and Save share this group name, so a saved file can be read back.
const char GROUP[] = "I2C Device Info";
const char FILTER[] = "I2C Device Info (*.ini)|*.ini||";

} // namespace

// Reads and checks both widths before it touches a widget, so a file with a bad width leaves the
// form, the members and the grid as they were.
void TbxI2cEditorDlg::on_btnLoad_clicked()
{
    QString file;
    if (QFileDialogEx::CallOpen(QStringLiteral(".ini"), QLatin1String(FILTER), file, QFileDialog::ExistingFile) != 1
        || file.isEmpty())
        return;
    // Binds the group and the file, so each read below needs only its key and a default text.
    const auto read = [&file](const char *key, const char *def) {
        return INIAgent::ReadIni(QLatin1String(GROUP), QLatin1String(key), QLatin1String(def), 10, file);
    };
    // The widths are whole numbers; one that is not 1, 2 or 4 takes the first entry.
    int addressBytes = 0, dataBytes = 0;
    QString error;
    // The limits are the whole int range, so they do not turn away a width such as 3; index below
    // maps it to entry 0. A failure leaves its reason in error for the message.
    const auto readWidth = [&](const char *key, int &bytes) {
        return TbxFiniteNumber::ReadIntIn(read(key, "1"), INT_MIN, INT_MAX,
                                          TbxFiniteNumber::Field(QLatin1String(key), file), bytes, error);
    };
    if (!readWidth("AddrBytes", addressBytes) || !readWidth("DataBytes", dataBytes)) {
        ShowError(QStringLiteral("Failed to load the device information: %1").arg(error));
        return;
    }
    TbxI2cEditorForm &ui = *m_ui;
    ui.edDevId->setText(read("I2CNumber", "0"));
    ui.edDevAddress->setText(read("DevAddr", "0"));
    // Taken back from the edits, so the members hold the text the edits really kept, which
    // QLineEdit may have cut to its maximum length.
    m_devId = ui.edDevId->text();
    m_devAddress = ui.edDevAddress->text();
    // The position in m_byteCounts is also the combo box entry. With counts 1, 2 and 4, a width of
    // 4 gives entry 2 and a width of 3 gives entry 0.
    const auto index = [this](int bytes) {
        for (int i = 0; i < 3; ++i) {
            if (m_byteCounts[i] == bytes)
                return i;
        }
        return 0;
    };
    const int addressIndex = index(addressBytes);
    const int dataIndex = index(dataBytes);
    ui.cbAddressByte->setCurrentIndex(addressIndex);
    ui.cbDataBytes->setCurrentIndex(dataIndex);
    ClearGrid();
    m_grid->SetAddressBytes(m_byteCounts[addressIndex]);
    m_grid->SetDataBytes(m_byteCounts[dataIndex]);
    EnableTransfer(false);
}

void TbxI2cEditorDlg::on_btnSave_clicked()
{
    // Checked before the file name is asked for, so bad fields open no file dialog.
    if (!CheckDeviceFields())
        return;
    const QString file =
        TbxBusEdit::AskSettingsSaveName(QStringLiteral("I2c ini File"), QStringLiteral("I2C_Edit.ini"), QLatin1String(FILTER));
    if (file.isEmpty())
        return;
    m_devId = m_ui->edDevId->text();
    m_devAddress = m_ui->edDevAddress->text();
    // Keys and values pair up by position, so both lists must keep the same order and length. The
    // names are those that Load reads.
    const std::vector<QString> keys{QStringLiteral("I2CNumber"), QStringLiteral("DevAddr"), QStringLiteral("AddrBytes"),
                                    QStringLiteral("DataBytes")};
    const std::vector<QString> values{m_devId, m_devAddress, QString::number(AddressBytes()),
                                      QString::number(DataBytes())};
    if (!INIAgent::WriteGroup(QLatin1String(GROUP), keys, values, file))
        ShowError(QStringLiteral("Failed to save the device information to %1.").arg(file));
}

} // namespace TbxI2c
