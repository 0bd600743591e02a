#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

class TbxStitchToolsDlg;

// The stitching tool's component: names the tool, creates its window on the first request and,
// on release, waits for the tool's running tasks before it deletes the window.
class TbxStitchTools : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxStitchTools.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxStitchTools();
    ~TbxStitchTools() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;
    // The window reads the table only when it acts: it may outlive its table.
    bool KeepsWindowAcrossTables() const override;

private:
    TbxStitchToolsDlg *m_mainDialog = nullptr;
};
