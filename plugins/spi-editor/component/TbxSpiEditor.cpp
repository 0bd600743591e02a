/*
 * Creates the editor window on demand and deletes it on Release or destruction; swapping the
 * pointer for null lets both run, in turn, without deleting twice.
 */
#include "component/TbxSpiEditor.h"

#include "window/TbxSpiEditorDlg.h"

#include <new>
#include <utility>

TbxSpiEditor::TbxSpiEditor()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx SPI Editor");
}

TbxSpiEditor::~TbxSpiEditor() { delete std::exchange(m_window, nullptr); }

bool TbxSpiEditor::Initialize() { return true; }

void TbxSpiEditor::Release() { delete std::exchange(m_window, nullptr); }

QWidget *TbxSpiEditor::GetMainWidget(QWidget *)
{
    if (!m_window)
        m_window = new (std::nothrow) TbxSpi::TbxSpiEditorDlg(nullptr);
    return m_window;
}
