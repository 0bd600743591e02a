/*
 * Checks how the UI manager registers, removes and searches parts and delivers events, and also
 * covers the search collection, the dock toggle action and the action's run slot. Test doubles
 * turn calls into lists: parts record searches and their own destruction, the part listener
 * records notifications, and event listeners append to one shared vector so that the order between
 * them shows. Ownership shapes the setup: a part whose owned flag is left alone is deleted on
 * removal and so comes from new, while a stack part has owned set to false before the manager gets
 * it.
 */
#include "OrbAction.h"
#include "OrbUIEventHandler.h"
#include "OrbUIEventListener.h"
#include "OrbUIManager.h"
#include "OrbUIPartListener.h"
#include "OrbUISearchCollection.h"
#include "OrbUISearchItem.h"
#include "OrbViewPart.h"

#include <QDockWidget>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A part that reports its deletion through a flag outside itself, since the test cannot read the
// part afterwards. Both pointers are optional and not owned, and what they point to must outlive
// the part.
class TestPart : public OrbViewPart
{
public:
    TestPart(const char *partName, bool *destroyed = nullptr, Calls *searches = nullptr)
        : destroyed(destroyed)
        , searches(searches)
    {
        name = QString::fromLatin1(partName);
    }
    ~TestPart() override
    {
        if (destroyed)
            *destroyed = true;
    }

    bool CreateWidget() override
    {
        // Created without a parent, and this class never deletes it. A test that sees the widget
        // vanish has therefore seen the code behind the part clean up.
        widget = new QWidget();
        return true;
    }

    void OnSearch(const QString &text, OrbUISearchCollection *) override
    {
        if (searches)
            searches->push_back(name.toStdString() + ":" + text.toStdString());
    }

    bool *destroyed;
    Calls *searches;
};

class RecordingPartListener : public OrbUIPartListener
{
public:
    void OnPartAdded(OrbAbstractPart *part) override
    {
        calls.push_back("added " + part->name.toStdString());
        // The part gets its widget while AddPart is still running, as part of the notification.
        part->CreateWidget();
    }
    void OnPartFocused(OrbAbstractPart *part, QWidget *) override
    {
        calls.push_back("focused " + part->name.toStdString());
    }
    void OnPartRemoved(OrbAbstractPart *part) override
    {
        // The part is still alive here: its name and widget can be read.
        calls.push_back("removed " + part->name.toStdString());
    }

    Calls calls;
};

// One delivered event. The two data pointers are kept as received, so a test can compare addresses
// and show that the payload was passed through and not copied.
struct EventCall
{
    std::string listener;
    QString name;
    void *data;
    const void *data2;
};

class RecordingEventListener : public OrbUIEventListener
{
public:
    RecordingEventListener(const char *id, std::vector<EventCall> *calls)
        : id(id)
        , calls(calls)
    {
    }
    void OnEvent(const QString &name, void *data, const void *data2) override
    {
        calls->push_back({id, name, data, data2});
    }

    std::string id;
    // Shared by the listeners of a test. Separate lists would show who was called but not in which
    // order.
    std::vector<EventCall> *calls;
};

class TestSearchItem : public OrbUISearchItem
{
public:
    void Activate() override {}
};

// Counts runs, so that a trigger reaching Run twice can be told from one that reaches it once.
class CountingAction : public OrbAction
{
public:
    void Run(bool) override { ++runs; }
    int runs = 0;
};

} // namespace

TEST(OrbUIManager, AddPartRefusesNullTheSamePartAndDuplicateNames)
{
    OrbUIManager manager;
    RecordingPartListener listener;
    manager.partListener = &listener;
    auto *first = new TestPart("com.orb.test.view");
    // A different object with the same name: it must be refused for its name, whereas the second
    // AddPart(first) repeats the pointer itself.
    auto *twin = new TestPart("com.orb.test.view");

    manager.AddPart(nullptr);
    manager.AddPart(first);
    manager.AddPart(first);
    manager.AddPart(twin);

    EXPECT_EQ(manager.parts, QList<OrbAbstractPart *>({first}));
    EXPECT_EQ(listener.calls, Calls({"added com.orb.test.view"}));
    EXPECT_EQ(manager.GetPart(QStringLiteral("com.orb.test.view")), first);
    EXPECT_EQ(manager.GetPart(QStringLiteral("com.orb.test.other")), nullptr);

    manager.FocusPart(first, nullptr);
    EXPECT_EQ(listener.calls.back(), "focused com.orb.test.view");

    // The manager refused twin and does not own it, so the test has to delete it. first was
    // accepted and is deleted by RemoveAllParts.
    delete twin;
    manager.RemoveAllParts();
}

TEST(OrbUIManager, RemovePartOfAnUnregisteredPartNotifiesAndDeletesWhenOwned)
{
    OrbUIManager manager;
    RecordingPartListener listener;
    manager.partListener = &listener;

    bool ownedDestroyed = false;
    auto *owned = new TestPart("owned", &ownedDestroyed);
    owned->CreateWidget();
    // QPointer becomes null when its widget is deleted, so it can be checked after the part is
    // gone.
    QPointer<QWidget> ownedWidget = owned->widget;
    // The part was never added, yet removal still notifies the listener and then deletes the part
    // with its widget.
    manager.RemovePart(owned);
    EXPECT_EQ(listener.calls, Calls({"removed owned"}));
    EXPECT_TRUE(ownedDestroyed);
    EXPECT_TRUE(ownedWidget.isNull());

    bool keptDestroyed = false;
    TestPart kept("kept", &keptDestroyed);
    // Needed because kept lives on the stack: with owned left set, RemovePart would delete an
    // object that did not come from new.
    kept.owned = false;
    manager.RemovePart(&kept);
    manager.RemovePart(nullptr);
    // The null part added no entry, so the list grew by "removed kept" alone.
    EXPECT_EQ(listener.calls, Calls({"removed owned", "removed kept"}));
    EXPECT_FALSE(keptDestroyed);
}

TEST(OrbUIManager, RemoveAllPartsTellsTheListenerAboutEveryPartInOrder)
{
    OrbUIManager manager;
    RecordingPartListener listener;
    manager.partListener = &listener;

    bool destroyed[3] = {false, false, false};
    TestPart kept("p2", &destroyed[2]);
    kept.owned = false;
    manager.AddPart(new TestPart("p0", &destroyed[0]));
    manager.AddPart(new TestPart("p1", &destroyed[1]));
    manager.AddPart(&kept);
    // Drops the three "added" entries, leaving the removals to be compared by themselves.
    listener.calls.clear();

    manager.RemoveAllParts();
    EXPECT_EQ(listener.calls, Calls({"removed p0", "removed p1", "removed p2"}));
    EXPECT_TRUE(manager.parts.isEmpty());
    EXPECT_TRUE(destroyed[0]);
    EXPECT_TRUE(destroyed[1]);
    // Removed from the list and announced like the others, but left alive because owned is false.
    EXPECT_FALSE(destroyed[2]);
}

TEST(OrbUIManager, EventsReachListenersOnceEachInRegistrationOrder)
{
    OrbUIManager manager;
    std::vector<EventCall> calls;
    RecordingEventListener first("first", &calls);
    RecordingEventListener second("second", &calls);
    manager.AddEventListener(QStringLiteral("CHIP_Refresh"), &first);
    manager.AddEventListener(QStringLiteral("CHIP_Refresh"), &second);
    manager.AddEventListener(QStringLiteral("CHIP_Refresh"), &first);
    manager.AddEventListener(QStringLiteral("CHIP_Refresh"), nullptr);
    ASSERT_EQ(manager.handlers.size(), 1);
    // Four calls leave two listeners: the repeated first and the null one are ignored, and first
    // keeps its earlier place.
    EXPECT_EQ(manager.handlers.first()->listeners.size(), 2);

    int payload = 7;
    const char *payload2 = "x";
    manager.TriggerEvent(QStringLiteral("CHIP_Refresh"), &payload, payload2);
    // An event name without a handler is ignored. Had it reached a listener, the count below would
    // be more than 2.
    manager.TriggerEvent(QStringLiteral("NoHandler"), &payload, payload2);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].listener, "first");
    EXPECT_EQ(calls[1].listener, "second");
    for (const EventCall &call : calls) {
        EXPECT_EQ(call.name, QStringLiteral("CHIP_Refresh"));
        EXPECT_EQ(call.data, &payload);
        EXPECT_EQ(call.data2, payload2);
    }
    manager.RemoveAllEventHandlers();
    EXPECT_TRUE(manager.handlers.isEmpty());
}

TEST(OrbUIManager, RemoveEventListenerRemovesFromTheFirstHandlerOnly)
{
    OrbUIManager manager;
    std::vector<EventCall> calls;
    RecordingEventListener listener("l", &calls);
    manager.AddEventListener(QStringLiteral("one"), &listener);
    manager.AddEventListener(QStringLiteral("two"), &listener);

    // The listener sits under "one" and "two". One call takes it out of "one", the handler
    // registered first, so the event "two" still arrives.
    manager.RemoveEventListener(&listener);
    manager.TriggerEvent(QStringLiteral("one"), nullptr, nullptr);
    manager.TriggerEvent(QStringLiteral("two"), nullptr, nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, QStringLiteral("two"));

    manager.RemoveEventHandler(QStringLiteral("two"));
    ASSERT_EQ(manager.handlers.size(), 1);
    // Handler "one" stays registered although its last listener was removed. Losing listeners does
    // not remove a handler.
    EXPECT_EQ(manager.handlers.first()->name, QStringLiteral("one"));
    manager.TriggerEvent(QStringLiteral("two"), nullptr, nullptr);
    EXPECT_EQ(calls.size(), 1u);
    manager.RemoveAllEventHandlers();
}

TEST(OrbUIManager, SearchAsksEveryPartInRegistrationOrder)
{
    OrbUIManager manager;
    Calls searches;
    // Added as b before a, so registration order differs from name order and a sorted search would
    // fail. No part listener is set, so adding and removing must work without one.
    manager.AddPart(new TestPart("b", nullptr, &searches));
    manager.AddPart(new TestPart("a", nullptr, &searches));
    OrbUISearchCollection collection;
    manager.Search(QStringLiteral("gain"), &collection);
    EXPECT_EQ(searches, Calls({"b:gain", "a:gain"}));
    manager.RemoveAllParts();
}

TEST(OrbUISearchCollection, IteratesItemsOnceEachAndResets)
{
    OrbUISearchCollection collection;
    EXPECT_EQ(collection.FirstItem(), nullptr);
    EXPECT_EQ(collection.NextItem(), nullptr);

    TestPart part("p");
    QWidget w1;
    QWidget w2;
    TestSearchItem first;
    TestSearchItem second;
    // AddItem also stores the widget and the part in the item itself, which the checks on first
    // read back.
    collection.AddItem(&w1, &part, &first);
    collection.AddItem(&w2, &part, &second);
    collection.AddItem(&w2, nullptr, &first); // present already: unchanged
    collection.AddItem(&w1, &part, nullptr);
    EXPECT_EQ(first.widget, &w1);
    EXPECT_EQ(first.part, &part);

    EXPECT_EQ(collection.FirstItem(), &first);
    EXPECT_EQ(collection.NextItem(), &second);
    EXPECT_EQ(collection.NextItem(), nullptr);
    // Past the end the result stays null and does not wrap round. FirstItem is what starts the
    // iteration again.
    EXPECT_EQ(collection.NextItem(), nullptr);
    EXPECT_EQ(collection.FirstItem(), &first);

    // The items are stack objects, so Reset may forget the pointers but must not delete them.
    collection.Reset();
    EXPECT_TRUE(collection.items.isEmpty());
    EXPECT_EQ(collection.FirstItem(), nullptr);
}

TEST(OrbViewPart, ToggleActionComesFromADockContainerOnly)
{
    TestPart part("view");
    EXPECT_EQ(part.GetToggleAction(), nullptr);
    QWidget plain;
    part.container = &plain;
    // A container that is not a dock widget gives no action, the same as having no container.
    EXPECT_EQ(part.GetToggleAction(), nullptr);
    QDockWidget dock;
    part.container = &dock;
    EXPECT_EQ(part.GetToggleAction(), dock.toggleViewAction());

    // Asked before CreateWidget, so IsVisible has to cope with a part that has no widget yet.
    EXPECT_FALSE(part.IsVisible());
    part.CreateWidget();
    part.SetVisible(true);
    EXPECT_TRUE(part.IsVisible());
    // SetVisible reaches the container as well: the dock is shown and hidden together with the
    // part.
    EXPECT_TRUE(dock.isVisible());
    part.SetVisible(false);
    EXPECT_FALSE(part.IsVisible());
    EXPECT_FALSE(dock.isVisible());
}

TEST(OrbAction, TriggerRunsRunOncePerConnection)
{
    CountingAction action;
    action.trigger();
    EXPECT_EQ(action.runs, 1);
    action.ConnectRunSlot();
    action.trigger();
    // The first trigger ran once without any connecting in the test, so a new action is already
    // connected. ConnectRunSlot adds a second connection, and the next trigger runs twice: 1 + 2 =
    // 3.
    EXPECT_EQ(action.runs, 3);
}
