#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The FMU mode calculator's component: names the tool and creates its window on the first
// request; the window lives until the component is destroyed.
class TbxFMUUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxFMUUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxFMUUtils();
    ~TbxFMUUtils() override;

    bool Initialize() override;
    // Nothing to do: the window stays until the component is destroyed.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *mainWindow = nullptr;
};
