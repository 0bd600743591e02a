#pragma once

#include "TbxRegisterRun.h"
#include "transfer/TbxSpiParam.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class CommRequest;
class Communicator;
class QTableWidget;

namespace TbxSpi {

class TbxSpiEditorForm;

// The SPI register editor: the device description, a range of registers laid out in a table of
// address and value rows, and the read and write runs of one board request per register.
class TbxSpiEditorDlg : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxSpiEditorDlg(QWidget *parent = nullptr);
    // Waits (bounded) for the requests in flight before the registers go.
    ~TbxSpiEditorDlg() override;

    TbxSpiEditorForm &Form() const { return *m_ui; }
    // True while a read or write run has requests to send or to complete.
    bool IsRunning() const { return m_run.IsRunning(); }

public slots:
    void on_btnShow_clicked();
    void on_btnClear_clicked();
    void on_btnReadAll_clicked();
    void on_btnWriteAll_clicked();
    void on_btnLoad_clicked();
    void on_btnSave_clicked();
    void on_cbSpiNum_currentIndexChanged(int index);
    void on_chkUseSame_clicked(bool checked);
    void on_edReadAddr_editingFinished();
    void OnItemValChanged(int row, int col);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool CheckHexInput(const QString &text, const QString &label);
    bool CheckFields();
    // The hexadecimal number of a field as 32 bits; false, the value as it was, with the "Invalid
    // input" box naming the field and the range when it is no such number.
    bool ReadHexField(const QString &text, const QString &label, quint32 &value);
    // Reads the start and the length; false with the box when one is no number.
    bool ParseInputs();
    // Reads both device addresses and checks them against the device address width.
    bool CheckDeviceAddress();
    TbxSpiParam GetSpiParam(bool forRead);
    void UpdateCsnList(int bus);
    void EnableControls(bool idle);
    void BuildRegisterTable();
    void InitDialog();
    void StartRun(bool read);
    // The completion of one request of a run.
    void OnTbxCommRwEnd(CommRequest *request);
    // Empties the item list once no request of it is in flight.
    void ReleaseItems();
    QString ReadSetting(const QString &key, const QString &def, const QString &file) const;
    // The entries of the device, register and data width and order boxes a settings file names,
    // in that order.
    static constexpr int WIDTH_SETTINGS = 5;
    bool LoadWidthSettings(const QString &file, int (&indexes)[WIDTH_SETTINGS], QString &error) const;
    // A whole number of the settings file; false with error naming the file and key otherwise.
    bool ReadNumberSetting(const char *key, const char *def, const QString &file, int &value, QString &error) const;
    quint32 DataWidth() const;
    quint32 MaxOfWidthBox(int index) const;

    QTableWidget *m_table = nullptr;
    quint32 m_readAddress = 0;
    quint32 m_writeAddress = 0;
    quint32 m_start = 0;
    quint32 m_length = 0;
    Communicator *m_comm = nullptr;
    TbxBusEdit::TbxRegisterRun m_run;
    std::unique_ptr<TbxSpiEditorForm> m_ui;
};

} // namespace TbxSpi
