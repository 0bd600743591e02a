#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

#include <memory>

namespace TbxStereoDepth {
class TbxStereoDepthDlg;
}

// The depth-map tool's component: names the tool and creates its window on the first request.
// Release leaves the window alone; it goes with the component when the library is unloaded.
class TbxDepthMapUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxDepthMapUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxDepthMapUtils();
    ~TbxDepthMapUtils() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    std::unique_ptr<TbxStereoDepth::TbxStereoDepthDlg> mainWindow;
};
