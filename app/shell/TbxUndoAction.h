#pragma once

#include "shell/ActionButton.h"

// Menu tool bar: undoes the last recorded value change.
class TbxUndoAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxUndoAction(QWidget *parent = nullptr);
    ~TbxUndoAction() override;

public slots:
    void OnClickButton();
};
