#pragma once

#include <QToolBar>

class TbxPluginSelectCombo;

// The plug-in selector.
class TbxPluginsToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TbxPluginsToolBar(QWidget *parent = nullptr);
    ~TbxPluginsToolBar() override;

    TbxPluginSelectCombo *selector = nullptr;
};
