#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The RAW utilities' component: names the tool and creates its window on the first request; release
// deletes the window before the library is unloaded.
class TbxRawTools : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxRawTools.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxRawTools();
    ~TbxRawTools() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;
    // The window reads the table only when it acts: it may outlive its table.
    bool KeepsWindowAcrossTables() const override;

private:
    QWidget *mainWindow = nullptr;
};
