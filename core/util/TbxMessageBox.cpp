/*
 * Turns the four kinds of message box into requests to TbxDialogSeam. Each public method passes
 * its arguments on unchanged and adds one icon, the file-local show packs them into a Request, and
 * TbxDialogSeam::Run answers with the button that the caller gets. No QMessageBox is created here,
 * so a responder set on the seam can answer the boxes in place of a user, as the tests do.
 */
#include "util/TbxMessageBox.h"

#include "util/TbxDialogSeam.h"

namespace {

// The kind has to be set, since the same Request type also describes file dialogs and responders
// tell the two apart by it. Only the button of the answer is used.
QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::MessageBox;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.parent = parent;
    return TbxDialogSeam::Run(request).button;
}

} // namespace

QMessageBox::StandardButton TbxMessageBox::Information(const QString &title, const QString &text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    return show(QMessageBox::Information, title, text, buttons, defaultButton, parent);
}

QMessageBox::StandardButton TbxMessageBox::Warning(const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    return show(QMessageBox::Warning, title, text, buttons, defaultButton, parent);
}

// Shown with Qt's Critical icon, as QMessageBox has no icon called Error.
QMessageBox::StandardButton TbxMessageBox::Error(const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    return show(QMessageBox::Critical, title, text, buttons, defaultButton, parent);
}

QMessageBox::StandardButton TbxMessageBox::Question(const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    return show(QMessageBox::Question, title, text, buttons, defaultButton, parent);
}
