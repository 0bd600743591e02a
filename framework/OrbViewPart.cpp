#include "OrbViewPart.h"

#include <QDockWidget>

OrbViewPart::OrbViewPart() = default;

OrbViewPart::~OrbViewPart() = default;

QAction *OrbViewPart::GetToggleAction() const
{
    auto *dock = qobject_cast<QDockWidget *>(container);
    return dock ? dock->toggleViewAction() : nullptr;
}
