#include "shell/TbxPluginsToolBar.h"

#include "shell/TbxPluginSelectCombo.h"

TbxPluginsToolBar::TbxPluginsToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    selector = new TbxPluginSelectCombo(this);
    addWidget(selector);
}

TbxPluginsToolBar::~TbxPluginsToolBar() = default;
