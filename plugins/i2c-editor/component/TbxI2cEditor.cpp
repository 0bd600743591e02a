/*
 * Creates the editor window on demand and deletes it once: std::exchange nulls the pointer, so the
 * destructor finds nothing after Release, and a failed allocation returns null.
 */
#include "component/TbxI2cEditor.h"

#include "window/TbxI2cEditorDlg.h"

#include <new>
#include <utility>

TbxI2cEditor::TbxI2cEditor()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx I2C Editor");
}

TbxI2cEditor::~TbxI2cEditor() { delete std::exchange(m_window, nullptr); }

bool TbxI2cEditor::Initialize() { return true; }

void TbxI2cEditor::Release() { delete std::exchange(m_window, nullptr); }

QWidget *TbxI2cEditor::GetMainWidget(QWidget *)
{
    if (!m_window)
        m_window = new (std::nothrow) TbxI2c::TbxI2cEditorDlg(nullptr);
    return m_window;
}
