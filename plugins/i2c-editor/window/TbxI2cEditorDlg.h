#pragma once

#include "TbxRegisterRun.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class CommRequest;
class Communicator;
class QLineEdit;

namespace TbxI2c {

class TbxI2cEditorForm;
class TbxI2cEditorItem;
class TbxI2cEditorItemView;

// The I2C register editor: the device settings, a range of registers shown as a grid of cells and
// the read and write of every cell, one board request per register.
class TbxI2cEditorDlg : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int POLL_MS = 50;
    // The names refusals give the fields: the labels the window shows them under.
    static const char *const DEVICE_ID_FIELD;
    static const char *const DEVICE_ADDRESS_FIELD;
    static const char *const START_FIELD;
    static const char *const LENGTH_FIELD;

    explicit TbxI2cEditorDlg(QWidget *parent = nullptr);
    // Waits (bounded) for the requests in flight before the cells go.
    ~TbxI2cEditorDlg() override;

    TbxI2cEditorForm &Form() const { return *m_ui; }
    TbxI2cEditorItemView *Grid() const { return m_grid; }
    // True while a Read or Write has not given the controls back.
    bool IsTransferring() const { return m_pollTimer >= 0; }

public slots:
    void on_edDevId_editingFinished();
    void on_edDevAddress_editingFinished();
    void on_edStart_editingFinished();
    void on_edLength_editingFinished();
    void on_cbAddressByte_currentIndexChanged(int index);
    void on_cbDataBytes_currentIndexChanged(int index);
    void on_btnShow_clicked();
    void on_btnRead_clicked();
    void on_btnWrite_clicked();
    void on_btnLoad_clicked();
    void on_btnSave_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool CheckHexInput(QLineEdit *edit, const QString &name);
    // The device ID and device address fields hold hexadecimal digits; a message naming the
    // first that does not.
    bool CheckDeviceFields();
    // The hexadecimal number of a field's text, as 32 bits; false with a message naming the field
    // when it does not fit.
    bool ReadHex(const QString &text, const QString &name, quint32 &value);
    void SetControlsEnabled(bool enabled);
    void EnableTransfer(bool enabled);
    bool ShowError(const QString &text);
    void Transfer(bool read);
    bool Queue(TbxI2cEditorItem *cell, bool read);
    // The completion of one cell's request.
    void OnTbxCommRWEnd(CommRequest *request);
    // Deletes the grid's cells once no request of theirs is in flight.
    void ClearGrid();
    int AddressBytes() const;
    int DataBytes() const;

    QString m_devId;
    QString m_devAddress;
    QString m_start;
    QString m_length;
    const int m_byteCounts[3] = {1, 2, 4};
    TbxI2cEditorItemView *m_grid = nullptr;
    Communicator *m_comm = nullptr;
    int m_pollTimer = -1;
    quint32 m_params[4] = {};
    TbxBusEdit::TbxRegisterRun m_run;
    std::unique_ptr<TbxI2cEditorForm> m_ui;
};

} // namespace TbxI2c
