#pragma once

#include "OrbExport.h"

#include <QAction>

// An action whose triggered(bool) runs its own virtual slot Run.
class ORB_FRAMEWORK_EXPORT OrbAction : public QAction
{
    Q_OBJECT

public:
    OrbAction();
    ~OrbAction() override;

    // Connects triggered(bool) to Run once more (one further Run per trigger).
    void ConnectRunSlot() const;

public slots:
    virtual void Run(bool checked);
};
