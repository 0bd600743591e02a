#include "shell/TbxNewTableAction.h"

TbxNewTableAction::TbxNewTableAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("New"), false));
    setToolTip(QStringLiteral("Create a new Tbx Table for tuning."));
}

TbxNewTableAction::~TbxNewTableAction() = default;
