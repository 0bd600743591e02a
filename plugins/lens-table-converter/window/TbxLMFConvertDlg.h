#pragma once

#include <QVector>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextEdit;

namespace TbxLmf {

// The lens table converter window: the angle and mapping lists, the field of view and the table
// type; the converted table as text, its export and its write to the board.
class TbxLMFConvertDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxLMFConvertDlg(QWidget *parent = nullptr);
    ~TbxLMFConvertDlg() override;

    // Sets the manager up and fills the controls; false (after a warning) when it cannot.
    bool Init();

    QTextEdit *edAngle = nullptr;
    QTextEdit *edDist = nullptr;
    QTextEdit *edResult = nullptr;
    QLineEdit *edFov = nullptr;
    QSlider *sldFov = nullptr;
    QComboBox *cbTableType = nullptr;
    QComboBox *cbPos = nullptr;
    QPushButton *btnAngleImport = nullptr;
    QPushButton *btnDistImport = nullptr;
    QPushButton *btnConvert = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnApply = nullptr;

public slots:
    void OnClickAngleImport();
    void OnClickDistortionImport();
    void OnKillFocusFov();
    void OnHScroll(int value);
    void OnClickConvert();
    void OnClickExport();
    void OnClickApply();
    void OnConvertFinish(bool bConverted);
    void OnCommunicationEnd(bool ret);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetupUi();
    void SetControlsEnabled(bool enabled);
    void ShowFov();
    void ImportTable(bool angles);
    void Warn(const QString &text);

    bool m_converted = false;
    bool m_applyAllowed = true;
};

// The table as the result field shows it: 16 lines of 8 values, each right-aligned in 5 characters.
QString FormatTable(const QVector<quint16> &table);

} // namespace TbxLmf
