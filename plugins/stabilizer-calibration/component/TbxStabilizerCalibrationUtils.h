#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

#include <memory>

class TbxStabilizerCalibrationDlg;

// The DIS calibration tool's component: names the tool, creates the main window with its
// pages on the first request and deletes it when the framework releases the plug-in. The
// calculation managers are static objects of the plug-in and outlive the window.
class TbxStabilizerCalibrationUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxStabilizerCalibrationUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxStabilizerCalibrationUtils();
    ~TbxStabilizerCalibrationUtils() override;

    bool Initialize() override;
    // Deletes the window, if any, once the calculations it started have ended; the next
    // GetMainWidget makes a new one.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    std::unique_ptr<TbxStabilizerCalibrationDlg> m_window;
};
