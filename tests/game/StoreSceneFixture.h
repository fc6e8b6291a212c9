/*
 * Sets up a world in which the store can be opened and driven by name, without real videos or real
 * time. The StoreWorld constructor installs the clock, registers the scenes and fills in the saved
 * values. A test then changes what it needs in the preferences and calls open(), and only after
 * that uses the accessors for the store's components. Objects are looked up again on each call, so
 * the answers follow the scene that is loaded.
 */
#pragma once
// The store scene as the app builds it, with a rewarded-video service played by the test and a
// wall clock the test sets.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShellSceneFixture.h"
#include "ads/RewardedVideoService.h"
#include "engine/Text.h"
#include "engine/WallClock.h"
#include "game/data/StoredInstant.h"
#include "game/economy/playRewardedVideo.h"
#include "game/economy/storeController.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/ShellSettings.h"

namespace storetest {

// Shows nothing: the test decides when a shown video ends and how.
class FakeVideos : public ads::RewardedVideoService {
public:
    void initialise(const std::string& gameId, bool testMode) override {
        initialisedWith.emplace_back(gameId, testMode);
        initialised = true;
    }
    bool isInitialised() const override { return initialised; }
    bool isReady(const std::string& /*placement*/) const override { return ready; }
    void show(const std::string& placement) override { shown.push_back(placement); }

    // The video shown last ends with `result`.
    void end(ads::ShowResult result) {
        // Goes through a copy because a listener may detach itself while it is being told, which
        // would upset a loop over the live list. A video must have been shown before, as back()
        // needs an entry.
        auto copy = listeners;
        for (ads::RewardedVideoListener* l : copy) l->onVideoFinished(shown.back(), result);
    }

    bool initialised = false;
    // Answers for whichever placement is asked about, and does not depend on initialise() having
    // been called.
    bool ready = true;
    std::vector<std::pair<std::string, bool>> initialisedWith;
    // Borrowed pointers: the listeners belong to whoever attached them.
    std::vector<ads::RewardedVideoListener*> listeners;
    std::vector<std::string> shown;

protected:
    void attach(ads::RewardedVideoListener& listener) override { listeners.push_back(&listener); }
    void detach(ads::RewardedVideoListener& listener) override {
        std::erase(listeners, &listener);
    }
};

// The text must be in the exact saved form, since the result of parse is used without a check.
inline engine::UtcTime instant(const char* text) {
    return *vantor::storedInstant::parse(text);
}

class StoreWorld : public shelltest::ShellWorld {
public:
    explicit StoreWorld(bool withVideos = true) {
        auto manual =
            std::make_unique<engine::ManualWallClock>(instant("2026-03-01T10:00:00.0000000Z"));
        // The plain pointer is taken before the move, because the world owns the clock afterwards;
        // tests set the time through it.
        clock = manual.get();
        world.useWallClock(std::move(manual));
        vantor::ShellSettings settings;
        settings.rewardedVideos = withVideos ? &videos : nullptr;
        settings.rewardedVideoGameId = "test-game";
        vantor::registerShellScenes(world, settings);
        // The saved values of an installation after its first run.
        auto& p = world.prefs();
        // The first entry spells out its type so that the list's type can be deduced from it.
        // Levels are the first of each kind (bot 0, lives 3, others 1), and 50 prisms pay for
        // exactly one ability.
        for (auto [key, value] : {std::pair{"gold", 0},
                                  {"prisms", 50},
                                  {"lives", 3},
                                  {"goldLv", 1},
                                  {"dpLv", 1},
                                  {"freezeLv", 1},
                                  {"invLv", 1},
                                  {"nukeLv", 1},
                                  {"botLv", 0},
                                  {"frLv", 1},
                                  {"rfLv", 1},
                                  {"goldSpawnRate", 5},
                                  {"multiplierSpawnRate", 5},
                                  {"freezeSpawnRate", 3},
                                  {"invSpawnRate", 3},
                                  {"nukeSpawnRate", 3},
                                  {"botSpawnRate", 0},
                                  {"rapidSpawnRate", 5}})
            p.setInt(key, value);
        // The abilities' titles are their preference keys too; 0 means not owned.
        for (const char* ability : vantor::StoreConstants::purchaseTextsAbilities)
            p.setInt(ability, 0);
    }

    // Enters the store and runs its first frame.
    void open() {
        world.loadSceneNow(vantor::sceneIndex::store);
        runner.frame();
    }

    // Valid once open() has run, as the component is used without a check for null.
    vantor::storeController& store() { return *world.findComponent<vantor::storeController>(); }
    vantor::playRewardedVideo& video() { return *world.findComponent<vantor::playRewardedVideo>(); }
    std::string text(const std::string& name) {
        auto* t = named(name).get<engine::Text>();
        // A missing text yields a marker with the object's name, so the failed comparison says
        // which one it was.
        return t ? t->text : "<no text on " + name + ">";
    }
    bool shown(const std::string& name) { return named(name).activeInHierarchy(); }
    // Reads the live store; use reopen() to see what has reached the file.
    int saved(const std::string& key) { return world.prefs().getInt(key); }

    FakeVideos videos;
    engine::ManualWallClock* clock = nullptr;
};

}  // namespace storetest
