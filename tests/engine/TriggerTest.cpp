/*
 * Checks the begin and end events that overlapping colliders send: when they come, in which order,
 * and when they stay away. The TriggerTest fixture builds boxes without a body and balls with one,
 * moves the world on in frames of 0.02 and compares the lines that the recorders wrote into a
 * shared journal. A table of shape pairs then holds the exact overlap test against the events, and
 * a last test compares the events of a random, moving field with a check of every pair after each
 * step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Object.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::Object;
using engine::Quat;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vec3;

// Writes "<object>.begin(<other>)" / "<object>.end(<other>)" for every contact it hears.
class TriggerRecorder : public engine::Component {
public:
    using Action = std::function<void(Object& self, Object& other)>;
    TriggerRecorder(std::vector<std::string>& journal, Action onBegin = {})
        : journal_(journal), onBegin_(std::move(onBegin)) {}

protected:
    void onTriggerBegin(Object& other) override {
        journal_.push_back(object().name() + ".begin(" + other.name() + ")");
        // Runs after the line is written, so an action that destroys its own object still leaves
        // its begin in the journal. An empty action is skipped.
        if (onBegin_) onBegin_(object(), other);
    }
    void onTriggerEnd(Object& other) override {
        journal_.push_back(object().name() + ".end(" + other.name() + ")");
    }

private:
    std::vector<std::string>& journal_;
    Action onBegin_;
};

class TriggerTest : public ::testing::Test {
protected:
    // Has no body, so it stays where it is put and can pair only with something that has one.
    Object& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}) {
        return world.create(name, [&](Object& o) {
            o.transform().setPosition(position);
            o.add<BoxCollider>().size = size;
            o.add<TriggerRecorder>(journal);
        });
    }
    // A sphere on a free body (no gravity, no drag).
    Object& ball(const std::string& name, Vec3 position, Vec3 velocity = {}, float radius = 0.25f,
                 TriggerRecorder::Action onBegin = {}) {
        return world.create(name, [&](Object& o) {
            o.transform().setPosition(position);
            o.add<SphereCollider>().radius = radius;
            auto& body = o.add<RigidBody>();
            body.useGravity = false;
            body.velocity = velocity;
            o.add<TriggerRecorder>(journal, onBegin);
        });
    }
    // Each frame makes one step of 0.02, so a speed of 1 moves a ball by 0.02 per frame.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) world.frame(0.02);
    }
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    engine::World world;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

// The contact distance is 0.5 for the box plus 0.25 for the radius. The ball moves 0.02 per step
// from -2, so after 62 steps it is at -0.76 and still outside. After 137 steps it is at 0.74,
// after 138 at 0.76.
TEST_F(TriggerTest, BeginAndEndOncePerOverlapLowerIdFirst) {
    box("box", {0, 0, 0});
    ball("ball", {-2, 0, 0}, {1, 0, 0});
    // Overlap starts once the ball's centre passes x = -0.75: in step 63 (x = -0.74).
    step(62);
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));
    // It stays inside until x reaches 0.75 (step 137), leaving in step 138.
    step(74);
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(take(), (Lines{"box.end(ball)", "ball.end(box)"}));
    step(50);
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerTest, ComingBackBeginsAgain) {
    box("box", {0, 0, 0});
    Object& b = ball("ball", {0, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));
    b.transform().setPosition({5, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"box.end(ball)", "ball.end(box)"}));
    b.transform().setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));
}

TEST_F(TriggerTest, EventsOfOneStepAreSortedByObjectIds) {
    // Made in id order but laid out right to left, so the sweep meets them in reverse.
    box("a", {6, 0, 0});
    box("b", {3, 0, 0});
    box("c", {0, 0, 0}, {20, 1, 1});  // spans all of them
    // Both balls wait at y = 5, clear of the boxes, so the first step hears nothing even though c
    // overlaps a and b: none of those three has a body.
    Object& d = ball("d", {6, 5, 0});
    Object& e = ball("e", {3, 5, 0});
    step();
    EXPECT_TRUE(take().empty());
    d.transform().setPosition({6, 0, 0});
    e.transform().setPosition({3, 0, 0});
    step();
    // Sorted by the lower id of the pair, then the higher: (a, d), (b, e), (c, d), (c, e). Within
    // a pair the lower id hears first.
    EXPECT_EQ(take(), (Lines{"a.begin(d)", "d.begin(a)", "b.begin(e)", "e.begin(b)", "c.begin(d)",
                             "d.begin(c)", "c.begin(e)", "e.begin(c)"}));
    // Ends and begins of one step share that order.
    d.transform().setPosition({3, 0, 0});
    step();
    // d leaves a, meets b and e, and stays inside c, which therefore gives no line.
    EXPECT_EQ(take(), (Lines{"a.end(d)", "d.end(a)", "b.begin(d)", "d.begin(b)", "d.begin(e)",
                             "e.begin(d)"}));
}

// The boxes overlap by half their width but neither has a body. The balls are 0.2 apart with radii
// adding up to 0.5.
TEST_F(TriggerTest, TwoBodiesMeetButTwoStaticCollidersNever) {
    box("static1", {0, 0, 0});
    box("static2", {0.5f, 0, 0});
    ball("ball1", {10, 0, 0});
    ball("ball2", {10.2f, 0, 0});
    step(3);
    EXPECT_EQ(take(), (Lines{"ball1.begin(ball2)", "ball2.begin(ball1)"}));
}

TEST_F(TriggerTest, DestroyedObjectsHearNothingMoreAndCauseNoEnd) {
    Object& staying = box("box", {0, 0, 0});
    Object& doomed = ball("ball", {0, 0, 0});
    ball("other", {0.2f, 0, 0});
    step();
    take();
    // Destroyed between two steps, while it overlaps both others. Neither it nor they may get an
    // end for those pairs.
    doomed.destroy();
    step(3);
    EXPECT_TRUE(take().empty());
    // Destroying the static side ends nothing either.
    staying.destroy();
    step(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerTest, ObjectDestroyedInsideItsBeginHearsNothingElse) {
    box("box", {0, 0, 0});
    // The ball destroys itself on its first contact, as a bullet does.
    ball("bullet", {-2, 0, 0}, {5, 0, 0}, 0.25f, [](Object& self, Object&) { self.destroy(); });
    // At 0.1 per step the bullet meets the box in step 13, at x = -0.7. The box has the lower id
    // and hears its begin first, while the bullet still exists. Forty steps would carry the bullet
    // to x = 2, past the far side, so an end would show if the pair had lived on.
    step(40);
    EXPECT_EQ(take(), (Lines{"box.begin(bullet)", "bullet.begin(box)"}));
}

TEST_F(TriggerTest, ReplacementMadeWhereADestroyedOneStoodBeginsAfresh) {
    box("box", {0, 0, 0});
    Object& first = ball("first", {0, 0, 0});
    step();
    take();
    // The swap happens between two steps at the same place, so the pair must be told apart by
    // object and not by position; the first ball gives no end.
    first.destroy();
    ball("second", {0, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(second)", "second.begin(box)"}));
}

TEST_F(TriggerTest, DeactivatedOrDisabledPairsDropSilentlyAndBeginAgainLater) {
    Object& target = box("box", {0, 0, 0});
    Object& mover = ball("ball", {0, 0, 0});
    step();
    take();

    // Both sides lose the pair without a word, and the overlap counts as new once the ball is
    // back.
    mover.setActive(false);
    step(2);
    EXPECT_TRUE(take().empty());
    mover.setActive(true);
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));

    target.setActive(false);
    step();
    target.setActive(true);
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));

    // Only the collider is switched off here; the object itself and its body stay active.
    mover.get<SphereCollider>()->setEnabled(false);
    step();
    EXPECT_TRUE(take().empty());
    mover.get<SphereCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));

    // Off and on again between two steps still counts as a fresh overlap.
    mover.setActive(false);
    mover.setActive(true);
    // No step runs while the ball is off, so comparing overlaps from step to step isn't enough to
    // see the break.
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(ball)", "ball.begin(box)"}));
}

TEST_F(TriggerTest, ParentDeactivationReachesChildColliders) {
    box("box", {0, 0, 0});
    Object& holder = world.create("holder");
    Object& child = ball("child", {0, 0, 0});
    // The child keeps its world position, and its own active flag is never touched; only the
    // holder is switched.
    child.transform().setParent(&holder);
    step();
    take();
    holder.setActive(false);
    step();
    EXPECT_TRUE(take().empty());
    holder.setActive(true);
    step();
    EXPECT_EQ(take(), (Lines{"box.begin(child)", "child.begin(box)"}));
}

// Geometry of one pair: shapes, poses and whether they overlap.
struct ShapeSpec {
    bool sphere;
    Vec3 position;
    Vec3 extent;  // box size, or (radius, -, -)
    Vec3 scale{1, 1, 1};
    // In degrees; turns the centre offset, but not the box itself.
    float yaw = 0;
    Vec3 center{};
};

struct ShapeCase {
    const char* name;
    ShapeSpec a, b;
    bool overlap;
};

// Fields left out here keep their defaults: scale 1, no yaw, no centre offset.
ShapeSpec boxAt(Vec3 p, Vec3 size = {1, 1, 1}) {
    return {false, p, size};
}
// The radius goes into extent.x, the one part make() reads for a sphere.
ShapeSpec sphereAt(Vec3 p, float r) {
    return {true, p, {r, 0, 0}};
}

class ShapeOverlapTest : public ::testing::TestWithParam<ShapeCase> {
protected:
    Object& make(const std::string& name, const ShapeSpec& s, bool withBody) {
        return world.create(name, [&](Object& o) {
            o.transform().setPosition(s.position);
            o.transform().setLocalScale(s.scale);
            o.transform().setLocalRotation(Quat::yaw(s.yaw));
            engine::Collider* c = nullptr;
            if (s.sphere) {
                auto& sphere = o.add<SphereCollider>();
                sphere.radius = s.extent.x;
                c = &sphere;
            } else {
                auto& box = o.add<BoxCollider>();
                box.size = s.extent;
                c = &box;
            }
            c->center = s.center;
            if (withBody) o.add<RigidBody>().useGravity = false;
            o.add<TriggerRecorder>(journal);
        });
    }

    engine::World world;
    std::vector<std::string> journal;
};

// Asks the exact test in both directions, so a result that depends on the order fails. One frame
// then has to give one begin line per object, or none; nothing moves in it, as the body has no
// velocity and no gravity.
TEST_P(ShapeOverlapTest, ExactTestAndTriggerAgree) {
    const ShapeCase& c = GetParam();
    Object& a = make("a", c.a, false);
    Object& b = make("b", c.b, true);
    const auto& ca = *a.get<engine::Collider>();
    const auto& cb = *b.get<engine::Collider>();
    EXPECT_EQ(ca.overlaps(cb), c.overlap);
    EXPECT_EQ(cb.overlaps(ca), c.overlap);
    world.frame(0.02);
    EXPECT_EQ(journal.size(), c.overlap ? 2u : 0u);
}

// Touching counts as apart, so two unit boxes 1 apart don't overlap. For the corner cases the box
// corner is at 0.5: a sphere at 0.9 is 0.4 away per axis, about 0.69 in all and more than 0.6,
// while at 0.8 it is about 0.52 and reaches in. The largest scale axis makes radius 0.5 into 1,
// which with 0.05 exceeds 0.9. In the last case a turned box would reach 2 along z and hit;
// unturned, 0.5 plus 0.5 stays short of 1.6.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeOverlapTest,
    ::testing::Values(
        ShapeCase{"BoxesApart", boxAt({0, 0, 0}), boxAt({1.5f, 0, 0}), false},
        ShapeCase{"BoxesTouchingFaces", boxAt({0, 0, 0}), boxAt({1, 0, 0}), false},
        ShapeCase{"BoxesBarelyOverlapping", boxAt({0, 0, 0}), boxAt({0.99f, 0.99f, -0.99f}), true},
        ShapeCase{"BoxesApartOnOneAxisOnly", boxAt({0, 0, 0}), boxAt({0.2f, 0.2f, 1.2f}), false},
        ShapeCase{"BoxInsideBox", boxAt({0, 0, 0}, {4, 4, 4}), boxAt({0.5f, 0, 0}), true},
        ShapeCase{"SpheresApart", sphereAt({0, 0, 0}, 0.5f), sphereAt({0, 1.1f, 0}, 0.5f), false},
        ShapeCase{"SpheresTouching", sphereAt({0, 0, 0}, 0.5f), sphereAt({0, 0, 1}, 0.5f), false},
        ShapeCase{"SpheresOverlapping", sphereAt({0, 0, 0}, 0.5f), sphereAt({0.6f, 0.6f, 0}, 0.5f),
                  true},
        ShapeCase{"SphereNearBoxCornerButOutside", boxAt({0, 0, 0}),
                  sphereAt({0.9f, 0.9f, 0.9f}, 0.6f), false},
        ShapeCase{"SphereReachingBoxCorner", boxAt({0, 0, 0}), sphereAt({0.8f, 0.8f, 0.8f}, 0.6f),
                  true},
        ShapeCase{"SphereTouchingBoxFace", boxAt({0, 0, 0}), sphereAt({1, 0, 0}, 0.5f), false},
        ShapeCase{"SphereCentreInsideBox", boxAt({0, 0, 0}, {3, 3, 3}), sphereAt({1, 1, 1}, 0.1f),
                  true},
        ShapeCase{
            "ScaleGrowsBoxes", {false, {0, 0, 0}, {1, 1, 1}, {3, 1, 1}}, boxAt({1.9f, 0, 0}), true},
        ShapeCase{"NegativeScaleCountsByItsSize",
                  {true, {0, 0, 0}, {0.5f, 0, 0}, {1, -3, 1}},
                  boxAt({0, 1.9f, 0}),
                  true},
        ShapeCase{"SphereUsesLargestScaleAxis",
                  {true, {0, 0, 0}, {0.5f, 0, 0}, {1, 1, 2}},
                  sphereAt({0.9f, 0, 0}, 0.05f),
                  true},
        // Yaw 90 turns the offset (0, 0, 2) to (2, 0, 0); the box itself stays axis-aligned.
        ShapeCase{"CentreOffsetTurnsWithRotation",
                  {false, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 90, {0, 0, 2}},
                  boxAt({2.5f, 0, 0}),
                  true},
        ShapeCase{"CentreOffsetLeavesOriginalPlace",
                  {false, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 90, {0, 0, 2}},
                  boxAt({0, 0, 2}),
                  false},
        ShapeCase{"RotationDoesNotTurnTheBox",
                  {false, {0, 0, 0}, {4, 1, 1}, {1, 1, 1}, 90, {}},
                  boxAt({0, 0, 1.6f}),
                  false}),
    [](const auto& param) { return std::string(param.param.name); });

// The broad phase must find exactly the pairs an all-against-all test finds.
TEST(TriggerSweepTest, FindsTheSamePairsAsTestingEveryPair) {
    engine::World world;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-6, 6), speed(-3, 3), size(0.3f, 2.5f);
    // colliders[i] and hasBody[i] belong to the same object, as one create callback fills both.
    std::vector<engine::Collider*> colliders;
    std::vector<bool> hasBody;
    // Holds ordered pairs, and each object writes its own side, so one overlap gives two entries.
    std::set<std::pair<Object*, Object*>> overlapping;  // from the events

    class PairTracker : public engine::Component {
    public:
        explicit PairTracker(std::set<std::pair<Object*, Object*>>& pairs) : pairs_(pairs) {}

    protected:
        void onTriggerBegin(Object& other) override {
            EXPECT_TRUE(pairs_.insert({&object(), &other}).second) << "double begin";
        }
        void onTriggerEnd(Object& other) override {
            EXPECT_EQ(pairs_.erase({&object(), &other}), 1u) << "end without begin";
        }

    private:
        std::set<std::pair<Object*, Object*>>& pairs_;
    };

    for (int i = 0; i < 80; ++i) {
        bool moving = i % 3 != 0;
        world.create("o" + std::to_string(i), [&](Object& o) {
            o.transform().setPosition({coord(random), coord(random) * 0.3f, coord(random)});
            if (i % 2) {
                auto& s = o.add<SphereCollider>();
                s.radius = size(random) / 2;
                colliders.push_back(&s);
            } else {
                auto& b = o.add<BoxCollider>();
                b.size = {size(random), size(random), size(random)};
                colliders.push_back(&b);
            }
            if (moving) {
                auto& body = o.add<RigidBody>();
                body.useGravity = false;
                body.velocity = {speed(random), speed(random) * 0.3f, speed(random)};
            }
            hasBody.push_back(moving);
            o.add<PairTracker>(overlapping);
        });
    }
    std::size_t maxPairs = 0;
    // Three seconds in all, in which a body can travel up to 9 units along x or z, so pairs have
    // time to open and close.
    for (int s = 0; s < 150; ++s) {
        world.frame(0.02);
        std::set<std::pair<Object*, Object*>> expected;
        // Runs over both (i, j) and (j, i) to match the two entries per overlap in the events.
        for (std::size_t i = 0; i < colliders.size(); ++i)
            for (std::size_t j = 0; j < colliders.size(); ++j)
                if (i != j && (hasBody[i] || hasBody[j]) && colliders[i]->overlaps(*colliders[j]))
                    expected.insert({&colliders[i]->object(), &colliders[j]->object()});
        ASSERT_EQ(overlapping, expected) << "step " << s;
        maxPairs = std::max(maxPairs, expected.size());
    }
    // Counts both directions, so more than 10 entries means at least 6 overlapping pairs in one
    // step.
    EXPECT_GT(maxPairs, 10u);  // the field was busy enough to mean something
}

}  // namespace
}  // namespace enginetest
