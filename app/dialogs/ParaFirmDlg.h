#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ParaFirmDlg;
}

class CommRequest;

// Modeless "Binary Utilities" dialog: sends a binary parameter image from a file to the
// board (command 19) and reads one back into a file (command 18). The tuning tool holds
// one, sets it up with SetAddresses and SetPlatform and shows it; a transfer goes on
// while the dialog is closed and ends with a message box.
class ParaFirmDlg : public QDialog
{
    Q_OBJECT

public:
    // Largest file accepted for an import; also the largest block an export asks for.
    static constexpr qint64 MAX_IMPORT_BYTES = 256 * 1024 * 1024;

    explicit ParaFirmDlg(QWidget *parent = nullptr);
    ~ParaFirmDlg() override;

    void SetAddresses(quint32 importAddress, quint32 importLength, quint32 exportAddress, quint32 exportLength);
    void SetPlatform(int platform);

public slots:
    void OnBnClickedButtonFirmImport();
    void OnBnClickedButtonFirmExport();
    void OnBnClickedCheckIsp();
    void OnBnClickedCheck3dnr();
    void OnBnClickedEvoType();
    void OnBnClickedReguType();
    void OnClose();
    void OnTbxCommWriteEnd();
    void OnTbxCommReadEnd();

private:
    void RefreshControls();
    void ReadDeviceNumbers();
    void FillParameters(CommRequest *request) const;
    void EnterBusy();
    void LeaveBusy();
    // Replaces the export file's content by data; false when it cannot be written whole.
    bool WriteExportFile(const unsigned char *data, quint32 length) const;

    quint32 importAddr = 0;
    quint32 importLen = 0;
    quint32 exportAddr = 0;
    quint32 exportLen = 0;
    qint32 evolution = 0;
    qint32 regular = 0;
    qint32 withIsp = 1;
    qint32 with3dnr = 0;
    qint32 viPipe = 0;
    qint32 vpssGroup = 0;
    QString exportPath;
    CommRequest *writeRequest = nullptr;
    CommRequest *readRequest = nullptr;
    Ui::ParaFirmDlg *ui = nullptr;
};
