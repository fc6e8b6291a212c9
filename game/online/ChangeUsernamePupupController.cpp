/*
 * Takes a typed name from the field or the submit button through the refusal checks to the
 * service, and shows the outcome in the message box. Both routes meet in HandleTextSubmitted,
 * which clears the field, refuses bad words and wrong lengths, keeps the name in newUsername and
 * calls setUsername. The answer comes back to OnUsernameSet as a code alone, so newUsername has to
 * be set before the call. Button subscriptions are made on enable and dropped on disable, while
 * the field's listeners stay attached and are gated by fieldSubscribed_.
 */
#include "game/online/ChangeUsernamePupupController.h"

#include <algorithm>

#include "engine/Guarded.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/online/BadWordList.h"

namespace vantor {

namespace {

// Empty text counts as blank, because all_of holds for an empty range. Just the six ASCII
// whitespace characters are recognised, so a non-breaking space counts as text.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace

// Counts lead bytes instead of decoding, so it expects well-formed UTF-8. An "é" (C3 A9) gives 1,
// and an emoji of four bytes starting with F0 gives 2.
int ChangeUsernamePupupController::utf16Length(const std::string& utf8) {
    int units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
    }
    return units;
}

void ChangeUsernamePupupController::onCreate() {
    // The field keeps its listeners for good; they act only while the popup is enabled.
    if (!inputField) return;
    // The listeners outlast a disable and may outlast this component, so they hold a Ref that is
    // tested before use instead of a bare this.
    engine::Ref<ChangeUsernamePupupController> self = this;
    inputField->addSubmitListener([self](const std::string& text) {
        if (self && self->fieldSubscribed_) self->HandleTextSubmitted(text);
    });
    inputField->addSelectListener([self](const std::string& text) {
        if (self && self->fieldSubscribed_) self->ActivateInputfield(text);
    });
}

void ChangeUsernamePupupController::onEnable() {
    if (errorPopup) errorPopup->setActive(false);
    closeSubscription_ = engine::listenTo(closeButton.get(), [this] { HideChangUsernamePopup(); });
    hiddenCloseSubscription_ = engine::listenTo(hiddenCloseButton.get(), [this] { HideChangUsernamePopup(); });
    submitSubscription_ = engine::listenTo(submitButton.get(), [this] { OnSubmit(); });
    fieldSubscribed_ = true;
    // Read from the preferences at each enable, so the title shows the name stored by then.
    setTitle(world().prefs().getString(keys::username, ""));
}

void ChangeUsernamePupupController::onDisable() {
    closeSubscription_.reset();
    hiddenCloseSubscription_.reset();
    submitSubscription_.reset();
    fieldSubscribed_ = false;
}

void ChangeUsernamePupupController::setTitle(const std::string& name) {
    if (ChangeUsernameTitle) ChangeUsernameTitle->text = "Change username from " + name + "?";
}

void ChangeUsernamePupupController::showError(const std::string& message) {
    if (errorPopupText) errorPopupText->text = message;
    if (errorPopup) errorPopup->setActive(true);
}

void ChangeUsernamePupupController::ShowChangeUsernamePopup() {
    if (ChangeUsernamePopupObject) ChangeUsernamePopupObject->setActive(true);
}

void ChangeUsernamePupupController::HideChangUsernamePopup() {
    if (ChangeUsernamePopupObject) ChangeUsernamePopupObject->setActive(false);
}

void ChangeUsernamePupupController::OnErrorClosed() {
    if (errorPopup) errorPopup->setActive(false);
}

void ChangeUsernamePupupController::ActivateInputfield(const std::string& /*text*/) {
    if (inputField) inputField->select();
}

void ChangeUsernamePupupController::OnSubmit() {
    // Blank text stops here before the field is cleared; blank text submitted from the field
    // itself is cleared first and then ignored.
    if (!inputField || blank(inputField->text)) return;
    HandleTextSubmitted(inputField->text);
}

void ChangeUsernamePupupController::HandleTextSubmitted(const std::string& submitted) {
    const std::string text = submitted;  // it may be the field's own text, cleared next
    if (inputField) inputField->text.clear();
    if (blank(text)) return;
    // Checked before the length, so a short text holding a refused word gets the ban warning and
    // not the length message.
    if (BadWordList::firstFoundIn(text)) {
        showError(
            "Usernames like that aren't allowed! Attempts at bypassing this block may result in "
            "a leaderboard ban!!!");
        return;
    }
    int length = utf16Length(text);
    // The limits are inclusive: 4 and 24 units pass, 3 and 25 are refused, which is how the
    // message's "between" is meant.
    if (length < minLength || length > maxLength) {
        showError("Usernames must be between 3 and 25 characters!");
        return;
    }
    newUsername = text;
    // With no sender the name takes the same failure path as a refused request, so the player
    // still gets a message.
    if (!setUsername) {
        OnUsernameSet("400");
        return;
    }
    setUsername(text, engine::guarded(*this, [](ChangeUsernamePupupController& popup,
                                                 const std::string& code) {
                    popup.OnUsernameSet(code);
                }));
}

void ChangeUsernamePupupController::OnUsernameSet(const std::string& returnCode) {
    auto& log = world().log();
    if (returnCode == "200") {
        // The stored name and the title change on "200" alone; after a failure the old name stays
        // in both.
        world().prefs().setString(keys::username, newUsername);
        setTitle(newUsername);
        showError("Awesome name " + newUsername + "!!!");
    } else if (returnCode == "401") {
        log.error("Username Taken");
        showError("Oops, someone already has that username, ya gotta be quick!");
    } else if (returnCode == "400") {
        showError("YIKES! Something went wrong, maybe try again?");
        log.error("generic error");
    }
}

}  // namespace vantor
