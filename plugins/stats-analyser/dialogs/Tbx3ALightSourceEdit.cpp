#include "dialogs/Tbx3ALightSourceEdit.h"

#include "util/TbxDialogSeam.h"

#include <QDialog>
#include <QLineEdit>

#include <algorithm>

namespace TUNEBENCH {

int ClampEdit(QLineEdit *edit, int maximum)
{
    const int value = std::max(0, std::min(edit->text().toInt(), maximum));
    edit->setText(QString::number(value));
    return value;
}

bool RunModal(QDialog *dialog)
{
    return TbxDialogSeam::RunModal(*dialog, dialog->parentWidget());
}

} // namespace TUNEBENCH
