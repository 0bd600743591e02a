/*
 * Opens the about dialog when the button is released; exec is modal, so OnClickButton returns only
 * once the dialog has been closed.
 */
#include "shell/TbxAboutAction.h"

#include "dialogs/TbxAboutDialog.h"

TbxAboutAction::TbxAboutAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("About"), false));
    setToolTip(QStringLiteral("Show the information of this program."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxAboutAction::~TbxAboutAction() = default;

void TbxAboutAction::OnClickButton()
{
    TbxAboutDialog dialog(nullptr);
    dialog.exec();
}
