/*
 * Lets any int be typed and then pulls the value into m_nMin to m_nMax. Text changes, the end of
 * editing and MSetValue all pass through Clamp before setValue.
 */
#include "widgets/TbxSpinBox.h"

#include "util/TbxFiniteNumber.h"

#include <algorithm>
#include <limits>

// The initialisers read QSpinBox's limits before setRange widens them, so the own range starts at
// Qt's default of 0 to 99.
TbxSpinBox::TbxSpinBox(QWidget *parent)
    : QSpinBox(parent)
    , m_nMin(minimum())
    , m_nMax(maximum())
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(this, &QAbstractSpinBox::editingFinished, this, [this]() { setValue(Clamp(value())); },
            Qt::DirectConnection);
    connect(this, SIGNAL(textChanged(const QString &)), this, SLOT(OnTextChanged(const QString &)));
}

TbxSpinBox::~TbxSpinBox() = default;

void TbxSpinBox::MSetRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
}

void TbxSpinBox::MSetValue(int value)
{
    setValue(Clamp(value));
}

void TbxSpinBox::OnTextChanged(const QString &text)
{
    // A text that is no whole number yet ("", "-") leaves the value as it was.
    int value = 0;
    if (TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value))
        setValue(Clamp(value));
}

int TbxSpinBox::Clamp(int value) const
{
    // With a range of 10 to 20, 5 becomes 10 and 25 becomes 20. Should minimum exceed maximum,
    // minimum wins.
    return std::max(m_nMin, std::min(value, m_nMax));
}
