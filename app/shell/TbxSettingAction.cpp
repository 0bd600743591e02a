#include "shell/TbxSettingAction.h"

TbxSettingAction::TbxSettingAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Config"), false));
    setToolTip(QStringLiteral("Open the preferences dialog."));
}

TbxSettingAction::~TbxSettingAction() = default;
