#include "TbxHexText.h"

#include "util/QRegexEx.h"
#include "util/TbxMessageBox.h"

namespace TbxBusEdit {

quint32 HexValue(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return ok ? quint32(value) : 0;
}

quint32 PrefixedValue(const QString &text)
{
    bool ok = false;
    const uint value = text.toLower().startsWith(QLatin1String("0x")) ? text.toUInt(&ok, 16) : text.toUInt(&ok, 10);
    return ok ? quint32(value) : 0;
}

int DecimalValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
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
