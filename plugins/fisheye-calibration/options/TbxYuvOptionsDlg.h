#pragma once

#include "toolkit/TbxYUVData.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace TbxFishEye {

// Asks how a YUV frame file is laid out. Edits a copy of the caller's head; after an accepted
// exec() the caller takes head back (the strides come back as passed).
class TbxYuvOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    TbxYuvOptionsDlg(const QString &path, TbxYUVData::YUVHead head, QWidget *parent = nullptr);

    TbxYUVData::YUVHead head;

public slots:
    void OnClickOK();
    void OnClickCancel();
    void OnChangeQuickResolution(int index);

private:
    QLineEdit *edFilePath = nullptr;
    QLineEdit *edWidth = nullptr;
    QLineEdit *edHeight = nullptr;
    QComboBox *cbQuickReso = nullptr;
    QComboBox *cbBits = nullptr;
    QComboBox *cbPixel = nullptr;
    QComboBox *cbVideo = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace TbxFishEye
