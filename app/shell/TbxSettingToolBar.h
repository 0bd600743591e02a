#pragma once

#include <QToolBar>

class TbxSettingAction;

// The preferences.
class TbxSettingToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TbxSettingToolBar(QWidget *parent = nullptr);
    ~TbxSettingToolBar() override;

    TbxSettingAction *settingAction = nullptr;
};
