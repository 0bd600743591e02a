#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The colour checker's component: names the tool, creates its window on the first request and
// deletes it on release.
class TbxColorUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxColorUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxColorUtils();
    ~TbxColorUtils() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *mainWindow = nullptr;
};
