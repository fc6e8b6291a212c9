#pragma once
// Opens the privacy-policy page in the device's browser when its button is pressed; listens to
// the button only while enabled.

#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Subscription.h"
#include "game/shell/ShellSettings.h"

namespace vantor {

class privacyPolicyLink : public engine::Component {
public:
    engine::Ref<engine::Button> policyButton;          // set by the scene
    std::string policyUrl = kDefaultPrivacyPolicyUrl;  // a setting of the app

    void OnPolicyButtonClicked();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Subscription click_;
};

}  // namespace vantor
