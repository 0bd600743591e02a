/*
 * Runs the modal connect dialog on release and, once it is accepted, loads the current tool's
 * settings and disables the button.
 */
#include "shell/TbxBoardConnectAction.h"

#include "shell/TbxTuningTool.h"

#include "dialogs/TbxConnectDlg.h"

TbxBoardConnectAction::TbxBoardConnectAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Connect"), true));
    setToolTip(QStringLiteral("Connect to the board."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxBoardConnectAction::~TbxBoardConnectAction() = default;

void TbxBoardConnectAction::OnClickButton()
{
    TbxConnectDlg dialog(nullptr);
    // A cancelled dialog leaves the settings and the button untouched, so the user can try again
    // at once.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The link is opening; from now on the buttons follow the communicator's state.
    if (TbxTuningTool *tool = TbxTuningTool::Current())
        tool->settings.Load();
    setEnabled(false);
}
