#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

namespace TUNEBENCH {

class TbxStatsAnalyser;

// The 3A analyser's component: names the tool, creates its window on the first request and
// destroys it, with the manager's outstanding picture request, when the framework releases it.
class TbxStatsAnalyserUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxStatsAnalyserUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxStatsAnalyserUtils();
    ~TbxStatsAnalyserUtils() override;

    bool Initialize() override;
    void Release() override;
    // The top-level window (the parent is not used), created on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    TbxStatsAnalyser *m_window = nullptr;
};

} // namespace TUNEBENCH
