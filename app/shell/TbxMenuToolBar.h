#pragma once

#include <QToolBar>

class TbxNewTableAction;
class TbxOpenAction;
class TbxRedoAction;
class TbxSaveAction;
class TbxUndoAction;

// New table, open, save, undo and redo.
class TbxMenuToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TbxMenuToolBar(QWidget *parent = nullptr);
    ~TbxMenuToolBar() override;

    // Disabling save also disables undo and redo.
    void SetSaveEnabled(bool enabled);
    void SetUndoEnabled(bool enabled);
    void SetRedoEnabled(bool enabled);

    TbxNewTableAction *newTableAction = nullptr;
    TbxOpenAction *openAction = nullptr;
    TbxSaveAction *saveAction = nullptr;
    TbxUndoAction *undoAction = nullptr;
    TbxRedoAction *redoAction = nullptr;
};
