/*
 * Checks how a world swaps scenes: at once with loadSceneNow, or at the end of the frame with
 * loadScene. The fixture registers two build functions, and the probes they make write their
 * lifecycle calls into one shared journal that tests empty with take() and compare. Keeper marks
 * its object to survive loads and allows one live instance per world; Partnered shows when
 * onCreate runs relative to the build function. A deferred load needs a call to frame() before its
 * effect can be seen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LifecycleProbe.h"
#include "engine/Log.h"
#include "engine/SingleInstance.h"
#include "engine/World.h"

using engine::Object;
using engine::Ref;
using engine::World;
using enginetest::Journal;
using enginetest::makeProbe;
using enginetest::Probe;
using Calls = std::vector<std::string>;

namespace {

// A survivor of scene loads, kept as the single live instance of its class.
class Keeper : public engine::Component, public engine::SingleInstance<Keeper> {
public:
    int value = 0;

protected:
    void onCreate() override {
        // claimInstance is false when this world already has a live Keeper. The copy is then on
        // its way out, so it must return before it marks its object as a survivor.
        if (!claimInstance(*this)) return;
        object().keepAcrossScenes();
    }
};

// Remembers whether a partner set by the scene was already there in onCreate.
class Partnered : public engine::Component {
public:
    Ref<Object> partner;
    bool partnerSeenInCreate = false;

protected:
    void onCreate() override { partnerSeenInCreate = partner.alive(); }
};

struct SceneTest : ::testing::Test {
    // Declared before world and so destroyed after it, which keeps the journal there for probes
    // that are still alive when the world goes.
    Journal journal;
    World world;

    void SetUp() override {
        world.registerScene(0, "menu", [this](World& w) {
            w.create("keeper", [this](Object& o) {
                o.add<Keeper>();
                o.add<Probe>("keeper", journal);
            });
            makeProbe(w, "menuItem", journal);
        });
        world.registerScene(1, "game", [this](World& w) {
            Object& a = w.create("a", [](Object& o) { o.add<Partnered>(); });
            Object& b = w.create("b");
            // Set after both objects are made, so a's onCreate can see the partner only if it has
            // not run by this line.
            a.get<Partnered>()->partner = &b;
            makeProbe(w, "gameItem", journal);
        });
    }

    int liveKeepers() const { return static_cast<int>(world.findComponents<Keeper>().size()); }
};

TEST_F(SceneTest, LoadNowReplacesTheSceneAndKeepsSurvivors) {
    ASSERT_TRUE(world.loadSceneNow(0));
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_EQ(world.activeSceneName(), "menu");
    Ref<Object> item(world.findByName("menuItem"));
    ASSERT_TRUE(item);

    ASSERT_TRUE(world.loadSceneNow(1));
    EXPECT_FALSE(item) << "scene objects go with their scene";
    EXPECT_EQ(world.activeSceneName(), "game");
    EXPECT_NE(world.findByName("keeper"), nullptr) << "the survivor stays";
    EXPECT_NE(world.findByName("gameItem"), nullptr);
    // The keeper from the menu, and a, b and gameItem from the game scene; menuItem is gone.
    EXPECT_EQ(world.objects().size(), 4u);
}

TEST_F(SceneTest, SurvivorsTakeTheirChildrenAlong) {
    world.loadSceneNow(0);
    Object& child = world.create("child");
    // The child never asks to be kept; hanging below the keeper is what carries it over the load.
    child.transform().setParent(world.findByName("keeper"));
    Ref<Object> childRef(child);
    world.loadSceneNow(1);
    EXPECT_TRUE(childRef);
}

TEST_F(SceneTest, TheSceneIsCompleteBeforeAnyOnCreate) {
    world.loadSceneNow(1);
    auto* a = world.findByName("a")->get<Partnered>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->partnerSeenInCreate);
}

TEST_F(SceneTest, ReloadingTheSurvivorsSceneKeepsExactlyOneLiveInstance) {
    world.loadSceneNow(0);
    Keeper* first = Keeper::Instance(world);
    ASSERT_NE(first, nullptr);
    first->value = 7;
    // Lets the first keeper's start be written and then cleared from the journal, so the counts of
    // zero below speak of the copies alone.
    world.frame(0.02);
    journal.take();

    for (int i = 0; i < 2; ++i) {
        world.loadSceneNow(1);
        world.frame(0.02);
        world.loadSceneNow(0);
        world.frame(0.02);
    }
    EXPECT_EQ(liveKeepers(), 1);
    EXPECT_EQ(Keeper::Instance(world), first);
    EXPECT_EQ(Keeper::Instance(world)->value, 7);
    int keeperObjects = 0;
    for (Object* o : world.objects()) keeperObjects += o->name() == "keeper";
    EXPECT_EQ(keeperObjects, 1);
    // The copies' other component was never enabled or started; only the first keeps running.
    EXPECT_EQ(journal.count("keeper.enable"), 0);
    EXPECT_EQ(journal.count("keeper.start"), 0);
    // Two rounds of two frames each give four calls; a copy that kept running would push the count
    // higher.
    EXPECT_EQ(journal.count("keeper.frame"), 4);
}

TEST(SingleInstance, EachWorldKeepsItsOwnInstance) {
    auto makeKeeper = [](World& w, int value) -> Ref<Keeper> {
        Keeper* made = nullptr;
        w.create("keeper", [&](Object& o) { made = &o.add<Keeper>(); });
        // A refused copy is already marked as destroyed when create returns, so its value is left
        // alone and the returned Ref tests false.
        if (made && !made->destroyed()) made->value = value;
        return made;
    };
    World first;
    auto second = std::make_unique<World>();
    Ref<Keeper> one = makeKeeper(first, 1);
    Ref<Keeper> two = makeKeeper(*second, 2);
    ASSERT_TRUE(one);
    ASSERT_TRUE(two) << "a live instance in another world is no rival";
    EXPECT_EQ(Keeper::Instance(first), one.get());
    EXPECT_EQ(Keeper::Instance(*second), two.get());

    Ref<Keeper> copy = makeKeeper(first, 3);
    EXPECT_FALSE(copy) << "a second copy in the same world still goes at once";
    EXPECT_EQ(Keeper::Instance(first)->value, 1);
    EXPECT_EQ(Keeper::Instance(*second)->value, 2);

    second.reset();
    EXPECT_EQ(Keeper::Instance(first), one.get()) << "another world's end leaves this one's";
    // destroy gives the claim up at once; no frame runs before the next checks.
    one->object().destroy();
    EXPECT_EQ(Keeper::Instance(first), nullptr);
    EXPECT_TRUE(makeKeeper(first, 4)) << "once the instance is gone a new one may claim";
    EXPECT_EQ(Keeper::Instance(first)->value, 4);
}

TEST_F(SceneTest, DeferredLoadHappensAtTheEndOfTheFrame) {
    world.loadSceneNow(0);
    Probe& item = *world.findByName("menuItem")->get<Probe>();
    item.whenFrame = [this](Probe&) { world.loadScene("game"); };
    world.frame(0.02);
    Calls calls = journal.take();
    EXPECT_EQ(world.activeSceneName(), "game");
    // The old scene finished its frame, then went; the new one is created but not yet started.
    auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("menuItem.frame"), at("menuItem.destroy"));
    EXPECT_LT(at("menuItem.destroy"), at("gameItem.create"));
    EXPECT_EQ(calls.back(), "gameItem.enable");
    world.frame(0.02);
    // The keeper started in an earlier frame, so only gameItem starts now. Starts come before
    // steps and steps before frames, with the older keeper ahead of gameItem in both.
    EXPECT_EQ(journal.take(), (Calls{"gameItem.start", "keeper.step", "gameItem.step",
                                     "keeper.frame", "gameItem.frame"}));
}

TEST_F(SceneTest, DeferredLoadByIndexWaitsForTheFrame) {
    world.loadSceneNow(0);
    world.loadScene(1);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_NE(world.findByName("menuItem"), nullptr);
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.findByName("menuItem"), nullptr);
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndChangeNothing) {
    engine::LogCapture capture(world.log());
    world.loadSceneNow(0);
    EXPECT_FALSE(world.loadSceneNow(9));
    world.loadScene(8);
    world.loadScene("nowhere");
    // The two deferred requests are made with no frame between them, and both must have left their
    // own error after this one.
    world.frame(0.02);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "Scene 9 couldn't be loaded"));
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "Scene 8 couldn't be loaded"));
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "Scene nowhere couldn't be loaded"));
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_NE(world.findByName("menuItem"), nullptr);
}

TEST_F(SceneTest, LoadingFromInsideAHookIsSafe) {
    world.loadSceneNow(0);
    Probe& item = *world.findByName("menuItem")->get<Probe>();
    item.whenStep = [this](Probe& self) {
        self.whenStep = {};
        world.loadSceneNow(1);
        // The object counts as destroyed while its own hook is still running, yet the component
        // can still be asked.
        EXPECT_TRUE(self.destroyed());
    };
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneName(), "game");
    // Steps come before the frame hooks, so an item destroyed in its step must not reach its frame
    // hook.
    EXPECT_EQ(journal.count("menuItem.frame"), 0);
}

}  // namespace
