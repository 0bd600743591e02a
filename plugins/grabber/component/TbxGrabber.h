#pragma once

#include "OrbComponent.h"

#include "raw/TbxRawCaptureManager.h"

#include <QObject>
#include <QWidget>

// The capture tool's component: names the tool, holds the RAW capture manager for the plug-in's
// life, creates the capture window on the first request and destroys it when the framework
// releases the plug-in.
class TbxGrabber : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxGrabber.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxGrabber();
    ~TbxGrabber() override;

    bool Initialize() override;
    // Deletes the window, if any; the next GetMainWidget makes a new one.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;
    // The window reads the table only when it acts: it may outlive its table.
    bool KeepsWindowAcrossTables() const override;

private:
    TbxGrab::TbxRawCaptureManager::Scope m_manager;
    QWidget *m_window = nullptr;
};
