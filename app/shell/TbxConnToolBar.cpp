/*
 * Holds the connect and disconnect buttons and enables them according to the communicator's state.
 * The constructor scans the back-ends, SelectInterface passes the chosen one to the communicator,
 * and each StateChanged signal ends in OnCommStateChange.
 */
#include "shell/TbxConnToolBar.h"

#include "shell/TbxBoardConnectAction.h"
#include "shell/TbxBoardDisconnectAction.h"

#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "util/TbxMessageBox.h"

TbxConnToolBar::TbxConnToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setWindowTitle(QStringLiteral("Connect"));
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    CommInterfaceManager::GetInstance()->ScanInterfaces();

    connectAction = new TbxBoardConnectAction(this);
    disconnectAction = new TbxBoardDisconnectAction(this);
    addWidget(connectAction);
    addWidget(disconnectAction);
    connectAction->setEnabled(true);
    disconnectAction->setEnabled(false);
    // Connected last because the slot dereferences both buttons.
    connect(Communicator::GetInstance(), SIGNAL(StateChanged(bool)), this, SLOT(OnCommStateChange(bool)));
}

TbxConnToolBar::~TbxConnToolBar() = default;

void TbxConnToolBar::SelectInterface(int index)
{
    if (index == -1)
        index = 0;
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    // The sign is tested before the cast, so an index such as -5 leaves the current back-end in
    // place.
    if (index >= 0 && unsigned(index) < manager->GetInterfaceCount())
        Communicator::GetInstance()->SetInterface(manager->GetInterface(unsigned(index)), unsigned(index));
    OnCommStateChange(false);
}

void TbxConnToolBar::OnCommStateChange(bool bPopupError)
{
    Communicator *comm = Communicator::GetInstance();
    if (bPopupError)
        TbxMessageBox::Error(QStringLiteral("Tunebench"), comm->GetLaseErrorMessage());
    const Communicator::State state = comm->GetState();
    // While the link is opening the state is neither closed nor connected, so both buttons are
    // disabled.
    connectAction->setEnabled(state == Communicator::STATE_CLOSED);
    disconnectAction->setEnabled(state == Communicator::STATE_CONNECTED);
}
