#pragma once

#include "TbxCoreExport.h"

#include <QDoubleSpinBox>
#include <QString>

// Double spin box whose Qt range is the whole finite double range and which
// clamps into its own range on every text change, at the end of editing and
// in MSetValue.
class TBXCORE_EXPORT TbxDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TbxDoubleSpinBox(QWidget *parent = nullptr);
    ~TbxDoubleSpinBox() override;

    // The shown value is not re-clamped until the next change.
    void MSetRange(double minimum, double maximum);
    void MSetValue(double value);

private slots:
    void OnTextChanged(const QString &text);

private:
    double Clamp(double value) const;

    double m_dMin;
    double m_dMax;
};
