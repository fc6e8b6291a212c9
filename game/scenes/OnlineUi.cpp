#include "game/scenes/OnlineUi.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "game/gameplay/GameController.h"
#include "game/online/ChangeUsernamePupupController.h"
#include "game/online/LeaderboardController.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/online/OnlineServices.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/restartGameMode.h"
#include "game/shell/startMenuController.h"

namespace vantor::onlineUi {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Object;
using engine::Vec2;
using ui::Placement;

constexpr Color highlightColour{0.18f, 0.75f, 0.44f, 0.45f};
constexpr Color badgeColour = Color::hex(0x3a4766);
constexpr Color scoreColour = Color::hex(0xffd54a);
// Wide enough for the longest made-up name (13 em of the font at the name's size) beside a
// score of seven digits, at every window size.
constexpr float rowWidth = 920;
constexpr float rowHeight = 88;
constexpr int boardRows = 14;  // the top three, the gap row and ten around the player
// The board's card: its title, the rows below it and the close button under the last row.
constexpr float boardRowsTop = 195;
constexpr Vec2 boardCard{1000, boardRowsTop + boardRows* rowHeight + 200};
// The game end's board shows the game's result in a line between its title and its rows.
constexpr float resultHeight = 140;

// The message box is opaque: the menu behind it never shows through its text.
constexpr Color popupColour{0.09f, 0.11f, 0.2f, 1};

// The online canvases draw over the scene's own menu; the panels, each with a backdrop that
// dims the whole window, on a screen-filling canvas above it.
constexpr int onlineSortOrder = 5;
constexpr int panelsSortOrder = onlineSortOrder + 1;

// One row of the board: badge with the place, name, score, and the highlight behind them.
void buildRow(engine::World& world, Object& row) {
    auto& rect = row.add<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = top;
    rect.pivot = top;
    rect.size = {rowWidth, rowHeight - 8};
    auto& item = row.add<LeaderboardTableItem>();
    engine::Image& highlight = ui::image(world, row, "Row Highlight",
                                         {centre, {}, {rowWidth, rowHeight - 8}}, highlightColour);
    highlight.cornerRadius = 20;
    highlight.object().setActive(false);
    engine::Image& badge =
        ui::image(world, row, "Rank Badge", {left, {50, 0}, {76, 76}}, badgeColour);
    badge.cornerRadius = 38;
    item.rankImage = &badge;
    item.highlightImage = &highlight;
    item.rankText = &ui::label(world, badge.object(), "Rank Text", "", {centre, {}, {76, 76}},
                               {40, Color::white(), engine::TextAlign::Center, true});
    item.userText = &ui::label(world, row, "User Text", "", {left, {110, 0}, {530, 76}, left},
                               {38, Color::white(), engine::TextAlign::Left});
    item.scoreText = &ui::label(world, row, "Score Text", "", {right, {-20, 0}, {255, 76}, right},
                                {44, scoreColour, engine::TextAlign::Right, true});
}

// The message box the scenes show while the service works, at `at` (900 wide, at least 250
// tall); `closeButton` gets its close control.
Object& buildServerPopup(engine::World& world, Object& canvas, const ui::Placement& at,
                         engine::Text*& text, engine::Button*& closeButton) {
    engine::Image& box = ui::image(world, canvas, "Server Popup", at, popupColour);
    box.cornerRadius = 40;
    text = &ui::label(world, box.object(), "Server Popup Text", "Fetching data from server...",
                      {top, {0, -20}, {840, 125}, top}, {48, Color::white()});
    closeButton = &ui::button(world, box.object(), "Server Popup Close Button", "Close",
                              {bottom, {0, 22}, {300, 84}, bottom}, shellUi::menuColour);
    closeButton->object().setActive(false);
    box.object().setActive(false);
    return box.object();
}

void buildWelcome(engine::World& world, Object& canvas, startMenuController& menu,
                  const TitlePlaces& places) {
    menu.welcomeText = &ui::label(world, canvas, "Welcome Text", "", places.welcome,
                                  {52, Color::white(), engine::TextAlign::Center, true});
    menu.tipText = &ui::label(world, canvas, "Tip Text", "Tip: Hop onto every block to colour it!",
                              places.tip, {40, softText, engine::TextAlign::Center, false, true});
}

void setCaptionSize(engine::Button& button, float size) {
    for (Object* child : button.object().transform().children())
        if (auto* text = child->get<engine::Text>()) text->fontSize = size;
}

// The settings card: the way to the username popup. Built before the popup, so the popup
// opened from it draws in front of it.
engine::Button& buildSettings(engine::World& world, Object& canvas, engine::Button& opener) {
    shellUi::Panel panel = shellUi::panel(world, canvas, "Settings Panel", {800, 560});
    ui::label(world, *panel.card, "Settings Title", "Settings", {top, {0, -80}, {700, 100}},
              {72, Color::white(), engine::TextAlign::Center, true});
    engine::Button& change =
        ui::button(world, *panel.card, "Change Username Button", "Change Username",
                   {centre, {0, 0}, {640, 130}}, shellUi::helpColour);
    engine::Button& close = ui::button(world, *panel.card, "Settings Close Button", "Close",
                                       {bottom, {0, 50}, {400, 110}, bottom}, shellUi::menuColour);
    panel.root->setActive(false);
    ui::showOnClick(opener, *panel.root, true);
    ui::showOnClick(close, *panel.root, false);
    return change;
}

// The username popup: its backdrop is the hidden close button.
void buildUsernamePopup(engine::World& world, Object& canvas, startMenuController& menu) {
    shellUi::Panel panel = shellUi::panel(world, canvas, "Change Username Popup", {940, 820});
    Object& root = *panel.root;
    Object& card = *panel.card;
    // Opaque: it opens over the settings card, whose title must not show through.
    card.get<engine::Image>()->color = popupColour;
    auto& hiddenClose = root.add<engine::Button>();
    // The card swallows presses, so only the backdrop around it closes the popup.
    card.add<engine::Button>();
    root.setActive(false);

    engine::Text& title =
        ui::label(world, card, "Change Username Title", "", {top, {0, -70}, {860, 140}, top},
                  {54, Color::white(), engine::TextAlign::Center, true});
    engine::Image& fieldBack = ui::image(world, card, "Username Field",
                                         {centre, {0, 40}, {780, 120}}, Color::hex(0xf4f6fb));
    fieldBack.cornerRadius = 24;
    auto& field = fieldBack.object().add<engine::InputField>();
    field.placeholder = "New username";
    auto& fieldStyle = fieldBack.object().add<engine::Text>();
    fieldStyle.fontSize = 52;
    fieldStyle.color = Color::hex(0x141b2d);
    fieldStyle.align = engine::TextAlign::Left;
    engine::Button& submit = ui::button(world, card, "Submit Username Button", "Submit",
                                        {centre, {0, -130}, {560, 130}}, shellUi::playColour);
    engine::Button& close = ui::button(world, card, "Change Username Close Button", "Close",
                                       {bottom, {0, 50}, {400, 110}, bottom}, shellUi::menuColour);

    // The error box covers the field and the submit button, between the title and the close
    // button, both still in view.
    engine::Image& error = ui::image(world, card, "Username Error Popup",
                                     {centre, {0, -20}, {860, 420}}, Color::hex(0x26304d));
    error.cornerRadius = 40;
    engine::Text& errorText = ui::label(world, error.object(), "Username Error Text", "",
                                        {top, {0, -30}, {800, 250}, top}, {48, Color::white()});
    engine::Button& ok = ui::button(world, error.object(), "Username Error Close Button", "OK",
                                    {bottom, {0, 30}, {300, 100}, bottom}, shellUi::helpColour);
    error.object().setActive(false);

    auto& popup = root.add<ChangeUsernamePupupController>();
    popup.hiddenCloseButton = &hiddenClose;
    popup.closeButton = &close;
    popup.submitButton = &submit;
    popup.ChangeUsernamePopupObject = &root;
    popup.ChangeUsernameTitle = &title;
    popup.inputField = &field;
    popup.setUsername =
        engine::guarded(menu, [](startMenuController& m, const std::string& name,
                                 ChangeUsernamePupupController::UsernameAnswer answer) {
            m.SetUsername(name, std::move(answer));
        });
    popup.errorPopup = &error.object();
    popup.errorPopupText = &errorText;
    ui::onClick(ok, popup, [](ChangeUsernamePupupController& p) { p.OnErrorClosed(); });
}

// The board's panel: its title, the rows with their status line, and Close. At the game end it
// also holds the game's result under the title and Restart beside Close, so the player sees
// how the game went and plays again in one tap.
struct BoardPanel {
    LeaderboardController* board = nullptr;
    engine::Text* result = nullptr;
};

BoardPanel buildLeaderboardPanel(engine::World& world, Object& canvas, bool atGameEnd) {
    const std::string name = "Leaderboard Panel";
    const float rowsTop = boardRowsTop + (atGameEnd ? resultHeight : 0);
    const Vec2 card{boardCard.x, boardCard.y + (atGameEnd ? resultHeight : 0)};
    shellUi::Panel panel = shellUi::panel(world, canvas, name, card);
    ui::label(world, *panel.card, name + " Title", "Leaderboard", {top, {0, -65}, {800, 110}, top},
              {72, Color::white(), engine::TextAlign::Center, true});
    BoardPanel out;
    if (atGameEnd)
        out.result = &ui::label(world, *panel.card, "Board Result", "",
                                {top, {0, -boardRowsTop}, {rowWidth, resultHeight - 10}, top},
                                {46, scoreColour, engine::TextAlign::Center, true, false});
    Object& rows = ui::group(world, *panel.card, name + " Rows",
                             {top, {0, -rowsTop}, {rowWidth, boardRows * rowHeight}, top});
    engine::TemplateRef rowTemplate =
        engine::makeTemplate("Leaderboard Row", [&world](Object& row) { buildRow(world, row); });
    Object& shown =
        world.create("Leaderboard Row Template", [&](Object& row) { buildRow(world, row); });
    shown.transform().setParent(&rows, false);
    engine::Text& status =
        ui::label(world, rows, "Board Status", "", {top, {}, {rowWidth, rowHeight}, top},
                  {48, softText, engine::TextAlign::Center, false, false});
    status.object().setActive(false);
    const Placement closeAt = atGameEnd ? Placement{bottom, {230, 45}, {400, 110}, bottom}
                                        : Placement{bottom, {0, 45}, {400, 110}, bottom};
    engine::Button& close = ui::button(world, *panel.card, name + " Close Button", "Close", closeAt,
                                       shellUi::menuColour);
    if (atGameEnd) {
        engine::Button& restart =
            ui::button(world, *panel.card, "Board Restart Button", "Restart",
                       {bottom, {-230, 45}, {400, 110}, bottom}, shellUi::playColour);
        ui::onClick(restart, restart.object().add<restartGameMode>(),
                    [](restartGameMode& r) { r.restartScene(); });
    }
    auto& board = panel.root->add<LeaderboardController>();
    board.LeaderboardItemTemplate = &shown;
    board.rowTemplate = rowTemplate;
    board.LeaderboardParent = &rows;
    board.rowHeight = rowHeight;
    board.statusText = &status;
    panel.root->setActive(false);
    ui::showOnClick(close, *panel.root, false);
    out.board = &board;
    return out;
}

}  // namespace

void buildTitleOnline(engine::World& world, startMenuController& menu,
                      backend::BackendClient* client, const TitlePlaces& places) {
    online::buildOnlineServices(world, client);
    Object& canvas = ui::canvas(world, "Online Canvas", onlineSortOrder);
    buildWelcome(world, canvas, menu, places);

    engine::Button& leaderboard = ui::button(world, canvas, "Leaderboard Button", "Leaderboard",
                                             places.leaderboardButton, shellUi::leaderboardColour);
    setCaptionSize(leaderboard, places.buttonFontSize);
    engine::Button& settings = ui::button(world, canvas, "Settings Button", "Settings",
                                          places.settingsButton, shellUi::menuColour);
    setCaptionSize(settings, places.buttonFontSize);

    Object& panels = ui::canvas(world, "Online Panels Canvas", panelsSortOrder, true);
    menu.leaderboardController = buildLeaderboardPanel(world, panels, false).board;
    engine::Text* popupText = nullptr;
    engine::Button* popupClose = nullptr;
    // In the free band between the menu's last row of buttons and the music switch.
    Object& popup =
        buildServerPopup(world, canvas, {top, {0, -1465}, {900, 250}}, popupText, popupClose);
    menu.serverPopup = &popup;
    menu.serverPopupText = popupText;
    menu.serverPopupCloseButton = &popupClose->object();
    ui::onClick(*popupClose, menu, [](startMenuController& m) { m.CloseServerPopup(); });
    ui::onClick(leaderboard, menu, [](startMenuController& m) { m.FetchLeaderboard(); });

    engine::Button& change = buildSettings(world, panels, settings);
    buildUsernamePopup(world, panels, menu);
    if (auto* usernamePopup =
            world.findByName("Change Username Popup")->get<ChangeUsernamePupupController>())
        ui::onClick(change, *usernamePopup,
                    [](ChangeUsernamePupupController& p) { p.ShowChangeUsernamePopup(); });
}

void buildGameOnline(engine::World& world, GameController& controller) {
    // Screen-filling, as the game's own canvas is: the board's backdrop dims the whole window and
    // the message box keeps its place below the end's buttons.
    Object& canvas = ui::canvas(world, "Online Canvas", onlineSortOrder, true);
    BoardPanel board = buildLeaderboardPanel(world, canvas, true);
    controller.leaderboardController = board.board;
    controller.labels.endResult = board.result;
    engine::Text* popupText = nullptr;
    engine::Button* popupClose = nullptr;
    // Below the restart and menu buttons, clear of the end's messages.
    Object& popup =
        buildServerPopup(world, canvas, {centre, {0, -750}, {900, 300}}, popupText, popupClose);
    // At the game end the box has its close control from the start: a fetch that fails leaves
    // it up, and it must never stand between the player and the restart and menu buttons.
    popupClose->object().setActive(true);
    ui::showOnClick(*popupClose, popup, false);
    controller.serverPopup = &popup;
}

}  // namespace vantor::onlineUi
