#include "TbxHexText.h"

#include "util/QRegexEx.h"
#include "util/TbxMessageBox.h"

namespace TbxBusEdit {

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
