#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace TbxFrame {

// "RAW Information Settings": the geometry, Bayer order, depth, offset and packing of a headerless
// RAW file, checked by the frame agent and remembered in the settings once accepted.
class CommRawConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CommRawConfigDlg(QWidget *parent = nullptr);
    ~CommRawConfigDlg() override;

    void UpdateControls();

private slots:
    void on_rbPresets_clicked();
    void on_rbManual_clicked();
    void on_btnBox_accepted();

private:
    // The field's whole number; false after an error box naming it.
    bool ReadField(const QLineEdit *edit, const char *name, int &value);
    void SetupUi();
    void LoadSettings();
    void StoreSettings(int width, int height);

    QRadioButton *m_rbPresets = nullptr;
    QComboBox *m_cbPresets = nullptr;
    QRadioButton *m_rbManual = nullptr;
    QLineEdit *m_edWidth = nullptr;
    QLineEdit *m_edHeight = nullptr;
    QComboBox *m_cbBayer = nullptr;
    QComboBox *m_cbBits = nullptr;
    QLineEdit *m_edOffset = nullptr;
    QCheckBox *m_checkBoxCompact = nullptr;
    QDialogButtonBox *m_btnBox = nullptr;
};

} // namespace TbxFrame
