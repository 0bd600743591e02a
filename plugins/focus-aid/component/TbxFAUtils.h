#pragma once

#include "OrbComponent.h"

#include <QObject>
#include <QWidget>

class TbxFocusAssistDlg;

// The focus assistant's component: names the tool and creates its window on the first request.
class TbxFAUtils : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrbComponent_iid FILE "TbxFAUtils.json")
    Q_INTERFACES(OrbComponent)

public:
    TbxFAUtils();
    ~TbxFAUtils() override;

    bool Initialize() override;
    // Deletes the window and ends the board requests still outstanding.
    void Release() override;
    // The top-level window (the parent is not used), created and set up on the first call.
    QWidget *GetMainWidget(QWidget *parent) override;

private:
    TbxFocusAssistDlg *m_window = nullptr;
};
