#include "shell/TbxAboutAction.h"

TbxAboutAction::TbxAboutAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("About"), false));
    setToolTip(QStringLiteral("Show the information of this program."));
}

TbxAboutAction::~TbxAboutAction() = default;
