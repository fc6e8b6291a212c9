#pragma once
// When the next enemy and the next item draw come, and what this level has spawned so far.

namespace vantor {

struct SpawnClock {
    float enemySpawnRate = 3;  // base seconds between enemies
    float enemyNextSpawn = 0;  // game time
    float itemSpawnNext = 0;   // game time of the next item draw
    float itemSpawnTime = 7;   // seconds between item draws
    int enemiesSpawned = 0;    // spawn attempts during this level
    bool noneSpawned = true;   // no enemy has been spawned during this level
};

}  // namespace vantor
