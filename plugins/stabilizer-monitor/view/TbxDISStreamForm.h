#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QWidget;

namespace TbxDIS {

// The widgets of the sensor stream view; they are Qt children of the view.
struct TbxDISStreamForm {
    QScrollArea *scrollArea = nullptr;
    QWidget *widOprea = nullptr;
    QLineEdit *editRefreshTime = nullptr;
    QLineEdit *editViPipe = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnStop = nullptr;
    QComboBox *cbxType = nullptr;
    QLabel *labelTemperature = nullptr;
    QPushButton *btnExport = nullptr;
    QCheckBox *cbxAvg = nullptr;
    QPushButton *btnRefreshAvgData = nullptr;
    QWidget *scatterPlotGyroData = nullptr;
    QWidget *scatterPlotAccData = nullptr;
    QTableWidget *tableGyro = nullptr;
    QLabel *gyroCumNum = nullptr;
    QTableWidget *tableAcc = nullptr;
    QLabel *AccCumNum = nullptr;
    QGroupBox *groupBox = nullptr;
    QTableWidget *tableWidgetIn = nullptr;
    QTableWidget *tableWidgetOut = nullptr;

    // Builds the form on view.
    void Setup(QWidget *view);
};

} // namespace TbxDIS
