/*
 * Shows the register and binary image buttons side by side, with the register button usable from
 * the start.
 */
#include "shell/TbxFuncToolBar.h"

#include "shell/TbxParaBinAction.h"
#include "shell/TbxRegRWAction.h"

TbxFuncToolBar::TbxFuncToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setWindowTitle(QStringLiteral("Tbx Bin"));
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    regAction = new TbxRegRWAction(this);
    binAction = new TbxParaBinAction(this);
    addWidget(regAction);
    addWidget(binAction);
    // Stays disabled until a caller passes true to SetBinEnabled, for example once images can be
    // used.
    binAction->setEnabled(false);
}

TbxFuncToolBar::~TbxFuncToolBar() = default;

void TbxFuncToolBar::SetBinEnabled(bool enabled)
{
    if (binAction)
        binAction->setEnabled(enabled);
}
