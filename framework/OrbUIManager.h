#pragma once

#include "OrbExport.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;
class OrbAbstractPart;
class OrbUIEventHandler;
class OrbUIEventListener;
class OrbUIPartListener;
class OrbUISearchCollection;

// Registry of named UI parts and of named UI events with their listeners.
class ORB_FRAMEWORK_EXPORT OrbUIManager : public QObject
{
    Q_OBJECT

public:
    OrbUIManager();
    ~OrbUIManager() override;

    static OrbUIManager *getInstance();

    // Appends the part unless it, or a part of the same name, is registered.
    void AddPart(OrbAbstractPart *part);
    // Takes the part out of the list, tells the listener (registered or not)
    // and deletes the part when it is owned.
    void RemovePart(OrbAbstractPart *part);
    void RemoveAllParts();
    OrbAbstractPart *GetPart(const QString &name) const;
    void FocusPart(OrbAbstractPart *part, QWidget *widget) const;

    void AddEventListener(const QString &name, OrbUIEventListener *listener);
    // Removes the listener from the first handler that holds it.
    void RemoveEventListener(OrbUIEventListener *listener);
    void TriggerEvent(const QString &name, void *data, const void *data2);
    void RemoveEventHandler(QString name);
    void RemoveAllEventHandlers();

    // Asks every registered part to add its hits for text to the collection.
    void Search(const QString &text, OrbUISearchCollection *collection);

    QList<OrbAbstractPart *> parts;
    QList<OrbUIEventHandler *> handlers;
    OrbUIPartListener *partListener = nullptr;
};
