#include "shell/TbxSettingToolBar.h"

#include "shell/TbxSettingAction.h"

TbxSettingToolBar::TbxSettingToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setWindowTitle(QStringLiteral("Setting"));
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    settingAction = new TbxSettingAction(this);
    addWidget(settingAction);
}

TbxSettingToolBar::~TbxSettingToolBar() = default;
