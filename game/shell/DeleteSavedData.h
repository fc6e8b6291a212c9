#pragma once
// Wipes every saved value and quits the app; the next start runs the first-run set-up again
// and the device logs in as a new player.

#include "engine/Component.h"

namespace vantor {

class DeleteSavedData : public engine::Component {
public:
    void DeleteAllData();
};

}  // namespace vantor
