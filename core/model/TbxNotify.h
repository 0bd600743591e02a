#pragma once

#include "TbxCoreExport.h"

#include <QObject>
#include <vector>

class QWidget;

// Common base of register items, groups, pages and links: the widgets bound to the object.
// The widgets are not owned; they unbind themselves before they are deleted.
class TBXCORE_EXPORT TbxNotify : public QObject
{
    Q_OBJECT

public:
    TbxNotify();
    ~TbxNotify() override;

    void BindWindow(QWidget &widget);
    void UnbindWindow(QWidget &widget);
    // Hides and repaints the parent of every bound widget that has one.
    void HideWindow();
    // Enables every bound widget that has a parent and repaints that parent.
    void EnableWindow();
    void NotifyChange();

    const std::vector<QWidget *> &GetBoundWindows() const { return m_windows; }

private:
    std::vector<QWidget *> m_windows;
};
