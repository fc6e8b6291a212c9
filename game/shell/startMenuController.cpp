/*
 * Runs the title menu: greeting, tip, daily reward, device login and username. onStart splits into
 * two paths. A first game does the set-up, logs in at once and makes up a name when the answer
 * comes; a later start shows greeting and tip first and logs in after a short wait, unless already
 * authenticated. Both paths share the server popup, and names reach the service through
 * sendDisplayName, whose answers end in OnUsernameSet. The username and usernameSet preferences
 * carry the state between logins.
 */
#include "game/shell/startMenuController.h"

#include "engine/Guarded.h"
#include "engine/World.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/economy/DailyRewardController.h"
#include "game/online/BackendLogin.h"
#include "game/online/LeaderboardController.h"
#include "game/online/ServerManager.h"

namespace vantor {

// The username is appended directly, so each entry brings its own trailing space: the first one
// with "SillyKaren42" reads "Welcome back, SillyKaren42". SetWelcomeText draws with a literal 15,
// which has to change together with the array's size.
const std::array<const char*, 15> startMenuController::welcomeIntro{
    "Welcome back, ",
    "We missed you, ",
    "Escape the Vantor, ",
    "You're finally awake, ",
    "Bet you can't beat my high score, ",
    "Live a little, ",
    "Back for more, ",
    "Beware Enemies! ",
    "Don't get lost in the sauce, ",
    "Happy Birthday? ",
    "Save us, ",
    "You're getting better! ",
    "Try for 1st place ",
    "Good day, ",
    "Ello Govnah, ",
};

// SetTipText puts "Tip: " in front, and its literal 22 has to match the number of entries here.
const std::array<const char*, 22> startMenuController::tipTextValues{
    "Did you know that you can change your username from the settings menu?",
    "Find yourself losing a lot of lives? Try not to do that!",
    "You have to defeat all enemies before progressing levels",
    "Unlocking the bot gets you a buddy who can destroy enemies!",
    "Increasing your fire rate may not be glamorous, but boy does it help!",
    "Check out the abilities in the shop",
    "You can watch videos in the shop to get gold in a pinch",
    "Don't forget to claim your awarded achievements!",
    "All enemies have varied movement speed, study study study!",
    "Watch out for golden enemies, they're super strong",
    "Be nice to others",
    "Make sure to brag to your friends when you beat their high scores",
    "Watch out for those pesky trash cans! They're not too smart though",
    "King Blobs don't die right away when you're invincible, be extra careful",
    "At higher levels, you have to touch blocks multiple times!",
    "This is not a Vantor scheme!",
    "You can hold down any direction to continue moving",
    "Don't jump off the blocks, it's bad for your health!",
    "Some abilities can really save you in a pinch",
    "The devs are too good, their high score (probably) can't be beaten. Hey, second place looks "
    "nice, right?",
    "Don't forget to be awesome!",
    "Blobs are not your friends!",
};

// CreateUsername joins one prefix, one suffix and a number; its literals 22 and 19 follow the
// sizes of these two arrays.
const std::array<const char*, 22> startMenuController::usernamePrefix{
    "Silly",   "Clumsy",  "Stinky", "Clever", "Quick", "Hotdog",    "Burger", "Dull",
    "Therapy", "Psychic", "Karate", "Laser",  "Amish", "Cheery",    "Hairy",  "Slimy",
    "Angry",   "Fluffy",  "Frozen", "Greedy", "Yappy", "Whimsical",
};

const std::array<const char*, 19> startMenuController::usernameSuffix{
    "Karen",  "Billy", "Doggie",  "Koala",    "Bear",     "Wolf",  "Dude",
    "Chicka", "Alien", "Toaster", "Star",     "Sandwich", "Kitty", "Dragon",
    "Duck",   "Box",   "Toilet",  "Overlord", "Narwhal",
};

void startMenuController::onCreate() {
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    world().log().error("Title Scene loaded");
    // A paused game may have left the scale at 0, and the timed wait in delayedLogin would then
    // not run out.
    world().setTimeScale(1);
}

void startMenuController::onEnable() {
    // Without a reward controller there is neither a fetch nor a click to listen for.
    if (!dailyRewardController) return;
    dailyRewardController->FetchDailyRewardInfo(false);
    rewardsClick_ =
        engine::listenTo(dailyRewardController->DailyRewardButton(), [this] { FetchRewards(); });
}

void startMenuController::onDisable() {
    // Dropped while disabled; onEnable listens afresh.
    rewardsClick_.reset();
}

void startMenuController::FetchRewards() {
    if (dailyRewardController) dailyRewardController->FetchDailyRewardInfo(true);
}

void startMenuController::onStart() {
    if (welcomeText) welcomeText->object().setActive(true);
    // Skipped when the service is already initialised, as it can be on a return to the title,
    // since the service outlives the scene.
    if (rewardedVideos && !rewardedVideos->isInitialised())
        rewardedVideos->initialise(rewardedVideoGameId, false);
    // Has to come before the branch below, because firstGame sets the flag that picks the path.
    if (needsFirstRunSetup(world().prefs())) firstGame();
    if (isFirstGame) {
        // The answers to a menu that is gone by then (the player left the title) are dropped.
        AuthenticateDevice(
            engine::guarded(*this, [](startMenuController& menu, const auto& result) {
                menu.OnFirstGameAuthentication(result);
            }));
        // The greeting waits for the login's answer here, since the name it shows is only made
        // then.
        return;
    }
    SetWelcomeText();
    SetTipText();
    ServerManager* manager = ServerManager::Instance(world());
    // A return to the title after a successful login needs no second one and so raises no popup.
    if (manager && manager->IsAuthenticated()) return;
    startRoutine(delayedLogin());
}

engine::Routine startMenuController::delayedLogin() {
    co_await engine::waitSeconds(0.5);
    AuthenticateDevice();
}

void startMenuController::firstGame() {
    setUpFirstRun(world().prefs(), world().log());
    isFirstGame = true;
}

void startMenuController::showPopup(bool shown) {
    if (serverPopup) serverPopup->setActive(shown);
}

void startMenuController::CloseServerPopup() {
    showPopup(false);
}

// An empty callback means the ordinary login, answered by OnServerAuthenticated; the first game
// passes its own handler. Whichever runs has to deal with the popup raised here.
void startMenuController::AuthenticateDevice(backend::Callback<backend::LoginResult> callback) {
    showPopup(true);
    if (serverPopupText) serverPopupText->text = "Fetching data from server...";
    // Hidden while the request is under way; a failed ordinary login brings it back so that the
    // player can dismiss the message.
    if (serverPopupCloseButton) serverPopupCloseButton->setActive(false);
    if (!callback)
        callback = engine::guarded(*this, [](startMenuController& menu, const auto& result) {
            menu.OnServerAuthenticated(result);
        });
    // The title builds the online services with this menu (onlineUi::buildTitleOnline).
    ServerManager::Instance(world())->AuthenticateDevice(std::move(callback));
}

// The outcome is ignored on purpose of the flow: success or failure, the player gets a name and
// the popup closes, so a first game can begin offline.
void startMenuController::OnFirstGameAuthentication(
    const backend::Outcome<backend::LoginResult>& /*result*/) {
    // Goes before SetWelcomeText, which reads the name that CreateUsername stores.
    CreateUsername();
    SetWelcomeText();
    showPopup(false);
}

void startMenuController::OnServerAuthenticated(
    const backend::Outcome<backend::LoginResult>& result) {
    auto& log = world().log();
    // On failure the popup stays up with the error text until it is closed, and no name is sent.
    if (!result.result) {
        if (serverPopupCloseButton) serverPopupCloseButton->setActive(true);
        if (serverPopupText) serverPopupText->text = LeaderboardController::failedText;
        log.info("Error Authenticating Device...");
        return;
    }
    showPopup(false);
    auto& prefs = world().prefs();
    // A name the service has not confirmed yet goes out again after every such login.
    if (result.result->newlyCreated || prefs.getInt(keys::usernameSet, 0) == 0) {
        if (prefs.getString(keys::username, "").empty()) {
            log.info("Set username is null, yo!");
            CreateUsername();
        }
        // No callback is passed, so the answer only updates the usernameSet flag and the greeting.
        SetUsername(prefs.getString(keys::username, ""), nullptr);
    }
    log.info("Device Authenticated...");
}

void startMenuController::SetWelcomeText() {
    if (!welcomeText) return;
    welcomeText->object().setActive(true);
    std::string name = world().prefs().getString(keys::username, "");
    // isFirstGame holds for this menu object's life, so a greeting refreshed after the name is
    // accepted keeps the first-game wording; otherwise each call draws a new intro.
    if (isFirstGame)
        welcomeText->text = "Welcome to Vantor!!! " + name;
    else
        welcomeText->text = welcomeIntro[std::size_t(world().random().intRange(0, 15))] + name;
}

void startMenuController::SetTipText() {
    if (!tipText) return;
    tipText->object().setActive(true);
    if (isFirstGame) return;
    tipText->text =
        std::string("Tip: ") + tipTextValues[std::size_t(world().random().intRange(0, 22))];
}

// Wraps the caller's callback so that OnUsernameSet handles the answer first and then passes on a
// status code. The guard drops the answer if the menu is gone, and the waiting callback is then
// not called either.
void startMenuController::sendDisplayName(const std::string& name, UsernameCallback waiting) {
    backend::Callback<backend::DisplayNameResult> callback = engine::guarded(
        *this, [waiting = std::move(waiting)](startMenuController& menu, const auto& outcome) {
            menu.OnUsernameSet(outcome, waiting);
        });
    BackendLogin::Instance(world())->ChangeUsername(name, std::move(callback));
}

void startMenuController::CreateUsername() {
    auto& random = world().random();
    int p = random.intRange(0, 22);
    int s = random.intRange(0, 19);
    int n = random.intRange(0, 9999);
    // Draws of 0, 0 and 42 give "SillyKaren42"; the number is not padded with zeros.
    std::string name = std::string(usernamePrefix[std::size_t(p)]) +
                       usernameSuffix[std::size_t(s)] + std::to_string(n);
    sendDisplayName(name);
    world().log().error("Welcome back " + name);
    // Stored without waiting for the service's answer, so the player has a name offline too. While
    // usernameSet is still 0, a later ordinary login sends it again.
    world().prefs().setString(keys::username, name);
}

// Sends the name but does not store it under the username key; that is left to the caller.
void startMenuController::SetUsername(const std::string& username, UsernameCallback callback) {
    sendDisplayName(username, std::move(callback));
}

// Reports to the waiting callback as text: "200" for accepted, "401" for a name already taken,
// "400" for other failures. A refusal leaves usernameSet as it was.
void startMenuController::OnUsernameSet(const backend::Outcome<backend::DisplayNameResult>& result,
                                        const UsernameCallback& usernameCallback) {
    auto& log = world().log();
    if (result.result) {
        world().prefs().setInt(keys::usernameSet, 1);
        log.info("Username successfully set! ");
        if (usernameCallback) usernameCallback("200");
        // Runs after the callback, so a name the callback has just stored already appears in the
        // greeting.
        SetWelcomeText();
        return;
    }
    log.info("Can't set username!!!!!");
    if (!usernameCallback) return;
    if (result.failure && result.failure->errorCode == "NameNotAvailable") {
        log.error("Username taken!");
        usernameCallback("401");
    } else {
        usernameCallback("400");
    }
}

void startMenuController::FetchLeaderboard() {
    board.request();
    showPopup(true);
    // The board opens at once and says it is loading until the answers are in.
    board.showLoading();
    // A missing controller skips only this step; the request and the popup have gone ahead.
    if (leaderboardController) leaderboardController->object().setActive(true);
}

}  // namespace vantor
