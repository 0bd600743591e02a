#pragma once

#include <QWidget>

class QFont;
class QKeyEvent;
class TbxRegItem;
class Ui_ValueEdit;

// Numeric editor of a single-element register item: a text field, up and down step buttons
// and a slider over the item's range. Shows the value in the item's radix or, for items with a
// display conversion, as the converted display value.
class ValueEdit : public QWidget
{
    Q_OBJECT

public:
    explicit ValueEdit(QWidget *parent = nullptr);
    ~ValueEdit() override;

    // Binds the item (not owned), takes its range and shows its value.
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    void DisableEdit();
    // Flips between the raw value and the converted display value.
    void SwitchDisplay();
    bool IsRawDisplay() const { return m_rawDisplay; }
    void UpdateDisplay();
    void SetCtrlFont(const QFont &font);

signals:
    void SigEditReturned();

public slots:
    void OnSpinChangedUp();
    void OnSpinChangedDown();
    void OnEditFinish();
    void OnEditReturned();
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);
    void OnSliderexValueChanged(int position);
    void OnSliderexMsgLbtnUp();
    void OnBindDataValueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Q_DISABLE_COPY(ValueEdit)

    void SetupRange();
    double SliderToValue(int position) const;
    void UpdateSlider(double value);
    void ShowValue(double value);
    double CalcDisplay(qint64 value) const;
    qint64 ReflectDisplay(double value) const;
    void CommitText();
    void ApplyValue(double value);
    void StepValue(bool up);
    void ConnectSlider();
    void DisconnectSlider();

    Ui_ValueEdit *ui = nullptr;
    TbxRegItem *m_item = nullptr;
    bool m_rawDisplay = true;
    double m_upper = 0.0;
    double m_lower = 0.0;
    double m_span = 0.0;
};
