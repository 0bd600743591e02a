#pragma once

#include "OrbAbstractPart.h"

class QAction;

// A dockable part.
class ORB_FRAMEWORK_EXPORT OrbViewPart : public OrbAbstractPart
{
public:
    OrbViewPart();
    ~OrbViewPart() override;

    // The container's show/hide action when it is a dock widget, else none.
    QAction *GetToggleAction() const;

    QString title;
    // Dock area code: 1 top, 2 right, 3 bottom, any other value left.
    qint32 dockArea = 0;
};
