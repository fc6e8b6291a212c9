/*
 * Creates one object with both components unless both already live; BackendLogin comes first, with
 * its client set, because ServerManager logs in and submits through it.
 */
#include "game/online/OnlineServices.h"

#include "engine/World.h"
#include "game/online/BackendLogin.h"
#include "game/online/ServerManager.h"

namespace vantor::online {

void buildOnlineServices(engine::World& world, backend::BackendClient* client) {
    if (BackendLogin::Instance(world) && ServerManager::Instance(world)) return;
    world.create("Online Services", [client](engine::Object& o) {
        o.add<BackendLogin>().useClient(client);
        o.add<ServerManager>();
    });
}

}  // namespace vantor::online
