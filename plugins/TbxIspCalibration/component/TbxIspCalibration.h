#pragma once

#include "OrbComponent.h"

#include "startup/TbxCalibStartup.h"

#include <QObject>
#include <QWidget>

// The plug-in's component: names the tool, builds the plug-in's single objects for its
// own life (each load of the plug-in makes a new component, which starts from their
// initial state), creates the main window on the first request and destroys it when the
// framework releases the plug-in.
class TbxIspCalibration : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxIspCalibration.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxIspCalibration();
    ~TbxIspCalibration() override;

    bool Initialize() override;
    // Closes and deletes the window, if any; the next GetMainWidget makes a new one.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call; null when
    // it cannot be allocated, in which case the next call tries again.
    QWidget *GetMainWidget(QWidget *parent) override;
    // The window reads the table only when it acts: it may outlive its table.
    bool KeepsWindowAcrossTables() const override;

private:
    TbxCalibStartup m_startup;
    QWidget *m_mainWindow = nullptr;
};
