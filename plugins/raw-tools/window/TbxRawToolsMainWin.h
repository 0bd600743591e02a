/*
 * Declares a Qt main window whose private slots answer button clicks, option changes, table edits
 * and the end of a send or a flush, while private helpers build the form, load files and keep the
 * table in step. The finish slots take a success flag, so a transfer's result comes back through a
 * slot and not as a return value. Construction and Initialize are separate steps, and Initialize
 * reports failure by its bool.
 */
#pragma once

#include "dialogs/TbxRawOptions.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

// Names alone are enough here because the members are pointers; TbxRawOptions is held by value, so
// its header is included.
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TbxWindowWork;
class TransferProgress;

namespace RawTools {

class TbxRawFileInst;
class TbxRawISPInfoDlg;
class TbxRawOptionsDlg;

// The RAW utilities' window: the table of the job list's RAW files with their pipes and frame
// ranges, the list operations, the send options and Send, Flush and Cancel.
class TbxRawToolsMainWin : public QMainWindow
{
    Q_OBJECT

public:
    TbxRawToolsMainWin();
    ~TbxRawToolsMainWin() override;

    bool Initialize();
    // Hands out a reference to the member: it shows later changes and dies with the window, so
    // copy it to keep a snapshot.
    const TbxRawOptions &LastOptions() const { return lastOptions; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void OnClickAddRaw();
    void OnClickMoveUp();
    void OnClickMoveDown();
    void OnClickDelete();
    void OnClickClear();
    void OnClickSend();
    void OnClickFlush();
    void OnBnClickedButtonRawutilsCancle();
    void OnBnClickedButtonRawutilsSelAll();
    void OnChangeSendFlag(int sel);
    void OnClickedCheckRawutilsStichflag(int checked);
    void OnClickedCheckRawutilsMultiflag(int checked);
    void OnSendRawFinish(bool bRet);
    void OnFlushRawFinish(bool bRet);
    void OnTableValChanged(int row, int col);
    void OnClickInfoButton();
    void HandleTheSelectChange();

private:
    void BuildForm();
    void InitTable();
    // The columns as wide as their texts, the file column taking the room they leave.
    void FitColumns();
    void InitRawSource();
    void ApplyChipSupport();
    void ConnectSignals();
    int GetSelectedRow() const;
    void EnableControls(bool enabled);
    void AddRawFiles(const std::vector<QString> &paths);
    // Both record and askOptions are non-const references, so a call can change them for the
    // caller.
    bool LoadRawInst(TbxRawFileInst &record, const QString &path, bool &askOptions);
    void InsertRawRow(int row, const TbxRawFileInst &record);
    void FillTable();
    void RefreshTable();
    void SetAllPipes(qint32 pipe);
    void MoveSelected(bool up);
    void SetCellText(int row, int col, const QString &text);
    void SelectRow(int row);
    void WarnWindow(const QString &text);

    qint32 devicePlatform = 0;
    TbxRawOptions lastOptions;
    // A QPointer turns null when its dialog is destroyed, so test it before use, above all after a
    // nested event loop.
    QPointer<TbxRawOptionsDlg> openOptionsDialog;
    QPointer<TbxRawISPInfoDlg> openInfoDialog;
    bool selectAllState = true;
    bool stitchSupported = true;
    bool sourceChoiceSupported = true;

    // These pointers start null; code that runs before they are set must not use them.
    QTableWidget *tableWidget = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDeselect = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnDelAll = nullptr;
    QCheckBox *cbWLF = nullptr;
    QCheckBox *cbStitch = nullptr;
    QCheckBox *cbIspInfo = nullptr;
    QCheckBox *cbSnapMode = nullptr;
    QCheckBox *cbMul = nullptr;
    QComboBox *comSource = nullptr;
    QCheckBox *cbLoop = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnFlush = nullptr;
    QPushButton *btnCancel = nullptr;
    TransferProgress *progress = nullptr;
    TbxWindowWork *work = nullptr;
};

} // namespace RawTools
