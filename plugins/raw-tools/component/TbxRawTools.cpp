#include "component/TbxRawTools.h"

#include "window/TbxRawToolsMainWin.h"

#include <new>
#include <utility>

TbxRawTools::TbxRawTools()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx RAW Utilities");
}

TbxRawTools::~TbxRawTools() { Release(); }

bool TbxRawTools::Initialize() { return true; }

void TbxRawTools::Release()
{
    // The window ends a running send and empties the job list as it goes.
    delete std::exchange(mainWindow, nullptr);
}

QWidget *TbxRawTools::GetMainWidget(QWidget *)
{
    if (!mainWindow) {
        auto *window = new (std::nothrow) RawTools::TbxRawToolsMainWin();
        if (window)
            window->Initialize();
        mainWindow = window;
    }
    return mainWindow;
}

bool TbxRawTools::KeepsWindowAcrossTables() const
{
    return true;
}
