/*
 * Keeps one tool window, built on the first request and handed out again until Release deletes it.
 */
#include "component/TbxStabilizerMonitor.h"

#include "window/TbxStabilizerMonitorDlg.h"

TbxStabilizerMonitor::TbxStabilizerMonitor()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx DIS Debug Tool");
}

TbxStabilizerMonitor::~TbxStabilizerMonitor() { Release(); }

bool TbxStabilizerMonitor::Initialize() { return true; }

// reset() on an empty pointer does nothing, so the destructor may follow an earlier Release.
void TbxStabilizerMonitor::Release() { m_window.reset(); }

QWidget *TbxStabilizerMonitor::GetMainWidget(QWidget *)
{
    if (m_window)
        return m_window.get();
    m_window = std::make_unique<TbxDIS::TbxStabilizerMonitorDlg>();
    return m_window->InitDialog() ? m_window.get() : nullptr;
}
