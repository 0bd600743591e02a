/*
 * Owns the converter window for the plug-in host and hands it out on request. Release and the
 * destructor both empty the pointer as they delete, so calling one after the other deletes the
 * window once.
 */
#include "component/TbxLensTableConverterExport.h"

#include "window/TbxLMFConvertDlg.h"

#include <memory>
#include <new>
#include <utility>

TbxLensTableConverterExport::TbxLensTableConverterExport()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx LMF Converter");
}

TbxLensTableConverterExport::~TbxLensTableConverterExport() { delete std::exchange(mainWindow, nullptr); }

bool TbxLensTableConverterExport::Initialize() { return true; }

void TbxLensTableConverterExport::Release() { delete std::exchange(mainWindow, nullptr); }

QWidget *TbxLensTableConverterExport::GetMainWidget(QWidget *)
{
    if (!mainWindow) {
        // The unique_ptr deletes a window whose Init fails, so mainWindow stays null.
        std::unique_ptr<TbxLmf::TbxLMFConvertDlg> window(new (std::nothrow) TbxLmf::TbxLMFConvertDlg(nullptr));
        if (window && window->Init())
            mainWindow = window.release();
    }
    return mainWindow;
}
