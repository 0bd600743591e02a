#pragma once

#include <QString>

class OrbComponentInternal;
class OrbComponentManager;

// The loaded plug-in whose component carries this display name; null when none does.
OrbComponentInternal *FindComponent(const OrbComponentManager &manager, const QString &name);

// Checks a tool plug-in's record as the component manager loaded it: the module file name, the
// interface identifier, the component's class name and the empty "Keys" list.
void ExpectToolMetaData(const OrbComponentInternal &record, const QString &fileName, const QString &className);

class OrbComponent;
class QWidget;

// Initialises the component, asks twice for its main window (a top-level one whatever the parent,
// the same on both calls), shows and paints it and checks its title; the window, or null on a failure.
QWidget *ExpectShownWindow(OrbComponent &component, const QString &title);
