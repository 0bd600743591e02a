#pragma once

#include "dialogs/TbxRawOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace RawTools {

class TbxRawFileInst;

// Asks for the geometry and format of a RAW file without information: width and height (with a
// quick list), stream mode, bit depth and Bayer order, checked against the file's size on OK.
class TbxRawOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxRawOptionsDlg(QWidget *parent = nullptr);

    // Borrows both until the dialog ends; fills the controls from the remembered options.
    void SetRawInfo(TbxRawFileInst &record, TbxRawOptions &remembered);
    bool IsApplyAll() const { return applyToAll; }

public slots:
    void OnCancel();

private slots:
    void OnKillFocusWidth();
    void OnKillFocusHeight();
    void OnChangeQuickResolution(int nSel);
    void OnOK();

private:
    void BuildForm();
    // The edit's number, limited, into value; false with a warning when it is no number (value kept).
    bool TakeOver(QLineEdit *edit, const QString &name, quint32 &value);
    bool TakeOverWidth();
    bool TakeOverHeight();

    TbxRawFileInst *record = nullptr;
    TbxRawOptions *remembered = nullptr;
    quint32 width = 1920;
    quint32 height = 1080;
    bool applyToAll = false;

    QLineEdit *deFilePath = nullptr;
    QLineEdit *edWidth = nullptr;
    QLineEdit *edHeight = nullptr;
    QComboBox *comSize = nullptr;
    QComboBox *comMode = nullptr;
    QComboBox *comDepth = nullptr;
    QComboBox *comFormat = nullptr;
    QCheckBox *cbToAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace RawTools
