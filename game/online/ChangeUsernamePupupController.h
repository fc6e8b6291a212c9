#pragma once
// The change-username popup of the title menu's settings: it refuses names holding a refused
// word or of the wrong length, sends the rest through the title controller and tells the player
// how it went in its message box.

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Subscription.h"
#include "engine/Text.h"

namespace vantor {

class ChangeUsernamePupupController : public engine::Component {
public:
    static constexpr int minLength = 4;  // UTF-16 code units, spaces included
    static constexpr int maxLength = 24;

    // --- set by the scene ---
    engine::Ref<engine::Button> hiddenCloseButton, closeButton, submitButton;
    engine::Ref<engine::Object> ChangeUsernamePopupObject;
    engine::Ref<engine::Text> ChangeUsernameTitle;
    engine::Ref<engine::InputField> inputField;
    // Sends a name to the service and answers with "200" (set), "401" (taken) or "400"; the
    // title menu's SetUsername. None: every name is answered "400".
    using UsernameAnswer = std::function<void(const std::string&)>;
    std::function<void(const std::string&, UsernameAnswer)> setUsername;
    engine::Ref<engine::Object> errorPopup;
    engine::Ref<engine::Text> errorPopupText;

    // The last name sent from the popup.
    std::string newUsername;

    void ShowChangeUsernamePopup();
    void HideChangUsernamePopup();
    void OnSubmit();
    void HandleTextSubmitted(const std::string& text);
    void OnUsernameSet(const std::string& returnCode);
    void ActivateInputfield(const std::string& text);
    void OnErrorClosed();

    // The length the rule counts: UTF-16 code units of UTF-8 text.
    static int utf16Length(const std::string& utf8);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void showError(const std::string& message);
    void setTitle(const std::string& name);

    engine::Subscription closeSubscription_;
    engine::Subscription hiddenCloseSubscription_;
    engine::Subscription submitSubscription_;
    bool fieldSubscribed_ = false;
};

}  // namespace vantor
