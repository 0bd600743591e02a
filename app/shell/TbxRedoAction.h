#pragma once

#include "shell/ActionButton.h"

// Menu tool bar: redoes the last undone value change.
class TbxRedoAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxRedoAction(QWidget *parent = nullptr);
    ~TbxRedoAction() override;

public slots:
    void OnClickButton();
};
