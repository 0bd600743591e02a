#pragma once

#include "common/DisBoardWrite.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class DesignCalibrationDlg;
}

// The design calibration page: a folder of chessboard photographs, the calibration's
// settings, its run and result, the conversion for the board's chip, the data text and the
// board write. The data and the work belong to DesignCalibManager; the enabled widgets
// carry the page's progress.
class DesignCalibrationDlg : public QWidget
{
    Q_OBJECT

public:
    explicit DesignCalibrationDlg(QWidget *parent = nullptr);
    ~DesignCalibrationDlg() override;

signals:
    void ClickedDisMove();

public slots:
    void OnClickedButtonLoadImage();
    void OnClickedButtonUpImage();
    void OnClickedButtonDownImage();
    void OnBnClickedButtonCalibrate();
    void OnBnClickedButtonMove();
    void OnBnClickedButtonExportData();
    void OnBnClickedButtonConvertData();
    void OnBnClickedButtonApplyToBoard();
    void OnEnKillfocusEditCbDimWidth();
    void OnEnKillfocusEditCbDimHeight();
    void OnKillfocusEditDistRatio();
    void OnSelchangeComboDistCoeffType(int index);
    void OnCalibrateFinish(int result, const QString &message);
    void OnCommunicationFinish();

private:
    void ConnectControls();
    void InitControls();
    void RefreshParams();
    // The edit's whole number to store, then the page shows the manager's values; a text that is
    // none shows them with the error box.
    void TakeCbDim(const QLineEdit *edit, const QString &name, const std::function<void(quint32)> &store);
    void EnableControls(bool enable);
    void ClearResults();
    void ShowResults(bool show);
    void ShowCurrentImage();

    std::unique_ptr<Ui::DesignCalibrationDlg> m_ui;
    DisBoardWrite m_write;
    // The page raised the busy count for a run whose end it has not yet taken.
    bool m_counted = false;
};
