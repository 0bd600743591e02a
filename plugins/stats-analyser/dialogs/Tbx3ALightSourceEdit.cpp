/*
 * Holds the number check and the modal run shared by the light source dialogs.
 */
#include "dialogs/Tbx3ALightSourceEdit.h"

#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QDialog>
#include <QLineEdit>

#include <algorithm>
#include <climits>

namespace TUNEBENCH {

int ClampEdit(QLineEdit *edit, int maximum, int kept, const QString &name)
{
    const TbxFiniteNumber::Field field(name);
    int value = 0;
    QString error, unused;
    // The first read supplies the error text with the range. The second accepts whole numbers
    // outside it, so with maximum 255, 300 becomes 255 and -3 becomes 0.
    if (!TbxFiniteNumber::ReadIntIn(edit->text(), 0, maximum, field, value, error)
        && !TbxFiniteNumber::ReadIntIn(edit->text(), INT_MIN, INT_MAX, field, value, unused)) {
        // Restored before the box opens, so a focus change then finds readable text.
        edit->setText(QString::number(kept));
        TbxMessageBox::Error(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, edit->window());
        return kept;
    }
    value = std::max(0, std::min(value, maximum));
    edit->setText(QString::number(value));
    return value;
}

bool RunModal(QDialog *dialog)
{
    return TbxDialogSeam::RunModal(*dialog, dialog->parentWidget());
}

} // namespace TUNEBENCH
