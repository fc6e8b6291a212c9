#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/assets/Meshes.h"
#include "game/assets/Parallel.h"
#include "game/assets/Sounds.h"
#include "game/assets/Sprites.h"
#include "game/data/Playfield.h"
#include "simulation/SimulationSession.h"

namespace {

using engine::Mesh;
namespace playfield = vantor::playfield;
using engine::Vec3;

struct NamedMesh {
    std::string name;
    engine::MeshRef mesh;
};

std::vector<NamedMesh> allMeshes() {
    using namespace vantor::assets;
    std::vector<NamedMesh> out{{"block", blockMesh()},      {"character", characterMesh()},
                               {"bullet", bulletMesh()},    {"portal", portalMesh()},
                               {"pickup", pickupMesh()},    {"pedestal", pedestalMesh()},
                               {"backdrop", backdropMesh()}};
    for (int kind = 1; kind <= 5; ++kind)
        out.push_back({"enemy" + std::to_string(kind), enemyMesh(kind)});
    return out;
}

// Vertices are duplicated per face (flat normals) and parts are appended, so corners are
// matched by position: the index of the first vertex at (nearly) the same place.
std::vector<int> weld(const Mesh& mesh) {
    std::vector<int> id(mesh.vertices.size());
    std::vector<int> representatives;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        id[i] = static_cast<int>(i);
        for (int r : representatives) {
            if (Vec3::distance(mesh.vertices[i].position, mesh.vertices[r].position) < 1e-4f) {
                id[i] = r;
                break;
            }
        }
        if (id[i] == static_cast<int>(i)) representatives.push_back(id[i]);
    }
    return id;
}

Vec3 outwardArea(const Mesh& mesh, std::size_t t) {
    Vec3 a = mesh.vertices[mesh.indices[t]].position;
    Vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
    Vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
    // Left-handed axes: the outward normal of a, b, c is cross(c - a, b - a).
    return Vec3::cross(c - a, b - a) * 0.5f;
}

TEST(AssetMeshes, EveryMeshIsClosedWithConsistentWinding) {
    for (const NamedMesh& named : allMeshes()) {
        SCOPED_TRACE(named.name);
        const Mesh& mesh = *named.mesh;
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        std::vector<int> id = weld(mesh);
        // Each directed edge of a closed, consistently wound surface is met once the other way.
        std::map<std::pair<int, int>, int> edges;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                int from = id[mesh.indices[t + k]], to = id[mesh.indices[t + (k + 1) % 3]];
                if (from != to) ++edges[{from, to}];
            }
        }
        int open = 0;
        for (const auto& [edge, count] : edges) {
            auto back = edges.find({edge.second, edge.first});
            if (back == edges.end() || back->second != count) ++open;
        }
        EXPECT_EQ(open, 0);
    }
}

TEST(AssetMeshes, NormalsPointOutwards) {
    for (const NamedMesh& named : allMeshes()) {
        SCOPED_TRACE(named.name);
        const Mesh& mesh = *named.mesh;
        // Divergence theorem: a closed surface wound outwards encloses a positive volume.
        double volume = 0;
        int disagreeing = 0, faces = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            Vec3 area = outwardArea(mesh, t);
            Vec3 centroid = (mesh.vertices[mesh.indices[t]].position +
                             mesh.vertices[mesh.indices[t + 1]].position +
                             mesh.vertices[mesh.indices[t + 2]].position) /
                            3.0f;
            volume += Vec3::dot(centroid, area) / 3.0;
            if (area.length() < 1e-7f) continue;
            ++faces;
            // The shading normals lean the same way as the face they belong to.
            for (int k = 0; k < 3; ++k)
                if (Vec3::dot(mesh.vertices[mesh.indices[t + k]].normal, area) <= 0) ++disagreeing;
        }
        EXPECT_GT(volume, 0.0);
        EXPECT_EQ(disagreeing, 0) << "of " << faces << " faces";
        for (const engine::Vertex& v : mesh.vertices) ASSERT_NEAR(v.normal.length(), 1.0f, 1e-3f);
    }
}

struct Extent {
    Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
    Vec3 size() const { return max - min; }
};

Extent extentOf(const Mesh& mesh) {
    Extent e;
    for (const engine::Vertex& v : mesh.vertices) {
        e.min = {std::min(e.min.x, v.position.x), std::min(e.min.y, v.position.y),
                 std::min(e.min.z, v.position.z)};
        e.max = {std::max(e.max.x, v.position.x), std::max(e.max.y, v.position.y),
                 std::max(e.max.z, v.position.z)};
    }
    return e;
}

TEST(AssetMeshes, SizesFitThePlayfield) {
    using namespace vantor::assets;
    Extent block = extentOf(*blockMesh());
    EXPECT_NEAR(block.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(block.size().y, 1.0f, 1e-4f);
    Extent hero = extentOf(*characterMesh());
    EXPECT_NEAR(hero.min.y, 0.0f, 0.01f);  // stands on its feet at the origin
    EXPECT_GT(hero.max.y, 0.7f);
    EXPECT_LT(hero.max.y, 0.95f);
    // The face (eyes) is on the +z side.
    EXPECT_GT(hero.max.z, -hero.min.z);
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        Extent e = extentOf(*enemyMesh(kind));
        EXPECT_LT(e.size().x, 1.0f);
        EXPECT_GT(e.size().y, 0.4f);
        EXPECT_LT(std::fabs(e.max.y + e.min.y), 0.3f);  // roughly centred
    }
    // The island's cap meets the blocks' bottom and reaches a lip past the front row's ends.
    Extent island = extentOf(*pedestalMesh());
    EXPECT_NEAR(island.max.y, -0.5f, 1e-4f);
    EXPECT_GT(island.max.x, 4.5f);
    EXPECT_LT(island.max.x, 5.0f);
    EXPECT_NEAR(island.min.x, -island.max.x, 1e-4f);
    // The backdrop keeps out of the space under the playfield, where shadows find their ground.
    Extent backdrop = extentOf(*backdropMesh());
    EXPECT_GT(backdrop.min.z, playfield::boundaryKeeps.max.z);
    EXPECT_LT(backdrop.max.y, -20.0f);
}

TEST(AssetMeshes, EnemyKindsDifferAndUnknownKindsLookLikeTheHopper) {
    using vantor::assets::enemyMesh;
    std::set<const Mesh*> distinct;
    for (int kind = 1; kind <= 5; ++kind) distinct.insert(enemyMesh(kind).get());
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(enemyMesh(0), enemyMesh(1));
    EXPECT_EQ(enemyMesh(9), enemyMesh(1));
    // Made once: every call hands out the same mesh.
    EXPECT_EQ(vantor::assets::characterMesh(), vantor::assets::characterMesh());
}

struct SoundCase {
    vantor::assets::Sound sound;
    const char* name;
};

const SoundCase kSounds[] = {
    {vantor::assets::Sound::Hop, "hop"},
    {vantor::assets::Sound::Shot, "shot"},
    {vantor::assets::Sound::EnemyHop, "enemyHop"},
    {vantor::assets::Sound::EnemyDeath, "enemyDeath"},
    {vantor::assets::Sound::PlayerDeath, "playerDeath"},
    {vantor::assets::Sound::Pickup, "pickup"},
    {vantor::assets::Sound::LevelUp, "levelUp"},
    {vantor::assets::Sound::Blast, "blast"},
    {vantor::assets::Sound::Click, "click"},
};

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Before any test here plays a clip: a headless game has no speaker to make samples for.
TEST(AssetSounds, AHeadlessGameNeverMakesTheMusicOrTheEffects) {
    vantor::SimulationSettings settings;
    settings.bot = true;
    settings.seconds = 20;
    vantor::SimulationSession session(settings);
    vantor::SimulationResult result = session.run();
    EXPECT_GT(result.blocksColoured, 0) << "the bot played";
    EXPECT_FALSE(vantor::assets::musicTrack()->ready());
    for (const SoundCase& c : kSounds)
        EXPECT_FALSE(vantor::assets::sound(c.sound)->ready()) << c.name;
}

TEST(AssetSounds, EffectsAreAudibleShortAndInRange) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        engine::AudioClipRef clip = vantor::assets::sound(c.sound);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.5f);
        float peak = 0;
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.2f);
        EXPECT_GT(rms(clip->samples()), 0.02);
        // Ends quietly: no click when the sound stops.
        EXPECT_LT(std::fabs(clip->samples().back()), 0.02f);
        EXPECT_EQ(clip, vantor::assets::sound(c.sound));
    }
}

TEST(AssetSounds, MusicLoopsWithoutAClick) {
    engine::AudioClipRef music = vantor::assets::musicTrack();
    ASSERT_TRUE(music);
    const std::vector<float>& s = music->samples();
    EXPECT_GT(music->length(), 8.0f);
    float peak = 0, steepest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        ASSERT_TRUE(std::isfinite(s[i]));
        peak = std::max(peak, std::fabs(s[i]));
        if (i > 0) steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(rms(s), 0.05);
    // The jump from the last sample back to the first is no bigger than the track's own
    // steps from one sample to the next, and small in absolute terms.
    float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, steepest);
    EXPECT_LT(seam, 0.05f);
    // Both ends of the loop carry sound (the seam is not hidden in silence).
    std::vector<float> head(s.begin(), s.begin() + 4410), tail(s.end() - 4410, s.end());
    EXPECT_GT(rms(head), 0.02);
    EXPECT_GT(rms(tail), 0.02);
}

TEST(AssetParallel, EveryPieceRunsExactlyOnce) {
    for (int count : {0, 1, 7, 100}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        vantor::assets::forEachInParallel(count,
                                          [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    }
}

TEST(AssetParallel, NoMoreThreadsWorkThanAskedFor) {
    for (int most : {1, 2, 3}) {
        SCOPED_TRACE(most);
        std::mutex seen;
        std::set<std::thread::id> workers;
        vantor::assets::forEachInParallel(
            40,
            [&](int) {
                std::lock_guard lock(seen);
                workers.insert(std::this_thread::get_id());
            },
            most);
        EXPECT_LE(workers.size(), static_cast<std::size_t>(most));
        if (most == 1) {
            EXPECT_TRUE(workers.count(std::this_thread::get_id())) << "one at a time: here";
        }
    }
}

int opaquePixels(const engine::Sprite& sprite) {
    int count = 0;
    for (std::size_t i = 3; i < sprite.rgba.size(); i += 4) count += sprite.rgba[i] > 128;
    return count;
}

TEST(AssetSprites, SpritesHaveShapeAndTransparentCorners) {
    using namespace vantor::assets;
    for (const engine::SpriteRef& sprite : {heartSprite(), arrowSprite(), logoSprite(),
                                            musicOnSprite(), musicOffSprite(), tapSprite()}) {
        SCOPED_TRACE(sprite->name);
        ASSERT_GT(sprite->width, 0);
        ASSERT_EQ(sprite->rgba.size(),
                  static_cast<std::size_t>(sprite->width * sprite->height * 4));
        int opaque = opaquePixels(*sprite);
        int total = sprite->width * sprite->height;
        EXPECT_GT(opaque, total / 10);
        EXPECT_LT(opaque, total * 9 / 10);
        EXPECT_EQ(sprite->rgba[3], 0);  // top-left corner
        EXPECT_EQ(sprite->rgba.back(), 0);
    }
    EXPECT_NE(opaquePixels(*musicOnSprite()), opaquePixels(*musicOffSprite()));
}

TEST(AssetSprites, ArrowPointsRight) {
    const engine::Sprite& arrow = *vantor::assets::arrowSprite();
    // Along the middle row the arrow's tip is on the right; the far left is empty.
    int row = arrow.height / 2;
    auto alpha = [&](int x) {
        return arrow.rgba[static_cast<std::size_t>((row * arrow.width + x) * 4 + 3)];
    };
    EXPECT_EQ(alpha(1), 0);
    EXPECT_GT(alpha(arrow.width * 3 / 4), 200);
    // Near the tip the head is narrower than near its base.
    auto columnHeight = [&](int x) {
        int h = 0;
        for (int y = 0; y < arrow.height; ++y)
            h += arrow.rgba[static_cast<std::size_t>((y * arrow.width + x) * 4 + 3)] > 128;
        return h;
    };
    EXPECT_GT(columnHeight(arrow.width / 2 + 2), columnHeight(arrow.width * 17 / 20));
}

TEST(AssetFonts, BundledFontsExist) {
    for (const std::string& path : {vantor::assets::fontPath(), vantor::assets::boldFontPath()}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_GT(std::filesystem::file_size(path), 100000u);
    }
    std::filesystem::path licence =
        std::filesystem::path(vantor::assets::fontPath()).parent_path() / "LICENSE";
    EXPECT_TRUE(std::filesystem::exists(licence));
}

}  // namespace
