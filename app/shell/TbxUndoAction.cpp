/*
 * Undoes the last recorded change through the shared ModifyRecorder when the button is released,
 * asking CanUndo first so that a click with nothing recorded does nothing.
 */
#include "shell/TbxUndoAction.h"

#include "model/ModifyRecorder.h"

TbxUndoAction::TbxUndoAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Undo"), true));
    setToolTip(QStringLiteral("Undo the previous operation."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxUndoAction::~TbxUndoAction() = default;

void TbxUndoAction::OnClickButton()
{
    ModifyRecorder *recorder = ModifyRecorder::getInstance();
    if (recorder->CanUndo())
        recorder->Undo();
}
