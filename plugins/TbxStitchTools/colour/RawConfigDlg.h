#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QRadioButton;

// Asks for the format of a RAW file whose name carries none: a preset or typed size, the bit
// depth and the Bayer pattern. OK accepts only sizes within the limits and even.
class RawConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit RawConfigDlg(QWidget *parent = nullptr);
    ~RawConfigDlg() override;

    // The chosen values; each -1 until the dialog was accepted.
    void GetConfig(int32_t &width, int32_t &height, int32_t &depth, int32_t &bayerIndex) const;

private slots:
    void on_rbPreset_clicked();
    void on_rbManual_clicked();
    void on_buttonBox_accepted();

private:
    void SetupForm();
    void UpdateInputs();

    int32_t m_width = -1;
    int32_t m_height = -1;
    int32_t m_depth = -1;
    int32_t m_bayerIndex = -1;
    int32_t m_maxWidth = 8192;
    int32_t m_maxHeight = 8192;
    int32_t m_minWidth = 120;
    int32_t m_minHeight = 120;

    QRadioButton *m_rbPreset = nullptr;
    QRadioButton *m_rbManual = nullptr;
    QComboBox *m_cbPresets = nullptr;
    QLineEdit *m_edWidth = nullptr;
    QLineEdit *m_edHeight = nullptr;
    QComboBox *m_cbDepth = nullptr;
    QComboBox *m_cbBayer = nullptr;
};
