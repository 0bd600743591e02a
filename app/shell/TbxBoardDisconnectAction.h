#pragma once

#include "shell/ActionButton.h"

// Connection tool bar: closes the board link.
class TbxBoardDisconnectAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxBoardDisconnectAction(QWidget *parent = nullptr);
    ~TbxBoardDisconnectAction() override;

public slots:
    void OnClickButton();
};
