/*
 * Creates the tool's window once, on demand, and frees it in Release or the destructor, whichever
 * comes first.
 */
#include "component/TbxFAUtils.h"

#include "agent/TbxYUVAgent.h"
#include "manager/TbxFAManager.h"
#include "window/TbxFocusAssistDlg.h"

#include <new>
#include <utility>

TbxFAUtils::TbxFAUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Focus Assistant");
}

TbxFAUtils::~TbxFAUtils() { delete std::exchange(m_window, nullptr); }

bool TbxFAUtils::Initialize() { return true; }

void TbxFAUtils::Release()
{
    // The exchange leaves null behind, so the destructor's later delete does nothing and
    // GetMainWidget would build a new window.
    delete std::exchange(m_window, nullptr);
    TbxFAManager::GetInstance()->Release();
    TbxFocusAid::TbxYUVAgent::GetInstance()->Release();
}

QWidget *TbxFAUtils::GetMainWidget(QWidget *)
{
    if (!m_window) {
        m_window = new (std::nothrow) TbxFocusAssistDlg(nullptr);
        if (m_window)
            m_window->Initialize();
    }
    return m_window;
}
