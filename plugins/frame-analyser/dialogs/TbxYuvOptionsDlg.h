#pragma once

#include "toolkit/TbxYUVData.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace TbxFrame {

// "YUV Information Settings": the description of a .yuv file whose name says nothing usable,
// edited in place in the head it is given.
class TbxYuvOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    TbxYuvOptionsDlg(QWidget *parent, const QString &path, TbxYUVData::YUVHead *head);
    ~TbxYuvOptionsDlg() override;

private slots:
    void on_edWidth_editingFinished();
    void on_edHeight_editingFinished();
    void on_cbResolution_currentIndexChanged(int index);
    void on_buttonBox_accepted();

private:
    void SetupUi();
    void ShowSize();

    TbxYUVData::YUVHead *m_head;
    QLineEdit *m_edFilePathShow = nullptr;
    QLineEdit *m_edWidth = nullptr;
    QLineEdit *m_edHeight = nullptr;
    QComboBox *m_cbResolution = nullptr;
    QComboBox *m_cbBitWidth = nullptr;
    QComboBox *m_cbPixelType = nullptr;
    QComboBox *m_cbVideoType = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};

} // namespace TbxFrame
