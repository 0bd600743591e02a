#include "component/TbxAFUtils.h"

#include "window/TbxFocusSimulatorDlg.h"

#include <new>
#include <utility>

TbxAFUtils::TbxAFUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Auto Focus Simulator");
}

TbxAFUtils::~TbxAFUtils() { delete std::exchange(m_window, nullptr); }

bool TbxAFUtils::Initialize() { return true; }

void TbxAFUtils::Release() {}

QWidget *TbxAFUtils::GetMainWidget(QWidget *)
{
    if (!m_window) {
        m_window = new (std::nothrow) TbxFocusSimulatorDlg(nullptr);
        if (m_window)
            m_window->InitDialog();
    }
    return m_window;
}
