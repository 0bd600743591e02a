#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

// The SPI register editor's component: names the tool and creates its window on the first request.
class TbxSpiEditor : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxSpiEditor.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxSpiEditor();
    ~TbxSpiEditor() override;

    bool Initialize() override;
    // Deletes the window, if any; the next GetMainWidget makes a new one.
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    QWidget *m_window = nullptr;
};
