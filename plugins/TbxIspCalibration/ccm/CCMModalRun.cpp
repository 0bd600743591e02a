/*
 * Packs the dialog, its window title and its parent into one modal request and returns the seam's
 * accepted flag.
 */
#include "ccm/CCMModalRun.h"

#include "util/TbxDialogSeam.h"

#include <QDialog>

bool CCMRunModal(QDialog *dialog, QWidget *parent)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::ModalDialog;
    request.title = dialog->windowTitle();
    request.dialog = dialog;
    request.parent = parent;
    return TbxDialogSeam::Run(request).accepted;
}
