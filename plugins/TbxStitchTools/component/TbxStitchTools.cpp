#include "component/TbxStitchTools.h"

#include "shell/TbxStitchTasks.h"
#include "shell/TbxStitchToolsDlg.h"

#include <new>
#include <utility>

TbxStitchTools::TbxStitchTools()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Stitching Tool");
}

TbxStitchTools::~TbxStitchTools() { Release(); }

bool TbxStitchTools::Initialize() { return true; }

void TbxStitchTools::Release()
{
    // A task's code lives in this library and its end goes to a page: both must be done first.
    TbxStitchTasks::GetInstance()->WaitForAll();
    delete std::exchange(m_mainDialog, nullptr);
}

QWidget *TbxStitchTools::GetMainWidget(QWidget *)
{
    if (!m_mainDialog) {
        m_mainDialog = new (std::nothrow) TbxStitchToolsDlg(nullptr);
        if (m_mainDialog)
            m_mainDialog->Init();
    }
    return m_mainDialog;
}

bool TbxStitchTools::KeepsWindowAcrossTables() const
{
    return true;
}
