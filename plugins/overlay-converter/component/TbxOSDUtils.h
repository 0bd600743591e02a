#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The OSD converter's component: names the tool and creates its window on the first
// request; the window lives until the component is destroyed.
class TbxOSDUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxOSDUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxOSDUtils();
    ~TbxOSDUtils() override;

    bool Initialize() override;
    // Nothing to do: the window stays until the component is destroyed.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *mainWindow = nullptr;
};
