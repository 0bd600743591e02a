#include "shell/TbxParaBinAction.h"

TbxParaBinAction::TbxParaBinAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Bin"), true));
    setToolTip(QStringLiteral("Deal with Tbx binary data."));
}

TbxParaBinAction::~TbxParaBinAction() = default;
