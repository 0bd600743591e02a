#include "shell/TbxBoardConnectAction.h"

TbxBoardConnectAction::TbxBoardConnectAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Connect"), true));
    setToolTip(QStringLiteral("Connect to the board."));
}

TbxBoardConnectAction::~TbxBoardConnectAction() = default;
