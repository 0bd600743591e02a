#pragma once

#include "sensor/IRCalibUnit.h"

#include <QWidget>

#include <memory>

class IRCalibConvertDlg;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;

// The RGB-IR page ("RGBIR" tab): pairs of a RAW with IR and a RAW without IR of the
// 24-patch chart, their patches, the fit of each pair's matrix, its text export, the board
// write of the selected pair's matrix, and the conversion dialog.
class IRCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit IRCalibWidget(QWidget *parent = nullptr);
    ~IRCalibWidget() override;

    void EnableControls(bool on);
    void ShowResult();
    // The selected pair's result (row 0 without a current row), null without one.
    const IRCalibUnit::Result *GetSelectedResult();
    IRCalibConvertDlg *GetConvertDialog() const { return m_convert.get(); }

public slots:
    void OnClickAddRawPair();
    void OnClickCalib();
    void OnClickedButtonIrcalibConvert();
    void OnClickExport();
    void OnClickApply();
    void OnClickItemButton(QTableWidgetItem *item);
    void OnReportSelChanged();
    int OnIrCalcFinish(bool success);
    void OnCommunicationFinish();
    void OnQueryRemoveUnit(int index);
    void RefreshRawList();

private:
    void BuildForm();
    void InitTable();
    void ConnectSignals();
    void FillRow(int row, const IRCalibUnit &unit);
    void ShowRoiDialog(IRCalibUnit &unit);

    std::unique_ptr<IRCalibConvertDlg> m_convert;
    QPushButton *m_import = nullptr;
    QPushButton *m_calib = nullptr;
    QPushButton *m_convertButton = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_apply = nullptr;
    QTableWidget *m_table = nullptr;
    QTextEdit *m_text = nullptr;
};
