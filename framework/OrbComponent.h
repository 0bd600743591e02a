#pragma once

#include "OrbExport.h"

#include <QObject>
#include <QString>

class QWidget;

// Interface of a tool plug-in. A plug-in's root instance derives from QObject and
// OrbComponent and declares the interface identifier below in its metadata.
class ORB_FRAMEWORK_EXPORT OrbComponent
{
public:
    OrbComponent();
    virtual ~OrbComponent();

    virtual bool Initialize() = 0;
    // Deletes the plug-in's main widget, if any; called before the library is unloaded.
    virtual void Release() = 0;
    // Creates the top-level main window on the first call and returns it on every call.
    virtual QWidget *GetMainWidget(QWidget *parent) = 0;
    // True when the main window holds nothing of the loaded table between calls (no page,
    // group or item, no state taken from the table other than its chip and platform), so that
    // the window may stay open while another table of the same chip replaces it. False here.
    virtual bool KeepsWindowAcrossTables() const;

    // Display name, set by the plug-in's constructor.
    QString name;
};

#define OrbComponent_iid "Tunebench.OrbComponent."
Q_DECLARE_INTERFACE(OrbComponent, OrbComponent_iid)
