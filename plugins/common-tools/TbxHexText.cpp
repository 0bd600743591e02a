#include "TbxHexText.h"

#include "util/QRegexEx.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <limits>

namespace TbxBusEdit {

namespace {

quint32 WordOr0(const QString &text, TbxFiniteNumber::Base base)
{
    qint64 value = 0;
    QString unused;
    return TbxFiniteNumber::ReadWholeIn(text, 0, 0xFFFFFFFFLL, {}, value, unused, base) ? quint32(value) : 0;
}

} // namespace

quint32 HexValue(const QString &text) { return WordOr0(text, TbxFiniteNumber::HEXADECIMAL); }

quint32 PrefixedValue(const QString &text)
{
    const bool hex = text.trimmed().toLower().startsWith(QLatin1String("0x"));
    return WordOr0(text, hex ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL);
}

int DecimalValue(const QString &text)
{
    int value = 0;
    QString unused;
    return TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {}, value,
                                      unused)
               ? value
               : 0;
}

QString HexCellText(quint32 value, int digits)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

bool CheckHexField(const QString &text, const QString &label, QWidget *parent)
{
    if (QRegexEx::QuickMatch(QStringLiteral("^[0-9a-fA-F]+$"), text))
        return true;
    TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Invalid input: %1").arg(label), QMessageBox::Ok,
                         QMessageBox::NoButton, parent);
    return false;
}

} // namespace TbxBusEdit
