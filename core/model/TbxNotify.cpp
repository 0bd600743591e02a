/*
 * Keeps a duplicate-free list of bound widgets and applies hiding, enabling and repainting through
 * it, passing over any widget that has no parent.
 */
#include "model/TbxNotify.h"

#include <QWidget>

#include <algorithm>

TbxNotify::TbxNotify() = default;

TbxNotify::~TbxNotify() = default;

void TbxNotify::BindWindow(QWidget &widget)
{
    if (std::find(m_windows.begin(), m_windows.end(), &widget) == m_windows.end())
        m_windows.push_back(&widget);
}

void TbxNotify::UnbindWindow(QWidget &widget)
{
    const auto it = std::find(m_windows.begin(), m_windows.end(), &widget);
    if (it != m_windows.end())
        m_windows.erase(it);
}

void TbxNotify::HideWindow()
{
    for (QWidget *widget : m_windows) {
        QWidget *parent = widget->parentWidget();
        if (!parent)
            continue;
        parent->hide();
        parent->repaint();
    }
}

void TbxNotify::EnableWindow()
{
    for (QWidget *widget : m_windows) {
        QWidget *parent = widget->parentWidget();
        if (!parent)
            continue;
        // The widget itself is enabled, while its parent is only repainted; a parent hidden by
        // HideWindow stays hidden after this call.
        widget->setEnabled(true);
        parent->repaint();
    }
}

void TbxNotify::NotifyChange() {}
