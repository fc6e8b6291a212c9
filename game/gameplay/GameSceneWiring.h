#pragma once
// What the game scene hands the controller: the playfield's objects, the templates it spawns,
// the clips, looks and palette, and the components cached from them when the controller is
// created. The scene builder fills it; no game code writes it after the start.

#include <array>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/data/Playfield.h"
#include "game/gameplay/SpawnRules.h"

namespace vantor {

class BlockController;
class playerController;

struct GameSceneWiring {
    static constexpr int NUM_BLOCKS = playfield::blockCount;
    static constexpr int NUM_BLOCK_COLORS = 10;

    // Block objects in block-number order: block n is slot n - 1.
    std::array<engine::Ref<engine::Object>, NUM_BLOCKS> blocks{};
    // Filled from `blocks` when the controller is created.
    std::array<engine::Ref<BlockController>, NUM_BLOCKS> BlockControllers{};

    engine::Ref<engine::Object> player;
    engine::Ref<playerController> playerObjectController;  // cached at creation
    engine::Ref<engine::Object> userPortal;                // shown when "Teleporter" is owned
    // The character's start pose: the position is the playfield's start, the rotation the
    // character's own at the start of the game.
    engine::Vec3 startingPos{playfield::startPosition};
    engine::Quat startingRot{};

    engine::TemplateRef enemy1, enemy2, enemy3, enemy4, enemy5;
    engine::TemplateRef multiplierObj, rapidFire, nukeObj, freezeObj, goldCoinsObj, invObj,
        weaponBox;
    // The template of an item (none: an empty one).
    const engine::TemplateRef& itemTemplate(spawnRules::ItemKind kind) const {
        // In ItemKind order, after `none`.
        static constexpr std::array<engine::TemplateRef GameSceneWiring::*, 7> slots{
            &GameSceneWiring::multiplierObj, &GameSceneWiring::rapidFire,
            &GameSceneWiring::nukeObj,       &GameSceneWiring::freezeObj,
            &GameSceneWiring::goldCoinsObj,  &GameSceneWiring::invObj,
            &GameSceneWiring::weaponBox};
        static const engine::TemplateRef noTemplate;
        auto index = static_cast<std::size_t>(kind);
        return index >= 1 && index <= slots.size() ? this->*slots[index - 1] : noTemplate;
    }

    engine::AudioClipRef playerDeathSound, collectSound, BGM, levelUpSound;
    // The controller's own audio sources, taken at the start: entry 0 plays effects, entry 1
    // the music.
    std::vector<engine::Ref<engine::AudioSource>> sounds;

    engine::MaterialRef buffColor, poisonedColor, slowedColor, playerMat;
    engine::MaterialRef frozenColor;  // what the freeze effect's enemies show
    std::array<engine::Color, NUM_BLOCK_COLORS> blockColors{};
    engine::Ref<engine::Button> restartButton, menuButton;  // offered when a game ends
};

}  // namespace vantor
