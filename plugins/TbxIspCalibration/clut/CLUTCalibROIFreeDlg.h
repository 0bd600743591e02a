#pragma once

#include <QDialog>

class CLUTInputViewer;
class QDialogButtonBox;
class QLabel;
class QPushButton;

// The free regions of a colour LUT pair run: up to eight regions drawn on the source image
// and as many on the target image, paired in drawing order. OK stores both lists in the
// manager when they are equally long and not empty. The form is built in code.
class CLUTCalibROIFreeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CLUTCalibROIFreeDlg(QWidget *parent = nullptr);
    ~CLUTCalibROIFreeDlg() override;

public slots:
    void OnBnClickedButtonClutRoiClear();
    void OnOK();

private:
    void BuildForm();

    CLUTInputViewer *m_source = nullptr;
    CLUTInputViewer *m_target = nullptr;
    QLabel *m_inputPath = nullptr;
    QLabel *m_targetPath = nullptr;
};
