#pragma once

#include "common/DisBoardWrite.h"

#include <QWidget>

#include <memory>

namespace Ui {
class Ldcv3CalibrationDlg;
}

// The LDC v3 page: a lens table, the sensor's pixel size and the image size, the conversion
// and its main results, the data text and the board write. The data and the work belong to
// Ldcv3CalibManager.
class Ldcv3CalibrationDlg : public QWidget
{
    Q_OBJECT

public:
    explicit Ldcv3CalibrationDlg(QWidget *parent = nullptr);
    ~Ldcv3CalibrationDlg() override;

public slots:
    void OnClickedButtonBrowser();
    void OnEnKillfocusEditDisPixelSize();
    void OnEnKillfocusEditDisImageWidth();
    void OnEnKillfocusEditDisImageHeight();
    void OnBnClickedButtonDisLdcv3Calib();
    void OnCalibrateFinish(int result, const QString &message);
    void OnBnClickedButtonDisLdcv3Export();
    void OnBnClickedButtonDisLdcv3Apply();
    void OnCommunicationFinish();

private:
    void InitSizeLimits();
    void ConnectControls();
    void InitControls();
    // Export and Apply follow enable only while the manager holds a successful conversion.
    void EnableControls(bool enable);
    void ShowResults(bool show);

    qint32 m_minWidth = 0;
    qint32 m_maxWidth = 0;
    qint32 m_minHeight = 0;
    qint32 m_maxHeight = 0;
    std::unique_ptr<Ui::Ldcv3CalibrationDlg> m_ui;
    DisBoardWrite m_write;
    // The page raised the busy count for a run whose end it has not yet taken.
    bool m_counted = false;
};
