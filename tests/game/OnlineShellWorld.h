#pragma once
// The shell's world as the online tests look at it: the title, its menu, the username popup
// and the leaderboard rows.

#include <string>
#include <vector>

#include "engine/Text.h"
#include "game/online/ChangeUsernamePupupController.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/startMenuController.h"
#include "tests/game/ShellSceneFixture.h"

namespace shelltest {

struct OnlineShellWorld : ShellWorld {
    auto& prefs() { return world.prefs(); }
    void title() {
        EXPECT_TRUE(world.loadSceneNow(vantor::sceneIndex::title));
        runner.frame();
    }
    void seconds(double s) { runner.runFor(s); }
    vantor::startMenuController& menu() {
        return *world.findComponent<vantor::startMenuController>();
    }
    std::string text(const std::string& name) { return named(name).get<engine::Text>()->text; }
    bool shown(const std::string& name) { return named(name).activeInHierarchy(); }
    vantor::ChangeUsernamePupupController& popup() {
        return *named("Change Username Popup").get<vantor::ChangeUsernamePupupController>();
    }
    // The texts of the board's rows, top to bottom: "rank|name|score".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (auto* item : world.findComponents<vantor::LeaderboardTableItem>())
            if (item->object().name() != "Leaderboard Row Template")
                out.push_back(item->rankText->text + "|" + item->userText->text + "|" +
                              item->scoreText->text);
        return out;
    }
};

}  // namespace shelltest
