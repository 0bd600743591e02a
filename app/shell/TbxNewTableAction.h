#pragma once

#include "shell/ActionButton.h"

// Menu tool bar: creates a new table from a chip template.
class TbxNewTableAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxNewTableAction(QWidget *parent = nullptr);
    ~TbxNewTableAction() override;

public slots:
    void OnClickButton();
};
