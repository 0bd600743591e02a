#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

namespace TbxFishEye {
class FishEyeCalibDlg;
}

// The fisheye calibration tool's component: names the tool, creates its window on the first
// request and deletes it on release, after a running calibration has ended.
class TbxFishEyeUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxFishEyeUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxFishEyeUtils();
    ~TbxFishEyeUtils() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    TbxFishEye::FishEyeCalibDlg *mainWindow = nullptr;
};
