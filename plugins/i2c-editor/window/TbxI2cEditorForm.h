#pragma once

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QStatusBar;
class QWidget;

namespace TbxI2c {

class TbxI2cEditorItemView;

// The I2C editor's form: the device group, the range row and the register grid. SetupUi builds the
// widgets on the window (which owns them) and ends with the connect-by-name step.
class TbxI2cEditorForm
{
public:
    void SetupUi(QMainWindow *window);

    QWidget *centralwidget = nullptr;
    QGroupBox *groupBox = nullptr;
    QLineEdit *edDevId = nullptr;
    QComboBox *cbAddressByte = nullptr;
    QPushButton *btnLoad = nullptr;
    QLineEdit *edDevAddress = nullptr;
    QComboBox *cbDataBytes = nullptr;
    QPushButton *btnSave = nullptr;
    QLineEdit *edStart = nullptr;
    QLineEdit *edLength = nullptr;
    QPushButton *btnShow = nullptr;
    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    TbxI2cEditorItemView *widgetI2CItemView = nullptr;
    QStatusBar *statusbar = nullptr;
};

} // namespace TbxI2c
