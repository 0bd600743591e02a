#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

#include <memory>

namespace TbxDIS {
class TbxStabilizerMonitorDlg;
}

// The DIS debug monitor's component: names the tool and creates its window on the first request.
class TbxStabilizerMonitor : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxStabilizerMonitor.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxStabilizerMonitor();
    ~TbxStabilizerMonitor() override;

    bool Initialize() override;
    // Deletes the window.
    void Release() override;
    // The top-level window (the parent is not used), created and set up on the first call; null
    // when its set-up failed.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    std::unique_ptr<TbxDIS::TbxStabilizerMonitorDlg> m_window;
};
