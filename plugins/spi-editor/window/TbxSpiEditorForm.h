#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace TbxSpi {

// The SPI editor's form: the device group, the register range group and the register table.
// SetupUi builds the widgets on the window (which owns them) and ends with the connect-by-name step.
class TbxSpiEditorForm
{
public:
    void SetupUi(QMainWindow *window);

    QGroupBox *groupDevice = nullptr;
    QGroupBox *groupRegisters = nullptr;
    QComboBox *cbSpiNum = nullptr;
    QComboBox *cbCSnDev = nullptr;
    QComboBox *cbSpiStand = nullptr;
    QLineEdit *edReadAddr = nullptr;
    QLineEdit *edWriteAddr = nullptr;
    QComboBox *cbDevWidth = nullptr;
    QCheckBox *chkUseSame = nullptr;
    QComboBox *cbRegAddWidth = nullptr;
    QComboBox *cbDataWidth = nullptr;
    QComboBox *cbAddressOrder = nullptr;
    QComboBox *cbDataOrder = nullptr;
    QLineEdit *edStart = nullptr;
    QLineEdit *edLength = nullptr;
    QPushButton *btnShow = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnReadAll = nullptr;
    QPushButton *btnWriteAll = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QTableWidget *tableWidget = nullptr;
    QStatusBar *statusbar = nullptr;
};

} // namespace TbxSpi
