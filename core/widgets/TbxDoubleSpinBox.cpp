#include "widgets/TbxDoubleSpinBox.h"

#include <QLocale>

#include <algorithm>
#include <limits>

TbxDoubleSpinBox::TbxDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_dMin(minimum())
    , m_dMax(maximum())
{
    setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    connect(this, &QAbstractSpinBox::editingFinished, this, [this]() { setValue(Clamp(value())); },
            Qt::DirectConnection);
    connect(this, SIGNAL(textChanged(const QString &)), this, SLOT(OnTextChanged(const QString &)));
}

TbxDoubleSpinBox::~TbxDoubleSpinBox() = default;

void TbxDoubleSpinBox::MSetRange(double minimum, double maximum)
{
    m_dMin = minimum;
    m_dMax = maximum;
}

void TbxDoubleSpinBox::MSetValue(double value)
{
    setValue(Clamp(value));
}

void TbxDoubleSpinBox::OnTextChanged(const QString &text)
{
    // The box shows its value in its own locale ("1,5" in a German one).
    bool ok = false;
    double value = locale().toDouble(text, &ok);
    if (!ok)
        value = text.toDouble(&ok);
    if (!ok)
        value = 0.0;
    setValue(Clamp(value));
}

double TbxDoubleSpinBox::Clamp(double value) const
{
    return std::max(m_dMin, std::min(value, m_dMax));
}
