#pragma once

#include "shell/ActionButton.h"

// Menu tool bar: opens a Tbx table data file.
class TbxOpenAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxOpenAction(QWidget *parent = nullptr);
    ~TbxOpenAction() override;

public slots:
    void OnClickButton();
};
