#pragma once

#include "TbxCoreExport.h"

#include <QSpinBox>
#include <QString>

// Spin box whose Qt range is the whole int range and which clamps into its own
// range on every text change, at the end of editing and in MSetValue.
class TBXCORE_EXPORT TbxSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit TbxSpinBox(QWidget *parent = nullptr);
    ~TbxSpinBox() override;

    // The shown value is not re-clamped until the next change.
    void MSetRange(int minimum, int maximum);
    void MSetValue(int value);

private slots:
    void OnTextChanged(const QString &text);

private:
    int Clamp(int value) const;

    int m_nMin;
    int m_nMax;
};
