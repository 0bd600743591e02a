#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TbxCalibRawOptionsDlg;
}

// Edits the RAW manager's RAW options: frame size, bit depth, Bayer arrangement and the
// RGB-IR pattern. Accepted once the options are stored (set flag true); cancelling leaves
// them as they were.
class TbxCalibRawOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxCalibRawOptionsDlg(QWidget *parent = nullptr);
    ~TbxCalibRawOptionsDlg() override;

public slots:
    void OnOK();
    void OnCancel();
    void OnWidhtFinished();
    void OnHeightFinished();
    void OnChangeIRPatternSel(int index);

private:
    std::unique_ptr<Ui::TbxCalibRawOptionsDlg> m_ui;
};
