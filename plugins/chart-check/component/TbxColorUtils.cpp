/*
 * Owns the checker's single window: the first GetMainWidget call builds and initializes it, later
 * calls return it, and Release, which the destructor also runs, deletes it and clears the pointer.
 */
#include "component/TbxColorUtils.h"

#include "window/CheckerDlg.h"

#include <new>
#include <utility>

TbxColorUtils::TbxColorUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Color Checker");
}

TbxColorUtils::~TbxColorUtils() { Release(); }

bool TbxColorUtils::Initialize() { return true; }

void TbxColorUtils::Release() { delete std::exchange(mainWindow, nullptr); }

QWidget *TbxColorUtils::GetMainWidget(QWidget *)
{
    if (!mainWindow) {
        auto *window = new (std::nothrow) CheckerDlg();
        if (window)
            window->Initialize();
        mainWindow = window;
    }
    return mainWindow;
}
