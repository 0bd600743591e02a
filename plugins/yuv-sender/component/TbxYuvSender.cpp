/*
 * Creates the sender's window on first request and hands out that same one until release, which
 * ends the shared transfer before deleting it.
 */
#include "component/TbxYuvSender.h"

#include "transfer/TbxYuvSendComm.h"
#include "window/TbxYuvSenderDlg.h"

#include <new>
#include <utility>

TbxYuvSender::TbxYuvSender()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx YUV Utilities");
}

TbxYuvSender::~TbxYuvSender() { Release(); }

bool TbxYuvSender::Initialize() { return true; }

void TbxYuvSender::Release()
{
    TbxYuv::TbxYuvSendComm::GetInstance().Release();
    // Clearing the pointer makes a repeated release, as from the destructor, harmless.
    delete std::exchange(mainWindow, nullptr);
}

QWidget *TbxYuvSender::GetMainWidget(QWidget *)
{
    if (!mainWindow) {
        auto *window = new (std::nothrow) TbxYuv::TbxYuvSenderDlg();
        if (window)
            window->Init();
        mainWindow = window;
    }
    return mainWindow;
}
