#pragma once

#include <QString>

class QWidget;

namespace TbxBusEdit {

// Gives a form's widget its object name (the slots are connected by name) and returns it.
template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Qt's save dialog for a settings file: caption title, proposing proposed (in the current folder),
// filter in the "|" list form. The chosen path; empty when cancelled.
QString AskSettingsSaveName(const QString &title, const QString &proposed, const QString &filter);

} // namespace TbxBusEdit
