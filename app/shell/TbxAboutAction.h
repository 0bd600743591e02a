#pragma once

#include "shell/ActionButton.h"

// Help tool bar: the program's information.
class TbxAboutAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxAboutAction(QWidget *parent = nullptr);
    ~TbxAboutAction() override;

public slots:
    void OnClickButton();
};
