/*
 * Creates the analyser window lazily, hands out the same one on later calls, and destroys it in
 * Release or, failing that, in the destructor.
 */
#include "component/TbxFrameAnalyser.h"

#include "capture/TbxRawCaptureManager.h"
#include "window/TbxFrameAnalyserDlg.h"

#include <new>
#include <utility>

namespace TbxFrame {

TbxFrameAnalyser::TbxFrameAnalyser()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx RAW YUV Analyzer");
}

TbxFrameAnalyser::~TbxFrameAnalyser() { delete std::exchange(m_mainWindow, nullptr); }

bool TbxFrameAnalyser::Initialize() { return true; }

void TbxFrameAnalyser::Release()
{
    // The exchange empties the pointer, so the destructor that follows has nothing to delete
    // twice.
    delete std::exchange(m_mainWindow, nullptr);
    // No request of a library about to be unloaded may stay queued.
    TbxRawCaptureManager::GetInstance()->Release();
}

QWidget *TbxFrameAnalyser::GetMainWidget(QWidget *)
{
    if (!m_mainWindow)
        m_mainWindow = new (std::nothrow) TbxFrameAnalyserDlg(nullptr);
    return m_mainWindow;
}

} // namespace TbxFrame
