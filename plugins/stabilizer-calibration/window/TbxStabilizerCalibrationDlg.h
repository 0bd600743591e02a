#pragma once

#include <QMainWindow>

#include <memory>

class DesignCalibrationDlg;
class Ldcv3CalibrationDlg;
class ProductCalibrationDlg;
class QLabel;

namespace Ui {
class TbxStabilizerCalibrationDlg;
}

// The DIS calibration tool's main window: the design, product and (platform 1) LDC v3 pages
// as tabs, and a status strip that follows the busy count. It does no calibration work.
class TbxStabilizerCalibrationDlg : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxStabilizerCalibrationDlg(QWidget *parent = nullptr);
    // Waits for the calculations that are still running, so that no pool thread outlives
    // the window's pages (or the plug-in), then deletes the pages.
    ~TbxStabilizerCalibrationDlg() override;

    // Creates the pages and their tabs: 0 design, 1 product, 2 LDC v3 (platform 1 only).
    void InitPages();

    DesignCalibrationDlg *GetDesignPage() const { return m_designPage.get(); }
    ProductCalibrationDlg *GetProductPage() const { return m_productPage.get(); }
    Ldcv3CalibrationDlg *GetLdcv3Page() const { return m_ldcv3Page.get(); }

public slots:
    void OnNotifyMove();
    void OnNotifyBusy();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void AddPage(QWidget &page, const QString &title);
    void ConnectSignals();
    void UpdateStatus();

    std::unique_ptr<Ui::TbxStabilizerCalibrationDlg> m_ui;
    std::unique_ptr<DesignCalibrationDlg> m_designPage;
    std::unique_ptr<ProductCalibrationDlg> m_productPage;
    std::unique_ptr<Ldcv3CalibrationDlg> m_ldcv3Page;
    QLabel *m_status = nullptr;
};
