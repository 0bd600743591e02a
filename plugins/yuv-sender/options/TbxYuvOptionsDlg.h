#pragma once

#include "toolkit/TbxYUVData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace TbxYuv {

class TbxYuvFile;

// Asks for the geometry of a YUV file whose name does not give it: width and height (with a
// quick list of common sizes), bit width, pixel type and video type. OK applies them to the file
// and closes only when the file then holds a whole frame.
class TbxYuvOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    TbxYuvOptionsDlg(QWidget *parent, TbxYuvFile *file, const TbxYUVData::YUVHead &startOptions);

    // Accepted with "Apply to all unresolved YUV files" checked.
    bool IsApplyAll() const { return applyAll; }

    // The options as edited; read back by the caller whatever the result.
    TbxYUVData::YUVHead options;

private slots:
    void on_edWidth_editingFinished();
    void on_edHeight_editingFinished();
    void on_cbQuickReso_currentIndexChanged(int index);
    void on_btnKO_clicked();
    void on_btnCancel_clicked();

private:
    void SetupForm();
    void FillControls();
    void Notice(const QString &text);
    // Stores the edit's number within 120..8192 into size and shows it; a text that is no unsigned
    // number shows size again, with a notice naming the field (name) and the sizes.
    void LimitSize(QLineEdit *edit, const QString &name, quint32 &size);

    TbxYuvFile *file;
    bool applyAll = false;
    QLineEdit *edFilePath = nullptr;
    QLineEdit *edWidth = nullptr;
    QLineEdit *edHeight = nullptr;
    QComboBox *cbQuickReso = nullptr;
    QComboBox *cbBits = nullptr;
    QComboBox *cbPixelType = nullptr;
    QComboBox *cbVideoType = nullptr;
    QCheckBox *chkApplyAll = nullptr;
};

} // namespace TbxYuv
