#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

namespace TbxFrame {

class TbxFrameAnalyserDlg;

// The RAW/YUV analyser's component: names the tool, creates its window on the first request and
// destroys it, cancelling a dump in flight, when the framework releases it.
class TbxFrameAnalyser : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxFrameAnalyser.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxFrameAnalyser();
    ~TbxFrameAnalyser() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    TbxFrameAnalyserDlg *m_mainWindow = nullptr;
};

} // namespace TbxFrame
