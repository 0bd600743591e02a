/*
 * Closes the board link when the button is released and shows the communicator's message if
 * closing fails.
 */
#include "shell/TbxBoardDisconnectAction.h"

#include "comm/Communicator.h"
#include "util/TbxMessageBox.h"

TbxBoardDisconnectAction::TbxBoardDisconnectAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Disconnect"), true));
    setToolTip(QStringLiteral("Disconnect from the board."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxBoardDisconnectAction::~TbxBoardDisconnectAction() = default;

// The button's own state is not touched here; TbxConnToolBar::OnCommStateChange sets it from the
// communicator's state.
void TbxBoardDisconnectAction::OnClickButton()
{
    Communicator *comm = Communicator::GetInstance();
    if (!comm->Close())
        TbxMessageBox::Error(QStringLiteral("Error"), comm->GetLaseErrorMessage());
}
