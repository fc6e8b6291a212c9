/*
 * Checks how long listeners live. A Subscription returned by a ListenerList removes its listener
 * when it is reset or destroyed, a component can hold one through keep(), and guarded() ties a
 * plain callback to an object instead. The tests raise, drop the handle or the object, then raise
 * again and compare what was heard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Guarded.h"
#include "engine/ListenerList.h"
#include "engine/World.h"

namespace {

using engine::Button;
using engine::ListenerList;
using engine::Subscription;

TEST(Subscription, ListensUntilTheHandleGoesOrIsReset) {
    ListenerList<int> list;
    int sum = 0;
    std::optional<Subscription> handle = list.add([&](int n) { sum += n; });
    list.raise(2);
    // The right to remove passes to moved; 2 and 3 are heard and the 4 raised after its reset is
    // not, which leaves the sum at 5.
    Subscription moved = std::move(*handle);
    handle.reset();  // the moved-from handle removes nothing
    list.raise(3);
    EXPECT_EQ(sum, 5);
    moved.reset();
    list.raise(4);
    EXPECT_EQ(sum, 5);
    EXPECT_TRUE(list.empty());
}

TEST(Subscription, AHandleMayOutliveItsList) {
    auto list = std::make_unique<ListenerList<>>();
    Subscription handle = list->add([] {});
    list.reset();
    handle.reset();  // nothing left to remove, and no crash
    EXPECT_FALSE(handle.active());
}

TEST(Subscription, AListenerRemovedByAnEarlierOneDoesNotRunAndOneMayRemoveItself) {
    ListenerList<> list;
    std::string heard;
    // Declared ahead of the listeners because the first lambda captures both handles by reference
    // and resets them.
    Subscription second, first;
    first = list.add([&] {
        heard += "first;";
        second.reset();
        first.reset();  // its own removal while it runs
    });
    second = list.add([&] { heard += "second;"; });
    list.raise();
    list.raise();
    EXPECT_EQ(heard, "first;");
}

TEST(Subscription, AButtonListenerKeptByAComponentEndsWithIt) {
    engine::World world;
    Button& button = world.create("button").add<Button>();
    engine::Object& listener = world.create("listener");
    Button& owner = listener.add<Button>();  // any component that keeps a subscription
    int clicks = 0;
    owner.keep(button.addListener([&] { ++clicks; }));
    button.click();
    listener.destroy();  // the click right after the destroy call no longer reaches it
    button.click();
    EXPECT_EQ(clicks, 1);
}

TEST(Guarded, RunsOnlyWhileItsTargetExists) {
    engine::World world;
    engine::Object& object = world.create("target");
    int runs = 0;
    // The wrapper hands over the object itself, so callers pass only n: 2 is added, and 5 is
    // dropped after the destroy.
    auto callback = engine::guarded(object, [&](engine::Object&, int n) { runs += n; });
    callback(2);
    object.destroy();
    callback(5);
    EXPECT_EQ(runs, 2);
}

}  // namespace
