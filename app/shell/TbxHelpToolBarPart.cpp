/*
 * Assembles the help tool bar from a plain QToolBar and one about button, with no tool bar class
 * of its own.
 */
#include "shell/TbxHelpToolBarPart.h"

#include "shell/TbxAboutAction.h"

#include <QToolBar>

const char *const TbxHelpToolBarPart::NAME = "com.orb.app.helptoolbar";

TbxHelpToolBarPart::TbxHelpToolBarPart()
{
    name = QLatin1String(NAME);
    owned = false;
}

TbxHelpToolBarPart::~TbxHelpToolBarPart() = default;

bool TbxHelpToolBarPart::CreateWidget()
{
    auto *bar = new QToolBar(nullptr);
    bar->setWindowTitle(QStringLiteral("Help"));
    bar->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The bar is the button's parent, so the button is deleted together with it.
    bar->addWidget(new TbxAboutAction(bar));
    widget = bar;
    return true;
}
