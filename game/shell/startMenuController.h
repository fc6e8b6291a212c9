#pragma once
// The title menu's controller: it starts the clock again (a game left paused runs on), runs the
// first-run set-up the first time the title opens on a fresh install or after a wipe, keeps the
// daily-reward calendar's state current, greets the player by name with a tip, starts the
// rewarded-video service, logs the device in, keeps the username in step with the online service
// and fetches the leaderboard.

#include <array>
#include <functional>
#include <string>

#include "ads/RewardedVideoService.h"
#include "backend/BackendClient.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"
#include "engine/Text.h"
#include "game/online/BoardFetch.h"

namespace vantor {

class DailyRewardController;

class startMenuController : public engine::Component {
public:
    // True when this visit of the title scene ran the first-run set-up.
    bool isFirstGame = false;
    // The scene's daily-reward calendar, or none.
    engine::Ref<DailyRewardController> dailyRewardController;

    // --- set by the scene ---
    engine::Ref<engine::Text> welcomeText;
    engine::Ref<engine::Text> tipText;
    // The message box shown while the online service works, its text and its close control
    // (shown only after a failed login).
    engine::Ref<engine::Object> serverPopup;
    engine::Ref<engine::Text> serverPopupText;
    engine::Ref<engine::Object> serverPopupCloseButton;
    engine::Ref<LeaderboardController> leaderboardController;
    // The program's rewarded-video service (none: no videos) and the game's identifier there;
    // the title starts the service, so the store finds it ready.
    ads::RewardedVideoService* rewardedVideos = nullptr;
    std::string rewardedVideoGameId;

    static const std::array<const char*, 15> welcomeIntro;
    static const std::array<const char*, 22> tipTextValues;
    static const std::array<const char*, 22> usernamePrefix;
    static const std::array<const char*, 19> usernameSuffix;

    // The caller waiting for the outcome of a SetUsername: "200" accepted, "401" the name is
    // taken, "400" any other failure.
    using UsernameCallback = std::function<void(const std::string&)>;

    // Stores the first-run values of every saved key, "firstGame" 1 among them.
    void firstGame();
    // Shows the calendar (its button's click).
    void FetchRewards();

    // Logs in through the server manager with the message box up; no callback: the ordinary
    // handler OnServerAuthenticated.
    void AuthenticateDevice(backend::Callback<backend::LoginResult> callback = {});
    void OnFirstGameAuthentication(const backend::Outcome<backend::LoginResult>& result);
    void OnServerAuthenticated(const backend::Outcome<backend::LoginResult>& result);
    void SetWelcomeText();
    void SetTipText();

    // Makes up a name, sends it and stores it at once.
    void CreateUsername();
    // Sends `username` as the display name; `callback` (possibly none) hears the outcome of
    // this request only, whatever other names are on their way.
    void SetUsername(const std::string& username, UsernameCallback callback);
    void OnUsernameSet(const backend::Outcome<backend::DisplayNameResult>& result,
                       const UsernameCallback& callback = {});

    // The leaderboard button: fetches both lists and shows the message box. The answers of an
    // earlier fetch are kept: a second fetch may fill the board from one new and one older
    // answer, and the board only grows.
    void FetchLeaderboard();
    BoardFetch board{*this, BoardFetch::Scene::title, leaderboardController, serverPopup};

    // Hides the message box (its close control).
    void CloseServerPopup();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    engine::Subscription rewardsClick_;
    engine::Routine delayedLogin();
    void sendDisplayName(const std::string& name, UsernameCallback callback = {});
    void showPopup(bool shown);
};

}  // namespace vantor
