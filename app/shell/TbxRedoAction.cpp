#include "shell/TbxRedoAction.h"

#include "model/ModifyRecorder.h"

TbxRedoAction::TbxRedoAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Redo"), true));
    setToolTip(QStringLiteral("Redo the previous reversed operation."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxRedoAction::~TbxRedoAction() = default;

void TbxRedoAction::OnClickButton()
{
    ModifyRecorder *recorder = ModifyRecorder::getInstance();
    if (recorder->CanRedo())
        recorder->Redo();
}
