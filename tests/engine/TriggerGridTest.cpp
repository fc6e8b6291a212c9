// The trigger overlaps of random scenes, step by step, against every pair tested by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/BroadPhase.h"
#include "engine/Object.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::Vec3;
using PairSet = std::set<std::pair<std::uint64_t, std::uint64_t>>;

// Keeps the set of pairs its object is in, as the events tell them (heard from the lower id).
class PairTracker : public engine::Component {
public:
    explicit PairTracker(PairSet& pairs) : pairs_(pairs) {}

protected:
    void onTriggerBegin(Object& other) override {
        // Both objects of a pair get the event; letting only the lower id write keeps one entry
        // per pair. A false from insert means a begin for a pair that was already open.
        if (object().id() < other.id()) {
            EXPECT_TRUE(pairs_.insert(key(other)).second);
        }
    }
    void onTriggerEnd(Object& other) override {
        if (object().id() < other.id()) {
            // An end has to match an entry, so one that comes without a begin fails here.
            EXPECT_EQ(pairs_.erase(key(other)), 1u);
        }
    }

private:
    // Called only when this object has the lower id, so the order matches the (min, max) pairs
    // made by expected().
    std::pair<std::uint64_t, std::uint64_t> key(const Object& other) const {
        return {object().id(), other.id()};
    }
    PairSet& pairs_;
};

struct SceneCase {
    const char* name;
    int objects;
    float spreadX, spreadZ;   // positions within +-spread
    float smallest, largest;  // collider sizes
    int farOutliers;          // objects a thousand units out
    int huge;                 // boxes covering the whole scene
    int notFinite;            // colliders at NaN or an infinite position
};

// GoogleTest finds this by its name and signature and prints the case with it instead of dumping
// raw bytes.
void PrintTo(const SceneCase& scene, std::ostream* out) {
    *out << scene.name;
}

class TriggerGridTest : public ::testing::TestWithParam<SceneCase> {
protected:
    // Fills the world from the seeded generator. Every random value is drawn outside the create
    // callback and whether or not it ends up used, so special cases such as huge boxes don't
    // change the objects drawn around them.
    void build(const SceneCase& scene, std::mt19937& random) {
        std::uniform_real_distribution<float> x(-scene.spreadX, scene.spreadX);
        std::uniform_real_distribution<float> z(-scene.spreadZ, scene.spreadZ);
        std::uniform_real_distribution<float> y(-0.5f, 0.5f);
        std::uniform_real_distribution<float> size(scene.smallest, scene.largest);
        std::uniform_real_distribution<float> speed(-4, 4);
        std::bernoulli_distribution half(0.5);
        for (int i = 0; i < scene.objects; ++i) {
            // Braces evaluate from left to right, so x, y and z take their draws in a fixed order.
            Vec3 at{x(random), y(random), z(random)};
            if (i < scene.farOutliers) at.x += 1000;
            bool sphere = half(random);
            bool moving = half(random);
            float s = size(random);
            if (i >= scene.objects - scene.huge) {
                sphere = false;
                // For a spread of 6 this is 24: a box centred at x = 6 still reaches from -6 to
                // 18.
                s = 4 * std::max(scene.spreadX, scene.spreadZ);
            }
            Vec3 velocity{speed(random), 0, speed(random)};
            objects_.push_back(&world_->create("o" + std::to_string(i), [&](Object& o) {
                o.transform().setPosition(at);
                if (sphere)
                    o.add<engine::SphereCollider>().radius = s / 2;
                else
                    o.add<engine::BoxCollider>().size = {s, s * 0.7f, s * 1.3f};
                if (moving) {
                    auto& body = o.add<engine::RigidBody>();
                    body.useGravity = false;
                    body.velocity = velocity;
                }
                o.add<PairTracker>(heard_);
            }));
        }
        constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
        constexpr float kInf = std::numeric_limits<float>::infinity();
        for (int i = 0; i < scene.notFinite; ++i)
            objects_.push_back(&world_->create("odd" + std::to_string(i), [&](Object& o) {
                // Even indices get NaN, odd ones infinity. All of them have a body, so only the
                // exact shape test decides whether they pair with anything.
                o.transform().setPosition(i % 2 ? Vec3{kInf, 0, 0} : Vec3{kNan, 0, kNan});
                o.add<engine::SphereCollider>().radius = 1;
                o.add<engine::RigidBody>().useGravity = false;
                o.add<PairTracker>(heard_);
            }));
    }

    // Every pair of active objects, one of them with a body, whose volumes overlap.
    PairSet expected() const {
        PairSet pairs;
        for (std::size_t i = 0; i < objects_.size(); ++i)
            for (std::size_t j = i + 1; j < objects_.size(); ++j) {
                Object& a = *objects_[i];
                Object& b = *objects_[j];
                if (!a.activeInHierarchy() || !b.activeInHierarchy()) continue;
                if (!a.get<engine::RigidBody>() && !b.get<engine::RigidBody>()) continue;
                // Uses the poses the frame left behind, so it agrees with the events only if the
                // engine tested the same poses.
                if (!engine::shapesOverlap(a.get<engine::Collider>()->worldShape(),
                                           b.get<engine::Collider>()->worldShape()))
                    continue;
                pairs.insert({std::min(a.id(), b.id()), std::max(a.id(), b.id())});
            }
        return pairs;
    }

    std::unique_ptr<engine::World> world_;
    std::vector<Object*> objects_;
    PairSet heard_;
};

TEST_P(TriggerGridTest, EventsKeepExactlyTheOverlappingPairs) {
    const SceneCase& scene = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        world_ = std::make_unique<engine::World>();
        objects_.clear();
        // Cleared after the old world is gone, as that world's trackers wrote to this same set.
        heard_.clear();
        std::mt19937 random(seed);
        build(scene, random);
        // With 150 objects this flips about three per step.
        std::bernoulli_distribution rarely(0.02);
        for (int step = 0; step < 40; ++step) {
            // Objects drop out and come back: their pairs go silently and begin again.
            for (Object* o : objects_)
                if (rarely(random)) o->setActive(!o->activeSelf());
            world_->frame(0.02);
            // Pairs dropped silently stay in heard_: forget those that cannot be live.
            PairSet want = expected();
            // Needed so that a pair which dropped out can be inserted as new when it begins again;
            // erase returns the next valid iterator.
            for (auto it = heard_.begin(); it != heard_.end();)
                it = want.count(*it) ? std::next(it) : heard_.erase(it);
            // Pairs outside want were just removed, so a difference here is an overlap that never
            // began or was ended too early.
            ASSERT_EQ(heard_, want) << "step " << step;
        }
    }
}

// Each case lists its fields by position: name, count, the two spreads, smallest and largest size,
// then far, huge and non-finite objects. The last one has kMostSwept objects plus one non-finite,
// so it is built one above that count and the random flips can carry the active number across it.
// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Scenes, TriggerGridTest,
    ::testing::Values(SceneCase{"crowded", 150, 3, 3, 0.2f, 1.5f, 0, 0, 0},
                      SceneCase{"sparse", 200, 40, 40, 0.3f, 1.0f, 0, 0, 0},
                      SceneCase{"alongALine", 150, 60, 0.5f, 0.1f, 1.0f, 0, 0, 0},
                      SceneCase{"mixedSizes", 150, 10, 10, 0.05f, 8.0f, 0, 0, 0},
                      SceneCase{"farOutliers", 150, 5, 5, 0.3f, 1.0f, 3, 0, 0},
                      SceneCase{"hugeBoxes", 120, 6, 6, 0.3f, 1.0f, 0, 2, 0},
                      SceneCase{"notFinite", 120, 3, 3, 0.3f, 1.2f, 0, 0, 2},
                      SceneCase{"points", 100, 4, 4, 0.0f, 0.0f, 0, 0, 0},
                      // Few enough to be swept instead of laid on the grid.
                      SceneCase{"fewCrowded", 40, 2, 2, 0.2f, 1.5f, 0, 0, 0},
                      SceneCase{"fewAlongALine", 40, 20, 0.5f, 0.1f, 1.0f, 0, 0, 0},
                      SceneCase{"fewMixed", 30, 5, 5, 0.05f, 8.0f, 2, 2, 0},
                      SceneCase{"fewNotFinite", 20, 2, 2, 0.3f, 1.2f, 0, 1, 4},
                      SceneCase{"fewPoints", 30, 1, 1, 0.0f, 0.0f, 0, 0, 0},
                      // Objects dropping out and coming back cross from one way to the other.
                      SceneCase{"aroundTheSweptCount",
                                static_cast<int>(engine::BroadPhase::kMostSwept), 6, 6, 0.2f,
                                1.2f, 0, 1, 1}),
    [](const auto& scene) { return std::string(scene.param.name); });

}  // namespace
}  // namespace enginetest
