#include "game/shell/privacyPolicyLink.h"

#include "engine/World.h"

namespace vantor {

void privacyPolicyLink::onEnable() {
    click_ = engine::listenTo(policyButton.get(), [this] { OnPolicyButtonClicked(); });
}

void privacyPolicyLink::onDisable() {
    click_.reset();
}

void privacyPolicyLink::OnPolicyButtonClicked() {
    // The platform refuses (and reports) anything that is not a web address.
    world().platform().openUrl(policyUrl);
}

}  // namespace vantor
