#include "shell/TbxParaBinAction.h"

#include "shell/TbxTuningTool.h"

TbxParaBinAction::TbxParaBinAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Bin"), true));
    setToolTip(QStringLiteral("Deal with Tbx binary data."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxParaBinAction::~TbxParaBinAction() = default;

void TbxParaBinAction::OnClickButton()
{
    if (TbxTuningTool *tool = TbxTuningTool::Current())
        tool->ShowBinaryDialog(true);
}
