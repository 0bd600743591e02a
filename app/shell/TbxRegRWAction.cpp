#include "shell/TbxRegRWAction.h"

TbxRegRWAction::TbxRegRWAction(QWidget *parent)
    : ActionButton(parent)
    , normalStyle(StyleSheet(QStringLiteral("RE"), false))
{
    setStyleSheet(normalStyle);
    setToolTip(QStringLiteral("Open the universal register editor."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxRegRWAction::~TbxRegRWAction() = default;

void TbxRegRWAction::OnClickButton()
{
    shown = !shown;
    if (shown)
        setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/tunebench/res/ToolBar_RE_DOWN.bmp)}"));
    else
        setStyleSheet(normalStyle);
    emit ShowRegEditor(shown);
}
