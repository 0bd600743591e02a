/*
 * Helpers for plug-in load tests look a record up, compare its loader's metadata and open its
 * window. Mismatches are non-fatal expectations, so one run can report several; a caller must test
 * the returned pointers for null before using them.
 */
#include "ToolPluginCheck.h"

#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <gtest/gtest.h>

OrbComponentInternal *FindComponent(const OrbComponentManager &manager, const QString &name)
{
    for (OrbComponentInternal *record : manager.components) {
        // Records without a component are skipped; of equal names the first wins.
        if (record->component && record->component->name == name)
            return record;
    }
    return nullptr;
}

void ExpectToolMetaData(const OrbComponentInternal &record, const QString &fileName, const QString &className)
{
    EXPECT_EQ(QFileInfo(record.loader.fileName()).fileName(), fileName);
    const QJsonObject metaData = record.loader.metaData();
    EXPECT_EQ(metaData.value(QStringLiteral("IID")).toString(), QStringLiteral("Tunebench.OrbComponent."));
    EXPECT_EQ(metaData.value(QStringLiteral("className")).toString(), className);
    EXPECT_EQ(metaData.value(QStringLiteral("MetaData")).toObject(), QJsonObject({{QStringLiteral("Keys"), QJsonArray()}}));
}

QWidget *ExpectShownWindow(OrbComponent &component, const QString &title)
{
    EXPECT_TRUE(component.Initialize());
    QWidget parent;
    QWidget *window = component.GetMainWidget(&parent);
    if (!window) {
        ADD_FAILURE() << "no main window";
        return nullptr;
    }
    // The local parent dies on return and would delete a child window with it, so the window must
    // be parentless for the returned pointer to stay valid.
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(component.GetMainWidget(nullptr), window);
    window->showNormal();
    window->activateWindow();
    EXPECT_TRUE(window->isVisible());
    window->repaint(); // some windows refresh their title when painted
    EXPECT_EQ(window->windowTitle(), title);
    return window;
}
