#pragma once

#include <QToolBar>

class TbxBoardConnectAction;
class TbxBoardDisconnectAction;

// Connect and disconnect; the buttons follow the board link's state.
class TbxConnToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TbxConnToolBar(QWidget *parent = nullptr);
    ~TbxConnToolBar() override;

    // Selects the back-end at index (-1 means 0) unless it is out of range, then refreshes the buttons.
    void SelectInterface(int index);

    TbxBoardConnectAction *connectAction = nullptr;
    TbxBoardDisconnectAction *disconnectAction = nullptr;

public slots:
    void OnCommStateChange(bool bPopupError);
};
