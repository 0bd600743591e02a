#pragma once

// Small helpers of the colour LUT forms built in code: widgets get the object names by
// which the forms' users (and tests) find them.

#include <QLabel>
#include <QString>

namespace ClutFormParts {

template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QLabel *Label(const QString &text, const char *name, QWidget *parent)
{
    return Named(new QLabel(text, parent), name);
}

} // namespace ClutFormParts
