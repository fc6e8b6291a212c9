#pragma once
// Makes the object that carries the two survivors of the online layer (BackendLogin and
// ServerManager) in the scene being built. When they already live (the scene is entered again)
// the new copy destroys itself and the live ones, with their client, stay.

namespace backend {
class BackendClient;
}
namespace engine {
class World;
}

namespace vantor::online {

void buildOnlineServices(engine::World& world, backend::BackendClient* client);

}  // namespace vantor::online
