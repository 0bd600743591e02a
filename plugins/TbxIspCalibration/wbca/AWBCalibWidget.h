/*
 * Declares the widget behind the white balance page: its slots take the user's clicks and edits
 * and the ends of the calculations, while the public refresh methods let an owner bring single
 * parts of the page up to date. The flags hold the page's state, and the control pointers start as
 * null, so a method that uses a control needs the form to exist first.
 */
#pragma once

#include <QFont>
#include <QWidget>

// Forward declarations are enough here because the header uses these types only through pointers
// and references; a source that calls into them must include their headers.
class AWBCalibChart;
class AWBCalibUnit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

// The white balance page ("AWB" tab): the units of the manager as a table, colour-checker
// RAWs taken from the RAW list, the white zone selector, key illuminants, weights and
// temperatures, the curve and CbCr calculations with their two charts, "Semi-Auto" gains,
// decimal or hexadecimal numbers, the data file and both board writes.
class AWBCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AWBCalibWidget(QWidget *parent = nullptr);
    ~AWBCalibWidget() override;

    void EnableControls(bool enable, bool importOnly);
    void RefreshControlState(bool enable);
    void RefreshGains();
    void RefreshCurveParams();
    void RefreshCrCbInputs();
    void RebuildTable();
    void RefreshWhitePixelChart();
    void RefreshPlanckianChart();
    void RemoveUnitAt(int index);
    void PrepareCrCbInputs();

public slots:
    void OnQueryRemoveUnit(int idx);
    void OnItemClicked(QTableWidgetItem *item);
    void OnItemEdit(QTableWidgetItem *item);
    void OnClickImportRaw();
    void OnChangeMode(int mode);
    void OnClickShowDecHex();
    void OnClickCalib();
    void OnLostFocusRGain();
    void OnLostFocusBGain();
    void OnLostFocusIso100Gain();
    void OnLostFocusSlope();
    void OnClickApply();
    void OnCalibCrCbFinished(bool state);
    void OnCalibFinished(bool state);
    void OnRefreshWhiteZone();
    void OnCommunicationFinish();
    void OnRefreshAllDisplay();
    void OnClickedButtonAwbcalibImportData();
    void OnClickedButtonAwbcalibExportData();
    void OnClickedButtonAwbcalibCrcb();
    void OnClickedButtonAwbcalibCrcbApply();

private:
    void BuildForm();
    void InitCharts();
    void InitTable();
    void ConnectSignals();
    void InsertUnitRow(int row, AWBCalibUnit &unit);
    QString Number(qint64 value) const;
    // The gain is changed in place through the reference, and its type holds no more than 65535.
    void LostFocusGain(QLineEdit *edit, const QString &name, quint16 &gain);
    // The caller passes the range and the error text, so one routine serves inputs with different
    // limits; value refers to the caller's own variable.
    void LostFocusCrCbInput(QLineEdit *edit, const QString &name, double &value, double low, double high,
                            const QString &errorText);
    void OpenWhiteZones(AWBCalibUnit &unit);
    void Apply(bool curve);
    bool CheckUnitCount();

    // The only flag that starts as true.
    bool m_calibrationAllowed = true;
    bool m_curveCalibrated = false;
    bool m_crcbCalibrated = false;
    bool m_running = false;
    QFont m_fonts[5];

    AWBCalibChart *m_chartWpd = nullptr;
    AWBCalibChart *m_chartCt = nullptr;
    QPushButton *m_getRaw = nullptr;
    QPushButton *m_importData = nullptr;
    QPushButton *m_exportData = nullptr;
    QLineEdit *m_rGain = nullptr;
    QLineEdit *m_bGain = nullptr;
    // The empty initialiser sets all six pointers to null, one edit for each of the six curve
    // parameters.
    QLineEdit *m_curve[6] = {};
    QRadioButton *m_dec = nullptr;
    QRadioButton *m_hex = nullptr;
    QComboBox *m_mode = nullptr;
    QPushButton *m_calibCurve = nullptr;
    QPushButton *m_applyCurve = nullptr;
    QLineEdit *m_iso100Gain = nullptr;
    QLineEdit *m_slope = nullptr;
    QPushButton *m_calibCrCb = nullptr;
    QPushButton *m_applyCrCb = nullptr;
    QTableWidget *m_table = nullptr;
};
