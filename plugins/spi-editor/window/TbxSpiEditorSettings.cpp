// The SPI device settings file: Save and Load of the editor window.
#include "window/TbxSpiEditorDlg.h"

#include "TbxFormParts.h"
#include "TbxHexText.h"
#include "window/TbxSpiEditorForm.h"

#include "util/INIAgent.h"
#include "util/QFileDialogEx.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <climits>
#include <vector>

namespace TbxSpi {

namespace {

// Save and Load share this section name; if they differed, Load would find none of the saved keys.
const char GROUP[] = "SPIEdit";
// Pairs of description and pattern separated by bars, used for both the save and the open dialog.
const char FILTER[] = "SPI Device Info (*.ini)|*.ini||";

// Selects entry index of box, the first entry when the box has no such entry.
void SelectEntry(QComboBox *box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0); }

} // namespace

// Returns the raw text of one key, with def passed on as the default; checking that the text is a
// number is left to the callers.
QString TbxSpiEditorDlg::ReadSetting(const QString &key, const QString &def, const QString &file) const
{
    return INIAgent::ReadIni(QLatin1String(GROUP), key, def, 1, file);
}

void TbxSpiEditorDlg::on_btnSave_clicked()
{
    // The fields are checked before a file name is asked for, so refused input never gets as far
    // as the dialog.
    if (!CheckFields())
        return;
    const QString file =
        TbxBusEdit::AskSettingsSaveName(QStringLiteral("SPI ini File"), QStringLiteral("SPI_Edit.ini"), QLatin1String(FILTER));
    if (file.isEmpty())
        return;
    const TbxSpiEditorForm &ui = *m_ui;
    // Keys and values are paired by position, eleven of each. A new setting needs its key and its
    // value at the same place in both lists, and a matching read in on_btnLoad_clicked.
    const std::vector<QString> keys{
        QStringLiteral("SpiNumber"), QStringLiteral("CSN"),         QStringLiteral("DataStd"),
        QStringLiteral("DevAddr"),   QStringLiteral("DevAddrW"),    QStringLiteral("DevWidth"),
        QStringLiteral("SameDevAddr"), QStringLiteral("RegWidth"), QStringLiteral("DataWidth"),
        QStringLiteral("RegOrder"),  QStringLiteral("DataOrder")};
    // Boxes are saved as their index, and a box without entries gives -1, which Load turns into
    // the first entry. The addresses are the hexadecimal text of the edits, and the added "0x"
    // makes Load read them in the same base: "1A" is saved as "0x1A" and comes back as 26.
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
    // A cancelled dialog or an empty path ends the load without a message.
    if (QFileDialogEx::CallOpen(QStringLiteral(".ini"), QLatin1String(FILTER), file, QFileDialog::ExistingFile) != 1
        || file.isEmpty())
        return;
    // Every number is read before the controls change; one that is no number ends the load.
    QString error;
    // Binding file and error here lets the reads below be chained in one condition, with the
    // failing one leaving its text in error.
    const auto number = [&](const char *key, const char *def, int &value) {
        return ReadNumberSetting(key, def, file, value, error);
    };
    // An address is hexadecimal with a leading "0x", else decimal.
    const auto address = [&](const char *key, quint32 &value) {
        // The default "1" has no prefix and is read as decimal 1. "0x1F" gives 31, while "10"
        // gives ten and is later shown as "a". The prefix may also be written "0X". The upper
        // limit of UINT32_MAX keeps the cast below free of loss.
        const QString text = ReadSetting(QLatin1String(key), QStringLiteral("1"), file);
        const bool hexadecimal = text.toLower().startsWith(QLatin1String("0x"));
        qint64 read = 0;
        if (!TbxFiniteNumber::ReadWholeIn(text, 0, UINT32_MAX, TbxFiniteNumber::Field(QLatin1String(key), file), read,
                                          error, hexadecimal ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL))
            return false;
        value = quint32(read);
        return true;
    };
    int bus = 0, csn = 0, same = 0, standard = 0;
    quint32 readAddress = 0, writeAddress = 0;
    int boxIndexes[WIDTH_SETTINGS] = {};
    // The chain stops at the first failing read, so error describes that one. DevAddrW is read
    // only when SameDevAddr is not above 0; with a shared address, a bad DevAddrW does not stop
    // the load.
    if (!number("SpiNumber", "0", bus) || !number("CSN", "0", csn) || !number("SameDevAddr", "1", same)
        || !address("DevAddr", readAddress) || !(same > 0 || address("DevAddrW", writeAddress))
        || !LoadWidthSettings(file, boxIndexes, error) || !number("DataStd", "0", standard)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to load the device information: %1").arg(error),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    TbxSpiEditorForm &ui = *m_ui;
    SelectEntry(ui.cbSpiNum, bus);
    // The CSN list depends on the SPI number, so it is filled before csn is selected. It takes the
    // box's index rather than bus, because SelectEntry may have fallen back: a stored 5 selects
    // entry 0 of the two, and the list must belong to that one.
    UpdateCsnList(ui.cbSpiNum->currentIndex());
    SelectEntry(ui.cbCSnDev, csn);
    ui.chkUseSame->setChecked(same > 0);
    m_readAddress = readAddress;
    ui.edReadAddr->setText(QString::number(m_readAddress, 16));
    // With a shared address the write address follows the read address, whatever DevAddrW holds.
    // Both edits show hexadecimal without a prefix, as their captions already end in "0x".
    m_writeAddress = same > 0 ? m_readAddress : writeAddress;
    ui.edWriteAddr->setText(QString::number(m_writeAddress, 16));
    // The order must match the keys in LoadWidthSettings, since boxes[i] takes the index read for
    // keys[i].
    QComboBox *const boxes[WIDTH_SETTINGS] = {ui.cbDevWidth, ui.cbRegAddWidth, ui.cbDataWidth, ui.cbAddressOrder,
                                              ui.cbDataOrder};
    for (int i = 0; i < WIDTH_SETTINGS; ++i)
        SelectEntry(boxes[i], boxIndexes[i]);
    SelectEntry(ui.cbSpiStand, standard);
    // Reached only after a complete load; the early returns above leave the controls as they were.
    EnableControls(true);
}

// The whole int range is accepted, so only text that is no number or does not fit an int fails
// here. An index outside its box is settled later by SelectEntry: 7 in a box of two entries
// selects the first.
bool TbxSpiEditorDlg::ReadNumberSetting(const char *key, const char *def, const QString &file, int &value,
                                        QString &error) const
{
    return TbxFiniteNumber::ReadIntIn(ReadSetting(QLatin1String(key), QLatin1String(def), file), INT_MIN, INT_MAX,
                                      TbxFiniteNumber::Field(QLatin1String(key), file), value, error);
}

// Stops at the first bad value and may leave indexes partly filled, so the caller must not use
// them after false. A key that is not in the file defaults to "0", the first entry.
bool TbxSpiEditorDlg::LoadWidthSettings(const QString &file, int (&indexes)[WIDTH_SETTINGS], QString &error) const
{
    const char *const keys[WIDTH_SETTINGS] = {"DevWidth", "RegWidth", "DataWidth", "RegOrder", "DataOrder"};
    for (int i = 0; i < WIDTH_SETTINGS; ++i) {
        if (!ReadNumberSetting(keys[i], "0", file, indexes[i], error))
            return false;
    }
    return true;
}

} // namespace TbxSpi
