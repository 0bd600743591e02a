#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

class TbxFocusSimulatorDlg;

// The AF filter simulator's component: names the tool and creates its window on the first
// request; the window lives until the component is destroyed.
class TbxAFUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxAFUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxAFUtils();
    ~TbxAFUtils() override;

    bool Initialize() override;
    // Nothing to do: the window stays until the component is destroyed.
    void Release() override;
    // The top-level window (the parent is not used), created and set up on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    TbxFocusSimulatorDlg *m_window = nullptr;
};
