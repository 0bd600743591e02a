#pragma once

#include "toolkit/TbxYUVData.h"

#include <QMainWindow>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class TbxWindowWork;
class TransferProgress;

namespace TbxYuv {

class TbxYuvFile;

// The YUV sender's window: the table of the plug-in's YUV files with their routes and frame
// ranges, the list operations, the target and stream options, Send, Flush and Cancel.
class TbxYuvSenderDlg : public QMainWindow
{
    Q_OBJECT

public:
    TbxYuvSenderDlg();

    // The second construction step: the table and the transfer's notifications.
    void Init();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void OnSendYuvFinish(bool bRet);
    void OnFlushYuvFinish(bool bRet);
    void HandleTheSelectChange();
    void OnTableValChanged(int row, int col);
    void on_btnAddYuv_clicked();
    void on_btnMoveUp_clicked();
    void on_btnMoveDown_clicked();
    void on_btnDelete_clicked();
    void on_btnDeleteAll_clicked();
    void on_btnDeSelectAll_clicked();
    void on_cbSendTo_currentIndexChanged(int index);
    void on_chkStitchFlag_clicked(bool checked);
    void on_chkLoopStat_clicked(bool checked);
    void on_btnSendYuv_clicked();
    void on_btnFlush_clicked();
    void on_btnCancel_clicked();

private:
    void SetupForm();
    void InitTable();
    // The columns as wide as their texts, the file column taking the room they leave.
    void FitColumns();
    void RefreshTable();
    void FillTable();
    void AddTableRow(int row, const TbxYuvFile &file);
    void SyncCheckStates();
    int GetSelectedRow() const;
    void AddYuvFiles(const std::vector<QString> &paths);
    void SetControlsEnabled(bool enabled);
    // Swaps the selected file with its neighbour one up (-1) or down (1) and follows it.
    void MoveSelected(int step);
    void SelectRow(int row);
    QCheckBox *RowBox(int row) const;
    void Warn(const QString &text);
    void Fail(const QString &text);
    void Inform(const QString &text);

    QTableWidget *table = nullptr;
    bool stitchFlag = false;
    bool loopFlag = true;
    TbxYUVData::YUVHead lastOptions;
    bool allChecked = true;

    QPushButton *btnAddYuv = nullptr;
    QPushButton *btnDeSelectAll = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnDeleteAll = nullptr;
    QComboBox *cbSendTo = nullptr;
    QCheckBox *chkStitchFlag = nullptr;
    QCheckBox *chkSnapMode = nullptr;
    QCheckBox *chkLoopStat = nullptr;
    QPushButton *btnSendYuv = nullptr;
    QPushButton *btnFlush = nullptr;
    QPushButton *btnCancel = nullptr;
    TransferProgress *progress = nullptr;
    TbxWindowWork *work = nullptr;
};

} // namespace TbxYuv
