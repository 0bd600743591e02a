/*
 * Edits one element of a bound register item as text. Typed text and the arrow keys both end in
 * Commit, which limits the value, drops it if nothing changed and otherwise passes it to the value
 * edit cycle. UpdateValue then writes the stored value back into the field, so the display follows
 * the item and not the typing.
 */
#include "ngview/TbxRegEditNG.h"

#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"
#include "util/TbxWholeNumber.h"

#include <QKeyEvent>

#include <cfloat>

namespace {

const QColor kDefaultBackground(255, 255, 255, 255);

// A limit of the layout; the layout's load refused one that is no number, none limits then.
bool LayoutLimit(const QString &text, double &value)
{
    return !text.isEmpty() && TbxFiniteNumber::ReadDouble(text, value) == TbxFiniteNumber::NUMBER;
}

} // namespace

TbxRegEditNG::TbxRegEditNG()
    : m_background(kDefaultBackground)
{
    setFocusPolicy(Qt::StrongFocus);
}

TbxRegEditNG::~TbxRegEditNG()
{
    Unbind();
}

void TbxRegEditNG::Unbind()
{
    if (!m_item)
        return;
    disconnect(m_item, nullptr, this, nullptr);
    // The own-widget entry is cleared only if it still points here, so a cell bound later to the
    // same item keeps its place.
    if (m_item->GetOwnWidget() == this)
        m_item->SetOwnWidget(nullptr);
    m_item->UnbindWindow(*this);
    m_item = nullptr;
}

void TbxRegEditNG::SetIndex(int index)
{
    m_index = index;
}

void TbxRegEditNG::SetMin(const QString &text)
{
    m_min = text;
}

void TbxRegEditNG::SetMax(const QString &text)
{
    m_max = text;
}

void TbxRegEditNG::SetBackgroundColor(const QColor &color)
{
    m_background = color;
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color:rgba(%1,%2,%3,255)")
                      .arg(color.blue())
                      .arg(color.green())
                      .arg(color.red()));
}

void TbxRegEditNG::BindItem(TbxRegItem *item)
{
    Unbind();
    m_item = item;
    if (!item)
        return;
    item->SetOwnWidget(this);
    item->BindWindow(*this);
    // Unbind disconnects the item but not the recorder, so this connection survives a rebind.
    // Without the unique flag the slot would run once more per step after each rebind.
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)), Qt::UniqueConnection);
    connect(item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
}

void TbxRegEditNG::UpdateValue()
{
    const double value = GetValue();
    // The half added before truncation rounds away from zero: 2.5 becomes 3 and -2.5 becomes -3,
    // while 0 becomes -0.5 and is cut to 0.
    const qint64 shown = TbxWholeNumber::TruncWide(value > 0.0 ? value + 0.5 : value - 0.5);
    // setText also clears the modified flag, by which CommitText tells typed text from displayed
    // text.
    setText(QString::number(shown, 10));
}

// MIN is applied first, so MAX wins if the two cross: with MIN 10 and MAX 5, a value of 7 goes to
// 10 and then to 5.
void TbxRegEditNG::LimitValue(double &value) const
{
    double low = 0.0;
    if (LayoutLimit(m_min, low) && low > value)
        value = low;
    double high = 0.0;
    if (LayoutLimit(m_max, high) && high < value)
        value = high;
}

void TbxRegEditNG::Commit(double value)
{
    if (!m_item)
        return;
    // Limited before the comparison: typing 300 under a MAX of 255 is no edit when the element
    // already holds 255.
    LimitValue(value);
    const double old = GetValue();
    if (value == old)
        return;
    TbxValueEditCycle::CommitChange(*m_item, value, m_index, true);
}

void TbxRegEditNG::IncreaseValue()
{
    // The step starts from the stored value, not from the text: 2.4, shown as 2, becomes 3.4 and
    // shows as 3. Text typed but not yet committed is replaced.
    Commit(GetValue() + 1.0);
    UpdateValue();
}

void TbxRegEditNG::DecreaseValue()
{
    Commit(GetValue() - 1.0);
    UpdateValue();
}

void TbxRegEditNG::CommitText()
{
    // A text the user has not touched is only the rounded display: committing it would
    // replace a fraction.
    // A text that is no finite number is refused: "nan" or "inf" would reach the board as a wrong value.
    if (isModified()) {
        double typed = 0.0;
        QString error;
        if (TbxFiniteNumber::ReadDoubleIn(text(), -DBL_MAX, DBL_MAX, {m_item ? m_item->GetPath() : QString()}, typed,
                                          error))
            Commit(typed);
        else
            TbxMessageBox::Warning(QStringLiteral("Warning"), error);
    }
    UpdateValue();
}

double TbxRegEditNG::GetValue() const
{
    return m_item ? m_item->GetValue(quint32(m_index)) : 0.0;
}

void TbxRegEditNG::SetValue(double value)
{
    if (m_item)
        m_item->SetValue(value, m_index, false);
}

void TbxRegEditNG::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    // The recorder reports steps for other items too, so those that do not concern this cell are
    // dropped here.
    if (!m_item || &item != m_item || !value)
        return;
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
    UpdateValue();
}

void TbxRegEditNG::OnDataItemChanged()
{
    UpdateValue();
}

void TbxRegEditNG::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        IncreaseValue();
        break;
    case Qt::Key_Down:
        DecreaseValue();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CommitText();
        break;
    case Qt::Key_Tab:
        emit PressTabKey(*this);
        break;
    default:
        break;
    }
    // The base class gets the handled keys as well; ordinary typing depends on this call.
    QLineEdit::keyPressEvent(event);
}

void TbxRegEditNG::focusOutEvent(QFocusEvent *event)
{
    if (!m_item)
        return;
    CommitText();
    QLineEdit::focusOutEvent(event);
}
