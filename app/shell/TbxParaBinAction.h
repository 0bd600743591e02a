#pragma once

#include "shell/ActionButton.h"

// Function tool bar: binary parameter images.
class TbxParaBinAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxParaBinAction(QWidget *parent = nullptr);
    ~TbxParaBinAction() override;

public slots:
    void OnClickButton();
};
