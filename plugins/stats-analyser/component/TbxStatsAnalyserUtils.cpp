/*
 * Keeps at most one analyser window, built and initialised on demand and deleted by Release or the
 * destructor.
 */
#include "component/TbxStatsAnalyserUtils.h"

#include "manager/Tbx3AAnalyzeManager.h"
#include "window/TbxStatsAnalyser.h"

#include <new>
#include <utility>

namespace TUNEBENCH {

TbxStatsAnalyserUtils::TbxStatsAnalyserUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx 3A  Analyser");
}

TbxStatsAnalyserUtils::~TbxStatsAnalyserUtils() { delete std::exchange(m_window, nullptr); }

bool TbxStatsAnalyserUtils::Initialize() { return true; }

void TbxStatsAnalyserUtils::Release()
{
    // The pointer is cleared before the delete, so the destructor later deletes null, which does
    // nothing.
    delete std::exchange(m_window, nullptr);
    // No request of a library about to be unloaded may stay queued.
    Tbx3AAnalyzeManager::GetInstance()->Release();
}

QWidget *TbxStatsAnalyserUtils::GetMainWidget(QWidget *)
{
    if (!m_window) {
        // A failed allocation gives null, which is returned; the next call tries again.
        m_window = new (std::nothrow) TbxStatsAnalyser(nullptr);
        if (m_window)
            m_window->InitWindow();
    }
    return m_window;
}

} // namespace TUNEBENCH
