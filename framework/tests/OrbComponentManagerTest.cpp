#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QStringList ComponentNames(const OrbComponentManager &manager)
{
    QStringList names;
    for (const OrbComponentInternal *record : manager.components) {
        EXPECT_NE(record->component, nullptr);
        if (record->component)
            names << record->component->name;
    }
    return names;
}

int ReleaseCount(const QString &name)
{
    return qApp->property(("release_" + name.toUtf8()).constData()).toInt();
}

QWidget *FindWindow(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("window_") + name)
            return widget;
    }
    return nullptr;
}

QStringList LogLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy)
        lines << args.at(1).toString();
    return lines;
}

} // namespace

TEST(OrbComponentManager, ScanLoadsOnlyComponentsWithTheLowerCaseSuffixInNameOrder)
{
    QSignalSpy logSpy(OrbLoggingManager::getInstance()->GetLogger(QStringLiteral("System")),
                      SIGNAL(NewLogReceived(OrbLogLevel, QString)));
    OrbComponentManager manager;
    manager.ScanComponents();

    // c.SO and a.txt are skipped for their endings (a.txt would load a.so again),
    // notplugin.so does not load as a plug-in, noncomponent.so is no OrbComponent.
    EXPECT_EQ(ComponentNames(manager), QStringList({"a", "B"}));
    for (const OrbComponentInternal *record : manager.components) {
        EXPECT_TRUE(record->loader.isLoaded());
        EXPECT_EQ(QFileInfo(record->loader.fileName()).fileName(),
                  record->component->name + QStringLiteral(".so"));
    }

    // The non-component plug-in was instantiated, then unloaded with its instance.
    EXPECT_GE(qApp->property("noncomponent_created").toInt(), 1);
    EXPECT_EQ(qApp->property("noncomponent_alive").toInt(), 0);

    const QStringList lines = LogLines(logSpy);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().endsWith("[I] Loading components defInition...\n"));
    EXPECT_EQ(lines.filter("[W] Plug-in \"noncomponent\" is not an OrbComponent, unloaded.").size(), 1);
    EXPECT_TRUE(lines.filter("directory does not exist").isEmpty());

    manager.UnloadComponents();
}

TEST(OrbComponentManager, UnloadReleasesEachComponentOnceAndEmptiesTheList)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    ASSERT_EQ(ComponentNames(manager), QStringList({"a", "B"}));

    QPointer<QWidget> window = manager.components.first()->component->GetMainWidget(nullptr);
    ASSERT_FALSE(window.isNull());

    const int releasedA = ReleaseCount("a");
    const int releasedB = ReleaseCount("B");
    manager.UnloadComponents();
    EXPECT_TRUE(manager.components.isEmpty());
    EXPECT_EQ(ReleaseCount("a"), releasedA + 1);
    EXPECT_EQ(ReleaseCount("B"), releasedB + 1);
    EXPECT_TRUE(window.isNull());

    manager.UnloadComponents();
    EXPECT_TRUE(manager.components.isEmpty());
    EXPECT_EQ(ReleaseCount("a"), releasedA + 1);
    EXPECT_EQ(ReleaseCount("B"), releasedB + 1);
}

TEST(OrbComponentManager, RescanAfterUnloadGivesFreshComponentsWithoutWindows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    for (OrbComponentInternal *record : manager.components)
        record->component->GetMainWidget(nullptr);
    ASSERT_NE(FindWindow("a"), nullptr);
    manager.UnloadComponents();
    EXPECT_EQ(FindWindow("a"), nullptr);
    EXPECT_EQ(FindWindow("B"), nullptr);

    manager.ScanComponents();
    ASSERT_EQ(ComponentNames(manager), QStringList({"a", "B"}));
    for (OrbComponentInternal *record : manager.components) {
        const QString name = record->component->name;
        EXPECT_EQ(FindWindow(name), nullptr) << name.toStdString();
        QWidget *first = record->component->GetMainWidget(nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, FindWindow(name));
        EXPECT_EQ(first->parentWidget(), nullptr);
        EXPECT_EQ(record->component->GetMainWidget(nullptr), first);
    }
    manager.UnloadComponents();
}

TEST(OrbComponentManager, ScanWithoutUnloadAppendsFurtherRecords)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    manager.ScanComponents();
    EXPECT_EQ(ComponentNames(manager), QStringList({"a", "B", "a", "B"}));

    const int releasedA = ReleaseCount("a");
    manager.UnloadComponents();
    EXPECT_TRUE(manager.components.isEmpty());
    EXPECT_EQ(ReleaseCount("a"), releasedA + 2);
}

TEST(OrbComponentInternal, InitOfAMissingLibraryFailsAndDisposeIsHarmless)
{
    OrbComponentInternal record;
    EXPECT_FALSE(record.Init(QStringLiteral("does_not_exist")));
    EXPECT_EQ(record.component, nullptr);
    record.Dispose();

    OrbComponentInternal loaded;
    ASSERT_TRUE(loaded.Init(QStringLiteral("a")));
    OrbComponent *component = loaded.component;
    ASSERT_NE(component, nullptr);
    // A second Init on a loaded record changes nothing.
    EXPECT_TRUE(loaded.Init(QStringLiteral("B")));
    EXPECT_EQ(loaded.component, component);
    EXPECT_EQ(component->name, QStringLiteral("a"));
}

TEST(OrbComponentManager, AKeptPlugInStaysLoadedWithItsWindowThroughAReload)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    ASSERT_EQ(ComponentNames(manager), QStringList({"a", "B"}));
    OrbComponentInternal *a = manager.components.first();
    EXPECT_FALSE(a->HasWindow());
    QPointer<QWidget> window = a->OpenWindow(nullptr);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(a->HasWindow());
    manager.components.last()->OpenWindow(nullptr);

    const int releasedA = ReleaseCount("a");
    const int releasedB = ReleaseCount("B");
    manager.UnloadComponents({a});
    EXPECT_EQ(manager.components, QList<OrbComponentInternal *>({a}));
    EXPECT_EQ(ReleaseCount("a"), releasedA);
    EXPECT_EQ(ReleaseCount("B"), releasedB + 1);
    EXPECT_EQ(FindWindow("B"), nullptr);

    // The rescan loads B afresh behind a, in the folder's order; a keeps its window.
    manager.RescanComponents();
    ASSERT_EQ(ComponentNames(manager), QStringList({"a", "B"}));
    EXPECT_EQ(manager.components.first(), a);
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(a->HasWindow());
    EXPECT_FALSE(manager.components.last()->HasWindow());

    manager.UnloadComponents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ReleaseCount("a"), releasedA + 1);
}
