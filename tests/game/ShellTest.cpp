/*
 * Drives the splash, the title menu, the pause, the music switch and the data wipes through a
 * headless world, mostly by pressing real buttons, and checks what the player would see or find
 * saved. Preferences that a scene reads as it starts are set before the scene is loaded. A press
 * changes captions, panels and preferences at once, while scene changes and the muting of sources
 * are checked after a further frame. Where a test must tell saved data from data in memory, it
 * reads the file again through reopen().
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RigidBody.h"
#include "engine/Text.h"
#include "game/actors/playerController.h"
#include "game/assets/Sprites.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/DeleteSavedData.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/ShellSettings.h"
#include "game/shell/musicTextChanger.h"
#include "game/shell/muteIfMuted.h"
#include "game/shell/pauser.h"
#include "game/shell/privacyPolicyLink.h"
#include "game/shell/resetPP.h"
#include "game/shell/titleMenuDataSender.h"
#include "tests/game/ShellSceneFixture.h"

namespace shelltest {
namespace {

using vantor::GameMode;
namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;

// --- splash ---

TEST(Splash, ClipEndOpensTheTitleScene) {
    ShellWorld app;
    // The capture has to exist before the scene loads, because the first expected message is
    // written during loading.
    engine::LogCapture log(app.world.log());
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::splash));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Splash Scene loaded"));

    // Still on the splash just before the clip ends; the title follows right after.
    vantor::ShellSettings defaults;
    // The two runs lie on either side of the clip's end: the first stops 0.1 seconds before it,
    // the second 0.1 seconds after it.
    app.runner.runFor(defaults.splashSeconds - 0.1);
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::splash);
    EXPECT_FALSE(log.contains("Splash Scene about to unload"));
    app.runner.runFor(0.2);
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Splash Scene about to unload"));
    EXPECT_EQ(log.count("Splash Scene about to unload"), 1);
}

TEST(Splash, ClipRunsInRealTimeEvenWhenTheGameIsPaused) {
    ShellWorld app;
    // A time scale of 0 stops game time, so a clip timed by it would never end. The scale is set
    // before loading so that the whole clip runs under it.
    app.world.setTimeScale(0);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::splash));
    // The bound of 200 frames turns a clip that never ends into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 200 && app.world.activeSceneIndex() == sceneIndex::splash; ++i)
        app.runner.frame();
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
}

// A tap, a click (the mouse is touch 0) or a key skips the rest of the clip, once.
TEST(Splash, ATapAClickOrAKeySkipsToTheTitle) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // gets the input it acts on as its argument.
        void (*press)(engine::Input&);
    };
    const Case cases[] = {
        {"tap",
         [](engine::Input& in) {
             in.touchDown(1, {540, 960});
         }},
        {"click",
         [](engine::Input& in) {
             in.touchDown(0, {10, 10});
         }},
        {"key", [](engine::Input& in) { in.keyDown("space"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld app;
        engine::LogCapture log(app.world.log());
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::splash));
        app.runner.runFor(0.2);
        // Still being on the splash here shows that the scene change seen below comes from the
        // press and not from the clip running out.
        ASSERT_EQ(app.world.activeSceneIndex(), sceneIndex::splash);
        c.press(app.world.input());
        app.runner.frame();
        app.runner.frame();
        EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
        // The clip's own end, had it come, would not open the title a second time.
        vantor::ShellSettings defaults;
        // A whole clip length after the skip is certain to pass the moment at which the clip would
        // have ended by itself.
        app.runner.runFor(defaults.splashSeconds);
        EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Splash Scene loaded"));
        EXPECT_EQ(log.count("Splash Scene about to unload"), 1);
    }
}

// --- the title menu's play buttons ---

struct PlayCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* name;
    // When false, the tutComplete key is never written and the number in the next field is
    // ignored. This keeps a missing key apart from a stored 0.
    bool setComplete;
    int tutComplete;
    // The mode in force before the press. It differs from the expected mode where the button must
    // set one, and equals it where the button must leave the mode alone.
    GameMode before;
    const char* button;
    int scene;
    GameMode after;
};

// Holds no shared state: the test body builds a new world for each case, so no case sees the
// preferences or mode of another.
class PlayButtons : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayButtons, OpenTheRightSceneInTheRightMode) {
    const PlayCase& c = GetParam();
    ShellWorld app;
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    ASSERT_NE(vantor::titleMenuDataSender::Instance(app.world), nullptr);
    // The mode can be preset only once the title is loaded, since the sender is looked up in the
    // world and the check above relies on the title to provide it.
    vantor::titleMenuDataSender::Instance(app.world)->currentGameMode = c.before;
    if (c.setComplete) app.world.prefs().setInt(keys::tutComplete, c.tutComplete);
    // A marker that is only in memory at this point. Finding 123 in the file afterwards proves
    // that the press led to a save.
    app.world.prefs().setInt(keys::gold, 123);

    ASSERT_TRUE(app.press(c.button));
    app.runner.frame();
    EXPECT_EQ(app.world.activeSceneIndex(), c.scene);
    // Looked up again after the scene change, so the test does not depend on the earlier pointer
    // still being valid.
    ASSERT_NE(vantor::titleMenuDataSender::Instance(app.world), nullptr);
    EXPECT_EQ(vantor::titleMenuDataSender::Instance(app.world)->currentGameMode, c.after);
    // The store was saved on the way.
    EXPECT_EQ(app.reopen()->getInt(keys::gold), 123);
}

// Together the cases show that the levels button opens the game for a tutComplete of 1, while a
// missing key or a 2 leads to the tutorial with the mode unchanged. The endless button ignores the
// key: without it, the game still opens and levelMode becomes defaultMode.
INSTANTIATE_TEST_SUITE_P(
    Title, PlayButtons,
    ::testing::Values(PlayCase{"CompleteTutorialPlaysLevels", true, 1, GameMode::defaultMode,
                               "Play Levels Button", sceneIndex::game, GameMode::levelMode},
                      PlayCase{"MissingKeyOpensTheTutorialAndKeepsTheMode", false, 0,
                               GameMode::levelMode, "Play Levels Button", sceneIndex::tutorial,
                               GameMode::levelMode},
                      PlayCase{"OtherValuesCountAsIncomplete", true, 2, GameMode::defaultMode,
                               "Play Levels Button", sceneIndex::tutorial, GameMode::defaultMode},
                      PlayCase{"EndlessAlwaysStartsTheGame", false, 0, GameMode::levelMode,
                               "Play Endless Button", sceneIndex::game, GameMode::defaultMode}),
    [](const auto& param) { return std::string(param.param.name); });

// --- pause ---

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        vantor::firstRunSetup(app.world.prefs());
        // Written after the first-run set-up, so nothing the set-up stores can replace it, and
        // before the scene loads, so the game starts with it.
        app.world.prefs().setInt(keys::TutorialStep, 1);  // no in-game prompts
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::game));
        app.runner.runFor(0.5);
        // The component comes from the loaded game scene, so a test that leaves for another scene
        // should not use this pointer afterwards.
        pause = app.world.findComponent<vantor::pauser>();
        ASSERT_NE(pause, nullptr);
    }
    engine::Object& menu() { return *pause->pauseMenu; }

    ShellWorld app;
    vantor::pauser* pause = nullptr;
};

TEST_F(Pause, StartsRunningWithTheMenuHidden) {
    EXPECT_FALSE(pause->paused);
    EXPECT_FALSE(menu().activeSelf());
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
}

TEST_F(Pause, FreezesPlayUntilResumed) {
    ASSERT_TRUE(app.press("Pause Button"));
    EXPECT_TRUE(pause->paused);
    EXPECT_TRUE(menu().activeSelf());
    EXPECT_FLOAT_EQ(app.world.timeScale(), 0);

    // Nothing moves: game time stands still and a held key does not hop the character.
    engine::Object* player = app.world.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    engine::Vec3 before = player->transform().position();
    float timeBefore = app.world.now();
    // The key stays down through the pause and beyond the resume. Since the same key moves the
    // character once play goes on, its standing still for these 60 frames can only be the work of
    // the pause.
    app.world.input().keyDown("down");
    for (int i = 0; i < 60; ++i) app.runner.frame();
    EXPECT_FLOAT_EQ(app.world.now(), timeBefore);
    EXPECT_EQ(player->transform().position(), before);

    ASSERT_TRUE(app.press("Resume Button"));
    EXPECT_FALSE(pause->paused);
    EXPECT_FALSE(menu().activeSelf());
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
    app.runner.runFor(0.5);
    app.world.input().keyUp("down");
    EXPECT_GT(app.world.now(), timeBefore);
    EXPECT_NE(player->transform().position(), before);
}

// Pauses do not nest, so one resume ends any number of them. An implementation that remembered the
// time scale it found would store 0 at the second pause and bring back 0 on resume, leaving the
// game frozen.
TEST_F(Pause, TwoPausesAndOneResumeLeaveTheGameRunning) {
    pause->pause();
    pause->pause();
    pause->unpause();
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
    EXPECT_FALSE(pause->paused);
    EXPECT_FALSE(menu().activeSelf());
}

TEST_F(Pause, MenuButtonLeavesForTheTitleScene) {
    ASSERT_TRUE(app.press("Pause Button"));
    ASSERT_TRUE(app.press("Pause Menu Button"));
    app.runner.frame();
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
}

TEST_F(Pause, ButtonGoesAwayWhenTheGameEnds) {
    // Fetched while the button still shows; the same object is then checked for being inactive
    // after the game has ended.
    engine::Object& button = app.named("Pause Button");
    EXPECT_TRUE(button.activeInHierarchy());
    auto* gc = app.world.findComponent<vantor::GameController>();
    ASSERT_NE(gc, nullptr);
    // With a single life left, one killPlayer call is enough to end the game.
    gc->progress.lives = 1;
    gc->killPlayer();
    app.runner.runFor(0.1);
    ASSERT_TRUE(gc->progress.gameEnded);
    EXPECT_FALSE(button.activeInHierarchy());
    // The click must find nothing to hit. Had it reached the button, the time scale checked next
    // would be 0.
    EXPECT_FALSE(app.press("Pause Button"));
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
}

TEST_F(Pause, EscapeAndPToggleThePauseWhileTheButtonShows) {
    // Press and release each get a frame of their own, so the input sees a complete stroke and the
    // next tap of the same key counts as a new one.
    auto tap = [this](const char* key) {
        app.world.input().keyDown(key);
        app.runner.frame();
        app.world.input().keyUp(key);
        app.runner.frame();
    };
    // The four taps try both keys in both directions: escape pauses, p resumes, p pauses, escape
    // resumes.
    tap("escape");
    EXPECT_TRUE(pause->paused);
    EXPECT_TRUE(menu().activeSelf());
    tap("p");
    EXPECT_FALSE(pause->paused);
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
    tap("p");
    EXPECT_TRUE(pause->paused);
    tap("escape");
    EXPECT_FALSE(pause->paused);

    // Once the game is over there is nothing to pause.
    auto* gc = app.world.findComponent<vantor::GameController>();
    ASSERT_NE(gc, nullptr);
    gc->progress.lives = 1;
    gc->killPlayer();
    app.runner.runFor(0.1);
    tap("escape");
    EXPECT_FALSE(pause->paused);
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
}

// --- music ---

engine::AudioSource& titleMusic(ShellWorld& app) {
    auto* source = app.named("Title Music").get<engine::AudioSource>();
    // Throws because a fatal gtest assertion can be used only in a function returning void, and a
    // reference cannot stand for a missing source.
    if (!source) throw std::runtime_error("no title music");
    return *source;
}

// A copy of what the toggle shows at one moment. It does not follow later changes, so tests call
// toggleView again after each press or frame.
struct ToggleView {
    std::string caption;
    engine::SpriteRef picture;
};

ToggleView toggleView(ShellWorld& app) {
    auto* changer = app.named("Music Toggle").get<vantor::musicTextChanger>();
    return {changer->musicText->text, changer->source->sprite};
}

TEST(Music, ToggleShowsTheSavedSwitchAndFlipsIt) {
    ShellWorld app;
    app.world.prefs().setInt(keys::volume, 1);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    EXPECT_EQ(toggleView(app).caption, "Music is On");
    EXPECT_EQ(toggleView(app).picture, vantor::assets::musicOnSprite());
    EXPECT_FALSE(titleMusic(app).mute);
    EXPECT_TRUE(titleMusic(app).isPlaying());

    ASSERT_TRUE(app.press("Music Toggle"));
    EXPECT_EQ(toggleView(app).caption, "Music is Off");
    EXPECT_EQ(toggleView(app).picture, vantor::assets::musicOffSprite());
    EXPECT_EQ(app.world.prefs().getInt(keys::volume), 0);
    // Not saved by the toggle itself.
    EXPECT_FALSE(app.reopen()->hasKey(keys::volume));
    // The press changed the caption at once, but the source takes up the new switch only as a
    // frame runs.
    app.runner.frame();
    EXPECT_TRUE(titleMusic(app).mute);

    ASSERT_TRUE(app.press("Music Toggle"));
    EXPECT_EQ(toggleView(app).caption, "Music is On");
    EXPECT_EQ(app.world.prefs().getInt(keys::volume), 1);
    app.runner.frame();
    EXPECT_FALSE(titleMusic(app).mute);
}

TEST(Music, MissingSwitchReadsAsOff) {
    ShellWorld app;
    // ShellWorld has marked the first-run set-up as done, so loading the title does not fill in
    // the volume key and it stays missing.
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    EXPECT_EQ(toggleView(app).caption, "Music is Off");
    EXPECT_TRUE(titleMusic(app).mute);
}

// The title's first-run set-up writes the switch after the toggle was enabled; the first drawn
// frame already shows what plays.
TEST(Music, OnAFreshInstallTheToggleShowsWhatPlaysFromTheFirstFrame) {
    ShellWorld app;
    // Also removes the firstGame mark that ShellWorld wrote, which makes the title run its
    // first-run set-up and store a volume of 1.
    app.world.prefs().deleteAll();
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    EXPECT_EQ(app.world.prefs().getInt(keys::volume), 1);
    EXPECT_EQ(toggleView(app).caption, "Music is On");
    EXPECT_FALSE(titleMusic(app).mute);
    ASSERT_TRUE(app.press("Music Toggle"));
    // The first press must turn the switch from 1 to 0. A toggle that still held the missing key
    // as off would turn it on instead.
    EXPECT_EQ(app.world.prefs().getInt(keys::volume), 0);
    EXPECT_EQ(toggleView(app).caption, "Music is Off");
}

// A change of the switch made elsewhere in the scene leaves the button as it is: after an erase
// in the title (no "volume" key left) it still shows what it showed.
TEST(Music, TheToggleKeepsItsStateWhenAResetEmptiesTheSwitch) {
    // Both states are needed. Starting from 1 catches a toggle that reads the erased key again as
    // off, and starting from 0 catches one that falls back to on.
    for (int volume : {1, 0}) {
        SCOPED_TRACE(volume);
        ShellWorld app;
        vantor::firstRunSetup(app.world.prefs());
        // Must follow the set-up, which stores a volume of its own.
        app.world.prefs().setInt(keys::volume, volume);
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
        app.runner.frame();
        const std::string shown = volume ? "Music is On" : "Music is Off";
        ASSERT_EQ(toggleView(app).caption, shown);
        ASSERT_TRUE(app.press("Reset Data Button"));
        ASSERT_TRUE(app.press("Erase Button"));
        ASSERT_FALSE(app.world.prefs().hasKey(keys::volume));
        app.runner.runFor(0.5);
        EXPECT_EQ(toggleView(app).caption, shown);
        EXPECT_EQ(toggleView(app).picture, volume ? vantor::assets::musicOnSprite()
                                                  : vantor::assets::musicOffSprite());
    }
}

TEST(Music, SourcesWithTheMuteComponentFollowTheSwitchFromTheirFirstFrame) {
    ShellWorld app;
    app.world.prefs().setInt(keys::volume, 1);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    // The switch was preset to 1, so this one press brings it to 0 before the scene changes.
    ASSERT_TRUE(app.press("Music Toggle"));  // off
    // No tutComplete key is stored in this world, so the button leads to the tutorial, whose
    // sources are examined next.
    ASSERT_TRUE(app.press("Play Levels Button"));
    // Just one frame is run, so a source that became muted only later would fail the checks below.
    app.runner.frame();
    ASSERT_EQ(app.world.activeSceneIndex(), sceneIndex::tutorial);
    std::vector<vantor::muteIfMuted*> followers = app.world.findComponents<vantor::muteIfMuted>();
    // Without this check an empty list would skip the loop and the test would pass with nothing
    // examined.
    ASSERT_FALSE(followers.empty());
    for (vantor::muteIfMuted* follower : followers) {
        auto* source = follower->get<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->mute) << follower->object().name();
    }
    // A source without the component is left alone.
    engine::Object& plain = app.world.create("Plain Source");
    // Added while the switch is still off, so it would end up muted if the switch acted on every
    // source and not only on those with the component.
    auto& source = plain.add<engine::AudioSource>();
    app.runner.frame();
    EXPECT_FALSE(source.mute);
}

TEST(Music, TheMuteComponentFollowsEveryChangeOfTheSwitchAndANewStore) {
    ShellWorld app;
    engine::Object& o = app.world.create("Source");
    auto& source = o.add<engine::AudioSource>();
    o.add<vantor::muteIfMuted>();
    struct Change {
        const char* what;
        // A std::function, because one of the changes captures the local source and so cannot be a
        // plain function pointer.
        std::function<void(engine::World&)> make;
        bool muted;
    };
    // The steps run in this order on one source, each starting from the state the last one left.
    // Apart from the second step, the expected mute differs from the one before, so a change that
    // goes unnoticed fails. The second step leaves the switch alone and shows that a mute altered
    // elsewhere is put back in the next frame.
    const std::vector<Change> changes{
        {"switched off", [](engine::World& w) { w.prefs().setInt(keys::volume, 0); }, true},
        {"unmuted by hand, still off", [&](engine::World&) { source.mute = false; }, true},
        {"switched on", [](engine::World& w) { w.prefs().setInt(keys::volume, 1); }, false},
        // A missing switch reads as off.
        {"key deleted", [](engine::World& w) { w.prefs().deleteKey(keys::volume); }, true},
        {"on again", [](engine::World& w) { w.prefs().set(keys::volume, 1); }, false},
        {"everything erased", [](engine::World& w) { w.prefs().deleteAll(); }, true},
        {"a new store with the switch on",
         [](engine::World& w) {
             // The component must find this store through the world. One that held on to the
             // earlier store, just erased, would stay muted.
             auto store = std::make_unique<engine::PreferenceStore>(w.log());
             store->setInt(keys::volume, 1);
             w.usePreferences(std::move(store));
         },
         false},
    };
    for (const Change& change : changes) {
        change.make(app.world);
        app.runner.frame();
        EXPECT_EQ(source.mute, change.muted) << change.what;
    }
}

// --- data wipes ---

void fillStore(engine::PreferenceStore& prefs) {
    // The set-up runs first so that the values below are the ones that remain. They cover whole
    // numbers, text and a float, so a wipe is tried on each of these kinds.
    vantor::firstRunSetup(prefs);
    prefs.setInt(keys::highScore, 4200);
    prefs.setString(keys::username, "HoppyFrog12");
    prefs.setString(keys::accountModifierCode, "0042");
    prefs.setFloat(keys::fireRate, 0.8f);
}

TEST(DataReset, ResetErasesEveryKeySavesAndStays) {
    ShellWorld app;
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    fillStore(app.world.prefs());
    ASSERT_TRUE(app.world.prefs().save());
    // Proves that the file holds data before the wipe; otherwise finding it empty later would say
    // nothing about the erase having been saved.
    ASSERT_FALSE(app.reopen()->values().empty());

    ASSERT_TRUE(app.press("Reset Data Button"));
    ASSERT_TRUE(app.press("Erase Button"));
    // Memory and file are checked separately, and before another frame runs, so the press itself
    // must both erase and save.
    EXPECT_TRUE(app.world.prefs().values().empty());
    EXPECT_TRUE(app.reopen()->values().empty());
    EXPECT_FALSE(app.platform->quitRequested);
    // Gives a scene change requested by the erase the chance to happen before the scene is
    // checked.
    app.runner.frame();
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
    EXPECT_FALSE(app.named("Reset Data Panel").activeSelf());
}

TEST(DataReset, DeleteAllDataErasesEveryKeyAndQuits) {
    ShellWorld app;
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    fillStore(app.world.prefs());
    ASSERT_TRUE(app.world.prefs().save());

    ASSERT_TRUE(app.press("Reset Data Button"));
    ASSERT_TRUE(app.press("Erase And Quit Button"));
    EXPECT_TRUE(app.world.prefs().values().empty());
    // The recording platform only notes the request, so the process lives on and the test can
    // still read the file.
    EXPECT_TRUE(app.platform->quitRequested);
    // The wipe reaches the file before the app goes.
    EXPECT_TRUE(app.reopen()->values().empty());
}

TEST(DataReset, CancelKeepsEverything) {
    ShellWorld app;
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    fillStore(app.world.prefs());
    std::size_t keysBefore = app.world.prefs().values().size();
    ASSERT_TRUE(app.press("Reset Data Button"));
    // The panel must be seen open first, or its being hidden after the cancel would prove nothing.
    EXPECT_TRUE(app.named("Reset Data Panel").activeSelf());
    ASSERT_TRUE(app.press("Reset Cancel Button"));
    EXPECT_FALSE(app.named("Reset Data Panel").activeSelf());
    EXPECT_EQ(app.world.prefs().values().size(), keysBefore);
}

// --- privacy policy ---

TEST(PrivacyLink, OpensTheConfiguredPageOnlyWhileEnabled) {
    ShellWorld app;
    vantor::ShellSettings settings;
    settings.privacyPolicyUrl = "https://example.org/policy";
    // Registers the shell scenes again over those from ShellWorld, now with the test's own
    // address. This has to come before the title is loaded, because the loaded scene works with
    // the settings it was registered with.
    vantor::registerShellScenes(app.world, settings);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();

    ASSERT_TRUE(app.press("Privacy Policy Button"));
    EXPECT_EQ(app.platform->openedUrls, std::vector<std::string>{"https://example.org/policy"});

    engine::Object& link = app.named("Privacy Link");
    link.setActive(false);
    // The result of the press is not checked, because all that matters is that no second address
    // is opened while the link is disabled.
    app.press("Privacy Policy Button");
    EXPECT_EQ(app.platform->openedUrls.size(), 1u);
    // Enabled again it listens once more, and only once per click.
    link.setActive(true);
    // The extra round of disabling and enabling exposes listeners that are left behind. If
    // disabling removed none, three would be listening by now and the next click would bring the
    // count from 1 to 4 instead of 2.
    link.setActive(false);
    link.setActive(true);
    ASSERT_TRUE(app.press("Privacy Policy Button"));
    EXPECT_EQ(app.platform->openedUrls.size(), 2u);
}

TEST(PrivacyLink, DefaultAddressIsASecureWebPage) {
    EXPECT_TRUE(engine::isWebAddress(vantor::kDefaultPrivacyPolicyUrl));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the address begins with this prefix.
    EXPECT_EQ(std::string(vantor::kDefaultPrivacyPolicyUrl).rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace shelltest
