#pragma once

#include <QToolBar>

class TbxParaBinAction;
class TbxRegRWAction;

// The raw register editor and the binary parameter images.
class TbxFuncToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TbxFuncToolBar(QWidget *parent = nullptr);
    ~TbxFuncToolBar() override;

    void SetBinEnabled(bool enabled);

    TbxRegRWAction *regAction = nullptr;
    TbxParaBinAction *binAction = nullptr;
};
