#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The I2C register editor's component: names the tool and creates its window on the first request.
class TbxI2cEditor : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxI2cEditor.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxI2cEditor();
    ~TbxI2cEditor() override;

    bool Initialize() override;
    // Deletes the window, if any; the next GetMainWidget makes a new one.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *m_window = nullptr;
};
