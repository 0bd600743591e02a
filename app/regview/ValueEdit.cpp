/*
 * Edits element 0 of one register item through a text field, step buttons, arrow keys and a
 * slider. Each input works out a raw value and hands it to ApplyValue, which passes it to
 * TbxValueEditCycle when it differs from the current one or the slider moved. The item's
 * ItemChangeNotify then leads back to OnBindDataValueChanged, which refreshes range, text and
 * slider. BindItem has to come first, since the handlers return early without an item.
 */
#include "regview/ValueEdit.h"

#include "shared/TbxStyleSheets.h"

#include "ui_ValueEdit.h"

#include "regview/TbxValueEditCycle.h"
#include "widgets/SliderSp.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"

#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

using TbxComm::RangeInfo;

namespace {

// The number a typed text holds: a leading "0x"/"0X" selects hexadecimal digits, a leading
// "-" is kept; the scan stops at the first character that cannot belong to the number.
QString ParseNumberText(const QString &text, bool &hex)
{
    hex = false;
    int start = 0;
    QString cleaned;
    if (text.size() >= 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        hex = true;
        start = 2;
    } else if (text.startsWith(QLatin1Char('-'))) {
        cleaned = QStringLiteral("-");
        start = 1;
    }
    // "0x1Fg" gives "1F" with hex set, and "-12 V" gives "-12". An empty text gives an empty
    // string, which is left to the number reader to judge.
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // QChar::isDigit also accepts the digits of other scripts, so the code is limited to
        // ASCII.
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hexLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!(digit || c == QLatin1Char('.') || (hex && hexLetter)))
            break;
        cleaned += c;
    }
    return cleaned;
}

// The integer after the first occurrence of op in a display conversion text; false when op is
// absent or followed by no whole number, so that the value is shown as it is.
bool ConversionOperand(const QString &text, QChar op, int &operand)
{
    // For "x/10" and '/' the part read is "10". When op is absent, the && skips the read and
    // operand keeps the caller's value.
    const int at = text.indexOf(op);
    return at >= 0
           && TbxFiniteNumber::ReadInt(text.mid(at + 1), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                       operand);
}

} // namespace

ValueEdit::ValueEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ValueEdit)
{
    m_rawDisplay = true;
    ui->setupUi(this);
    setStyleSheet(TBX_STYLE_NO_BACKGROUND_IMAGE);
}

ValueEdit::~ValueEdit()
{
    delete ui;
}

void ValueEdit::BindItem(TbxRegItem *item)
{
    m_item = item;
    if (!m_item)
        return;
    // The item's limits are refreshed first because SetupRange copies them into m_lower, m_upper
    // and m_span.
    m_item->UpdateRange();
    SetupRange();
    // Bind one item per editor: these connections add up, so a second bind would make one click
    // step twice.
    connect(ui->btnUp, SIGNAL(clicked()), this, SLOT(OnSpinChangedUp()));
    connect(ui->btnDown, SIGNAL(clicked()), this, SLOT(OnSpinChangedDown()));
    connect(ui->lineEdit, SIGNAL(returnPressed()), this, SLOT(OnEditReturned()));
    // Enter emits returnPressed and then editingFinished, so CommitText runs twice. The refresh
    // after the first run calls setText, which clears the modified flag, and the second run then
    // only redraws.
    connect(ui->lineEdit, SIGNAL(editingFinished()), this, SLOT(OnEditFinish()));
    ConnectSlider();
    connect(ui->horizontalSlider, SIGNAL(sliderReleased()), this, SLOT(OnSliderexMsgLbtnUp()));
    connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnBindDataValueChanged()));
    // The recorder's signal also carries steps of other items; ApplyRecord drops those.
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
    UpdateDisplay();
}

void ValueEdit::DisableEdit()
{
    ui->lineEdit->setEnabled(false);
    ui->btnUp->setEnabled(false);
    ui->btnDown->setEnabled(false);
    ui->horizontalSlider->setEnabled(false);
}

void ValueEdit::SwitchDisplay()
{
    m_rawDisplay = !m_rawDisplay;
    UpdateDisplay();
}

void ValueEdit::UpdateDisplay()
{
    if (!m_item)
        return;
    const double value = m_item->GetValue(0);
    UpdateSlider(value);
    ShowValue(value);
}

void ValueEdit::SetCtrlFont(const QFont &font)
{
    ui->lineEdit->setFont(font);
}

void ValueEdit::ConnectSlider()
{
    // SetupRange and UpdateSlider both end by connecting, and BindItem connects once more. Without
    // the unique flag a single slider move would be handled several times.
    connect(ui->horizontalSlider, SIGNAL(valueChanged(int)), this, SLOT(OnSliderexValueChanged(int)),
            Qt::UniqueConnection);
}

void ValueEdit::DisconnectSlider()
{
    disconnect(ui->horizontalSlider, SIGNAL(valueChanged(int)), this, SLOT(OnSliderexValueChanged(int)));
}

void ValueEdit::SetupRange()
{
    const RangeInfo lower = m_item->GetMinValue(0);
    const RangeInfo upper = m_item->GetMaxValue(0);
    m_upper = upper.value;
    m_lower = lower.value;
    m_span = std::fabs(m_upper - m_lower);
    const QString range = QString::asprintf("Value Range:%c%.0f ,%.0f%c", lower.closed ? '[' : '(', lower.value,
                                            upper.value, upper.closed ? ']' : ')');
    for (QPushButton *button : {ui->btnUp, ui->btnDown}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(1000);
        button->setAutoRepeatInterval(50);
    }
    ui->lineEdit->setToolTip(range);
    ui->horizontalSlider->setToolTip(range);
    // A range change may move the slider; that must not write the item.
    DisconnectSlider();
    // Up to a span of 1000 one position is one unit; wider ranges share 1000 steps. 0 to 255 gives
    // positions 0 to 255, while 0 to 65535 gives steps of about 65.5.
    ui->horizontalSlider->setRange(0, m_span > 1000.0 ? 1000 : int(m_span));
    ConnectSlider();
}

double ValueEdit::SliderToValue(int position) const
{
    // A top of 1000 means a scaled slider: for 0 to 65535, position 500 gives 500 / 1000 * 65535 =
    // 32767.5. Below that the position is an offset: for -10 to 10, position 3 gives -7.
    const int top = ui->horizontalSlider->maximum();
    if (top > 999)
        return double(position) / double(top) * m_span + m_lower;
    return double(position) + m_lower;
}

void ValueEdit::UpdateSlider(double value)
{
    // Moving the slider from code never writes the item.
    DisconnectSlider();
    // A range with a single value would divide by zero below.
    if (m_span < 1e-6) {
        ui->horizontalSlider->setValue(0);
    } else {
        const double top = ui->horizontalSlider->maximum();
        // The extra 0.5 makes up for the cut to int: for 0 to 255, value 100 gives 100 / 255 *
        // 255.5 = 100.2 and lands on 100, where a product of 99.9999 would land on 99. The cap at
        // top comes before the cast, as a double too large for int must not be converted.
        const double position = std::fabs(value - m_lower) / m_span * (top + 0.5);
        // A NaN (a float register's) shows at the slider's start.
        ui->horizontalSlider->setValue(std::isnan(position) ? 0 : int(std::min(position, top)));
    }
    ConnectSlider();
}

void ValueEdit::ShowValue(double value)
{
    QString text;
    if (m_item->NeedSwitchDisplay() && !m_rawDisplay) {
        text = QString::asprintf("%.2f", CalcDisplay(TbxWholeNumber::TruncWide(value)));
    } else {
        // Only the low 32 bits are shown. The radix is tested before the sign, so -1 shows as
        // 0xFFFFFFFF in radix 16, as -1 when signed and as 4294967295 otherwise.
        const quint32 low = quint32(quint64(TbxWholeNumber::TruncWide(value)));
        if (m_item->GetRadix() == 16)
            text = QString::asprintf("0x%X", low);
        else if (m_item->IsSigned())
            text = QString::asprintf("%d", qint32(low));
        else
            text = QString::asprintf("%u", low);
    }
    ui->lineEdit->setText(text);
}

double ValueEdit::CalcDisplay(qint64 value) const
{
    const QString text = m_item->GetDisplayCalc();
    int operand = 0;
    // With "/10" a raw 255 becomes 25.5 and is shown as "25.50". A zero operand leaves the value
    // as it is instead of dividing by it.
    if (ConversionOperand(text, QLatin1Char('/'), operand))
        return operand == 0 ? double(value) : double(value) / operand;
    if (ConversionOperand(text, QLatin1Char('*'), operand))
        return double(value) * operand;
    return double(value);
}

qint64 ValueEdit::ReflectDisplay(double value) const
{
    // The way back has its own text and is not derived from the display one: an item shown with
    // "/10" needs "*10" here, so that a typed 25.5 becomes 255.
    const QString text = m_item->GetDisplayReflect();
    int operand = 0;
    if (ConversionOperand(text, QLatin1Char('/'), operand))
        return TbxWholeNumber::TruncWide(operand == 0 ? value : value / operand);
    if (ConversionOperand(text, QLatin1Char('*'), operand))
        return TbxWholeNumber::TruncWide(value * operand);
    return TbxWholeNumber::TruncWide(value);
}

void ValueEdit::CommitText()
{
    if (!m_item)
        return;
    // The shown text may be a truncated or converted form of the value: only typed text is
    // read back, so that leaving the field never rewrites the value with its shown form.
    if (!ui->lineEdit->isModified()) {
        UpdateDisplay();
        return;
    }
    bool hex = false;
    const QString cleaned = ParseNumberText(ui->lineEdit->text(), hex);
    bool ok = false;
    double value = 0.0;
    if (hex) {
        quint32 raw = 0;
        ok = TbxFiniteNumber::ReadUInt(cleaned, 0, std::numeric_limits<quint32>::max(), raw, TbxFiniteNumber::HEXADECIMAL);
        // Hex digits are a bit pattern, so signed types take their sign from their own width. For
        // an S8 both 0xFF and 0xFFFFFFFF, the form ShowValue prints, give -1.
        switch (m_item->GetDataType()) {
        case TbxComm::TBX_TYPE_S8:
            value = qint8(quint8(raw));
            break;
        case TbxComm::TBX_TYPE_S16:
            value = qint16(quint16(raw));
            break;
        case TbxComm::TBX_TYPE_S32:
            value = qint32(raw);
            break;
        default:
            value = raw;
            break;
        }
    } else {
        ok = TbxFiniteNumber::ReadDouble(cleaned, value) == TbxFiniteNumber::NUMBER;
    }
    // Text that holds no number is dropped and the item's value shown again.
    if (!ok) {
        UpdateDisplay();
        return;
    }
    // Converted back before CheckValue and the comparison, because both work on raw values.
    if (m_item->NeedSwitchDisplay() && !m_rawDisplay)
        value = double(ReflectDisplay(value));
    m_item->CheckValue(value, 0);
    // An unchanged value leaves no undo record and no board write; the redraw replaces what was
    // typed, such as "007" by "7".
    if (value != m_item->GetValue(0))
        ApplyValue(value);
    else
        UpdateDisplay();
}

void ValueEdit::ApplyValue(double value)
{
    TbxValueEditCycle::CommitChange(*m_item, value, 0, true);
}

void ValueEdit::StepValue(bool up)
{
    if (!m_item)
        return;
    const double lower = m_item->GetMinValue(0).value;
    const double upper = m_item->GetMaxValue(0).value;
    const double current = m_item->GetValue(0);
    // The step is one raw unit even in converted display, so with "/10" the text moves by 0.1.
    // From 9.5 with a limit of 10 it goes to 10; after that next equals current, and a held button
    // adds no more undo records.
    const double next = up ? std::min(upper, current + 1.0) : std::max(lower, current - 1.0);
    if (next != current)
        ApplyValue(next);
}

void ValueEdit::OnSpinChangedUp()
{
    StepValue(true);
}

void ValueEdit::OnSpinChangedDown()
{
    StepValue(false);
}

void ValueEdit::OnEditFinish()
{
    CommitText();
}

void ValueEdit::OnEditReturned()
{
    CommitText();
    emit SigEditReturned();
}

void ValueEdit::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void ValueEdit::OnSliderexValueChanged(int position)
{
    if (!m_item)
        return;
    const double value = SliderToValue(position);
    ShowValue(value);
    // While the slider is held only the text follows; OnSliderexMsgLbtnUp commits on release, so a
    // drag leaves one undo record and not one per position.
    if (ui->horizontalSlider->pressed)
        return;
    ApplyValue(value);
}

void ValueEdit::OnSliderexMsgLbtnUp()
{
    if (!m_item || m_item->GetMinValue(0).value == m_item->GetMaxValue(0).value)
        return;
    const double value = SliderToValue(ui->horizontalSlider->sliderPosition());
    if (value != m_item->GetValue(0))
        ApplyValue(value);
}

void ValueEdit::OnBindDataValueChanged()
{
    if (!m_item)
        return;
    // The range goes first, since the slider position drawn by UpdateDisplay depends on m_lower
    // and m_span.
    if (m_item->UpdateRange())
        SetupRange();
    UpdateDisplay();
}

void ValueEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        StepValue(true);
    else if (event->key() == Qt::Key_Down)
        StepValue(false);
    // Every key that arrives here ends here and is not passed on to the parent widget. QLineEdit
    // does not use Up and Down, so they reach this handler from the text field too.
    event->accept();
}
