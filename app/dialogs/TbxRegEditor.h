#pragma once

#include <QWidget>

namespace Ui {
class TbxRegEditor;
}

class CommRequest;
class QCheckBox;

// The raw register editor: reads and writes one 32-bit board register by address,
// shows its value in hexadecimal, as 32 bit boxes and as a bit field that can be
// typed or stepped. Bit clicks, field steps and the write button write at once.
class TbxRegEditor : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegEditor(QWidget *parent = nullptr);
    ~TbxRegEditor() override;

    // "0x%.8X"
    static QString HexText(quint32 number);

public slots:
    void OnButtonBitsDown();
    void OnEnChangeEditRegEditorAddress(QString text);
    void OnEnChangeEditRegEditorValue(QString text);
    void OnEndEditRegEditorAddress();
    void OnEndRegEditorValue();
    void OnBnClickedButtonRegEditorRead();
    void OnBnClickedButtonRegEditorWrite();
    void OnTbxCommReadEnd();
    void OnTbxCommWriteEnd();
    void OnLsbSliderMove(int position);
    void OnMsbSliderMove(int position);
    void OnSetSigned();
    void OnValueChanged();
    void OnValueUp();
    void OnValueDown();
    void OnEditLsbFinish();
    void OnEditMsbFinish();
    void OnBtnAddrUp();
    void OnBtnAddrDown();
    void OnBtnValUp();
    void OnBtnValDown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool CheckAlignment() const;
    // Address type, address, packet type and parameter block of a whole-register transfer.
    void PrepareRequest(CommRequest *request) const;
    void EnableTransferWidgets(bool enable);
    void ShowFailure(CommRequest *request);
    void RefreshBits();
    void ComputeRange();
    void RefreshField();
    void ApplyField(qint64 field);
    // False, the field shown again, when its text is no whole number.
    bool StepField(int step);

    quint32 address = 0;
    quint32 value = 0;
    CommRequest *readRequest = nullptr;
    CommRequest *writeRequest = nullptr;
    Ui::TbxRegEditor *ui = nullptr;
    qint32 fieldMin = 0;
    qint32 fieldMax = 0;
    QCheckBox *bits[32] = {};
};
