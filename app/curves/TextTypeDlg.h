#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// Asks how the numbers of a text export are written: Float, DEC or HEX, or, in 3DNR-X mode,
// the 3DNR-X debug or structure type. The caller sets the options, runs InitDialog and then
// the dialog, and reads saveType when it was accepted.
class TextTypeDlg : public QDialog
{
    Q_OBJECT

public:
    enum SaveType { SAVE_NONE = -1, SAVE_FLOAT = 0, SAVE_DEC = 1, SAVE_HEX = 2 };

    explicit TextTypeDlg(QWidget *parent = nullptr);
    ~TextTypeDlg() override;

    // Prepares the choices from the options and connects the buttons; once, before running.
    void InitDialog();
    // Runs the dialog modally through the dialog seam; true when it was accepted.
    bool Run();
    // Runs the default dialog (Float offered and checked): the chosen type within 0..2, or
    // SAVE_NONE when it was not accepted.
    static int AskSaveType();

    // -1 until OK; then 0 Float, 1 DEC (or the debug type), 2 HEX (or the structure type).
    int saveType = SAVE_NONE;
    bool floatEnabled = true;
    bool is3DNRXMode = false;

public slots:
    void OnBlinckOk();
    void OnBlinckCancel();

private:
    Q_DISABLE_COPY(TextTypeDlg)

    QLabel *m_label = nullptr;
    QRadioButton *m_float = nullptr;
    QRadioButton *m_decOrDebug = nullptr;
    QRadioButton *m_hexOrStruct = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
