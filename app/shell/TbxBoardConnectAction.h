#pragma once

#include "shell/ActionButton.h"

// Connection tool bar: opens the board link.
class TbxBoardConnectAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxBoardConnectAction(QWidget *parent = nullptr);
    ~TbxBoardConnectAction() override;

public slots:
    void OnClickButton();
};
