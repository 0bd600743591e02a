#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The YUV sender's component: names the tool, creates its window on the first request and, on
// release, ends a running transfer and deletes the window.
class TbxYuvSender : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxYuvSender.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxYuvSender();
    ~TbxYuvSender() override;

    bool Initialize() override;
    // Cancels a running transfer, waits for its end and deletes the window.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *mainWindow = nullptr;
};
