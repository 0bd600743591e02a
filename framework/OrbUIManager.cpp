#include "OrbUIManager.h"

#include "OrbAbstractPart.h"
#include "OrbUIEventHandler.h"
#include "OrbUIEventListener.h"
#include "OrbUIPartListener.h"

#include <utility>

namespace {
OrbUIManager g_uiManager;
}

OrbUIManager::OrbUIManager() = default;

// Parts and handlers are removed explicitly before exit; only the lists go here.
OrbUIManager::~OrbUIManager() = default;

OrbUIManager *OrbUIManager::getInstance()
{
    return &g_uiManager;
}

void OrbUIManager::AddPart(OrbAbstractPart *part)
{
    if (!part)
        return;
    for (const OrbAbstractPart *entry : qAsConst(parts)) {
        if (entry == part || entry->name == part->name)
            return;
    }
    parts.append(part);
    if (partListener)
        partListener->OnPartAdded(part);
}

void OrbUIManager::RemovePart(OrbAbstractPart *part)
{
    if (!part)
        return;
    parts.removeOne(part);
    if (partListener)
        partListener->OnPartRemoved(part);
    if (part->owned)
        delete part;
}

void OrbUIManager::RemoveAllParts()
{
    // The list is taken out first: each removal would change it.
    const QList<OrbAbstractPart *> removed = std::exchange(parts, {});
    for (OrbAbstractPart *part : removed)
        RemovePart(part);
}

OrbAbstractPart *OrbUIManager::GetPart(const QString &name) const
{
    for (OrbAbstractPart *part : parts) {
        if (part->name == name)
            return part;
    }
    return nullptr;
}

void OrbUIManager::FocusPart(OrbAbstractPart *part, QWidget *widget) const
{
    if (partListener)
        partListener->OnPartFocused(part, widget);
}

void OrbUIManager::AddEventListener(const QString &name, OrbUIEventListener *listener)
{
    if (!listener)
        return;
    for (OrbUIEventHandler *handler : qAsConst(handlers)) {
        if (handler->name == name) {
            if (!handler->listeners.contains(listener))
                handler->listeners.append(listener);
            return;
        }
    }
    auto *handler = new OrbUIEventHandler();
    handler->name = name;
    handler->listeners.append(listener);
    handlers.append(handler);
}

void OrbUIManager::RemoveEventListener(OrbUIEventListener *listener)
{
    if (!listener)
        return;
    for (OrbUIEventHandler *handler : qAsConst(handlers)) {
        if (handler->listeners.removeOne(listener))
            return;
    }
}

void OrbUIManager::TriggerEvent(const QString &name, void *data, const void *data2)
{
    for (OrbUIEventHandler *handler : qAsConst(handlers)) {
        if (handler->name == name) {
            // A copy, so that a listener may unregister itself while it is called.
            const QList<OrbUIEventListener *> listeners = handler->listeners;
            const QString eventName = handler->name;
            for (OrbUIEventListener *listener : listeners)
                listener->OnEvent(eventName, data, data2);
            return;
        }
    }
}

void OrbUIManager::RemoveEventHandler(QString name)
{
    for (int i = 0; i < handlers.size(); ++i) {
        if (handlers.at(i)->name == name) {
            delete handlers.takeAt(i);
            return;
        }
    }
}

void OrbUIManager::RemoveAllEventHandlers()
{
    qDeleteAll(std::exchange(handlers, {}));
}

void OrbUIManager::Search(const QString &text, OrbUISearchCollection *collection)
{
    for (OrbAbstractPart *part : qAsConst(parts))
        part->OnSearch(text, collection);
}
