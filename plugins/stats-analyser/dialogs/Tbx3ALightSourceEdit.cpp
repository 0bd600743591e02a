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
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::ModalDialog;
    request.title = dialog->windowTitle();
    request.dialog = dialog;
    request.parent = dialog->parentWidget();
    return TbxDialogSeam::Run(request).accepted;
}

} // namespace TUNEBENCH
