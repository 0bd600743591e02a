#pragma once

#include "common/DisBoardWrite.h"

#include <QWidget>

#include <functional>

#include <memory>

class QLineEdit;

namespace Ui {
class ProductCalibrationDlg;
}

// The product calibration page: one photograph of a unit, the start intrinsics (as a rule the
// design result handed over by Move), the run and its result, the conversion, the data text
// and the board write. The data and the work belong to ProductCalibManager.
class ProductCalibrationDlg : public QWidget
{
    Q_OBJECT

public:
    explicit ProductCalibrationDlg(QWidget *parent = nullptr);
    ~ProductCalibrationDlg() override;

    // Takes the design result as start intrinsics (during a run: once it has ended).
    bool TakeDesignResults();

public slots:
    void OnBnClickedButtonLoadImage();
    void OnBnClickedButtonConvertData();
    void OnBnClickedButtonCalibrate();
    void OnBnClickedButtonApplyToBoard();
    void OnBnClickedButtonExportData();
    void OnEnKillfocusEditCbDimWidth();
    void OnEnKillfocusEditCbDimHeight();
    void OnKillfocusEditDistRatio();
    void OnEnKillfocusEditDistCoeff0();
    void OnEnKillfocusEditDistCoeff1();
    void OnEnKillfocusEditDistCoeff2();
    void OnEnKillfocusEditFocalLengthX();
    void OnEnKillfocusEditFocalLengthY();
    void OnEnKillfocusEditPrincipalPointX();
    void OnEnKillfocusEditPrincipalPointY();
    void OnSelchangeComboDistCoeffType(int index);
    void OnCalibrateFinish(int result, const QString &message);
    void OnCommunicationFinish();

private:
    void ConnectSignals();
    void InitControls();
    void UpdateParamControls();
    void ShowResults(bool show);
    void EnableInputControls(bool enable);
    void SetCoefficient(int index, const QLineEdit *edit);
    // The edit's number to store, then the page shows the manager's values; a text that is no
    // number shows them with the error box.
    void TakeParam(const QLineEdit *edit, const QString &name, const std::function<void(float)> &store);
    void TakeCbDim(const QLineEdit *edit, const QString &name, const std::function<void(quint32)> &store);

    std::unique_ptr<Ui::ProductCalibrationDlg> m_ui;
    DisBoardWrite m_write;
    // The page raised the busy count for a run whose end it has not yet taken.
    bool m_counted = false;
};
