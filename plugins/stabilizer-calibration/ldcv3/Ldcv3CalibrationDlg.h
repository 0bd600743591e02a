#pragma once

#include "common/DisBoardWrite.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;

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
    // Shows and stores the edit's whole number within minimum..maximum; a text that is none shows
    // the kept size again, with the error box naming the field.
    void TakeSize(QLineEdit *edit, const QString &name, qint32 minimum, qint32 maximum,
                  const std::function<qint32()> &kept, const std::function<void(qint32)> &store);

    qint32 m_minWidth = 0;
    qint32 m_maxWidth = 0;
    qint32 m_minHeight = 0;
    qint32 m_maxHeight = 0;
    std::unique_ptr<Ui::Ldcv3CalibrationDlg> m_ui;
    DisBoardWrite m_write;
    // The page raised the busy count for a run whose end it has not yet taken.
    bool m_counted = false;
};
