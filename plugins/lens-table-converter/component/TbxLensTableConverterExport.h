#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The lens table converter's component: names the tool and creates its window on the first request.
class TbxLensTableConverterExport : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxLensTableConverterExport.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxLensTableConverterExport();
    ~TbxLensTableConverterExport() override;

    bool Initialize() override;
    // Deletes the window, if any; the next GetMainWidget makes a new one.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call; null when the
    // converter cannot be set up (the next call tries again).
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *mainWindow = nullptr;
};
