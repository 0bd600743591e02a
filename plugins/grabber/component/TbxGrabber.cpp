/*
 * Creates the capture window when it is first asked for and deletes it in Release or the
 * destructor; std::exchange clears the pointer as it hands it over, so the second of the two
 * deletes nothing.
 */
#include "component/TbxGrabber.h"

#include "window/TbxGrabberDlg.h"

#include <new>
#include <utility>

TbxGrabber::TbxGrabber()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Capture Tool");
}

TbxGrabber::~TbxGrabber() { delete std::exchange(m_window, nullptr); }

bool TbxGrabber::Initialize() { return true; }

void TbxGrabber::Release() { delete std::exchange(m_window, nullptr); }

QWidget *TbxGrabber::GetMainWidget(QWidget *)
{
    if (!m_window)
        m_window = new (std::nothrow) TbxGrab::TbxGrabberDlg(nullptr);
    return m_window;
}

bool TbxGrabber::KeepsWindowAcrossTables() const
{
    return true;
}
