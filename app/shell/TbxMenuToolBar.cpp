#include "shell/TbxMenuToolBar.h"

#include "shell/TbxNewTableAction.h"
#include "shell/TbxOpenAction.h"
#include "shell/TbxRedoAction.h"
#include "shell/TbxSaveAction.h"
#include "shell/TbxUndoAction.h"

TbxMenuToolBar::TbxMenuToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setWindowTitle(QStringLiteral("Chip Model"));
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    newTableAction = new TbxNewTableAction(this);
    openAction = new TbxOpenAction(this);
    saveAction = new TbxSaveAction(this);
    undoAction = new TbxUndoAction(this);
    redoAction = new TbxRedoAction(this);
    addWidget(newTableAction);
    addWidget(openAction);
    addWidget(saveAction);
    addWidget(undoAction);
    addWidget(redoAction);

    saveAction->setEnabled(false);
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
}

TbxMenuToolBar::~TbxMenuToolBar() = default;

void TbxMenuToolBar::SetSaveEnabled(bool enabled)
{
    saveAction->setEnabled(enabled);
    if (!enabled) {
        undoAction->setEnabled(false);
        redoAction->setEnabled(false);
    }
}

void TbxMenuToolBar::SetUndoEnabled(bool enabled)
{
    undoAction->setEnabled(enabled);
}

void TbxMenuToolBar::SetRedoEnabled(bool enabled)
{
    redoAction->setEnabled(enabled);
}
