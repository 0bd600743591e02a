#pragma once

#include "shell/ActionButton.h"

// Setting tool bar: the shell's preferences.
class TbxSettingAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxSettingAction(QWidget *parent = nullptr);
    ~TbxSettingAction() override;

public slots:
    void OnClickButton();
};
