// One engine frame of a busy scene: 200 objects with frame hooks, 50 of them trigger bodies
// moving about a field of 15 static blocks. Each frame runs exactly one physics step. The
// larger scenes lay that field out again side by side (2,000 objects on 10 fields, 20,000 on
// 100), so the density stays the same and only the count grows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Object.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"

namespace {

using engine::Object;
using engine::Vec3;

constexpr int kObjects = 200;  // per field
constexpr int kBlocks = 15;
constexpr int kMovers = 50;
constexpr float kField = 4.5f;   // movers stay within |x|, |z| < kField of their field's centre
constexpr float kPitch = 10.0f;  // between the centres of neighbouring fields

struct Counters {
    long contacts = 0;
};

// A little arithmetic every frame, as a typical game component does.
class Ticker : public engine::Component {
protected:
    void onFrame() override {
        phase_ = std::fmod(phase_ + world().time().deltaTime * 3.0f, 6.2831853f);
        value_ = std::sin(phase_) * 0.5f + value_ * 0.5f;
        benchmark::DoNotOptimize(value_);
    }

private:
    float phase_ = 0;
    float value_ = 0;
};

// Keeps its body inside its field by turning it back at the edges.
class Bouncer : public engine::Component {
public:
    explicit Bouncer(Vec3 centre) : centre_(centre) {}

protected:
    void onStart() override { body_ = get<engine::RigidBody>(); }
    void onStep() override {
        engine::RigidBody* body = body_.get();
        if (!body) return;
        Vec3 p = transform().position() - centre_;
        if (std::fabs(p.x) > kField && p.x * body->velocity.x > 0)
            body->velocity.x = -body->velocity.x;
        if (std::fabs(p.z) > kField && p.z * body->velocity.z > 0)
            body->velocity.z = -body->velocity.z;
    }

private:
    Vec3 centre_;
    engine::Ref<engine::RigidBody> body_;
};

class ContactCounter : public engine::Component {
public:
    explicit ContactCounter(Counters& counters) : counters_(counters) {}

protected:
    void onTriggerBegin(Object&) override { ++counters_.contacts; }
    void onTriggerEnd(Object&) override { ++counters_.contacts; }

private:
    Counters& counters_;
};

// Fifteen unit blocks in five rows (1, 2, ..., 5), as on a playfield.
void addBlocks(engine::World& world, Counters& counters, Vec3 centre) {
    int made = 0;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i, ++made)
            world.create("block" + std::to_string(made), [&](Object& o) {
                o.transform().setPosition(centre +
                                          Vec3{(i - row / 2.0f) * 2.0f, 0, 4.0f - row * 2.0f});
                o.add<engine::BoxCollider>();
                o.add<ContactCounter>(counters);
                o.add<Ticker>();
            });
}

void addMovers(engine::World& world, Counters& counters, Vec3 centre) {
    engine::Random& random = world.random();
    for (int m = 0; m < kMovers; ++m)
        world.create("mover" + std::to_string(m), [&](Object& o) {
            o.transform().setPosition(centre + Vec3{random.floatRange(-kField, kField), 0.5f,
                                                    random.floatRange(-kField, kField)});
            if (m % 2)
                o.add<engine::SphereCollider>().radius = 0.3f;
            else
                o.add<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
            auto& body = o.add<engine::RigidBody>();
            body.useGravity = false;
            body.velocity = {random.floatRange(-3, 3), 0, random.floatRange(-3, 3)};
            o.add<Bouncer>(centre);
            o.add<ContactCounter>(counters);
            o.add<Ticker>();
        });
}

// Fields in rows of ten at most (1 field: 1 x 1, 10: 10 x 1, 100: 10 x 10).
void buildScene(engine::World& world, Counters& counters, int objects) {
    const int fields = std::max(objects / kObjects, 1);
    for (int f = 0; f < fields; ++f) {
        Vec3 centre{static_cast<float>(f % 10) * kPitch, 0, static_cast<float>(f / 10) * kPitch};
        addBlocks(world, counters, centre);
        addMovers(world, counters, centre);
        for (int i = kBlocks + kMovers; i < kObjects; ++i)
            world.create("prop" + std::to_string(i), [](Object& o) { o.add<Ticker>(); });
    }
}

void BM_EngineFrameWithOneStep(benchmark::State& state) {
    engine::World world;
    Counters counters;
    buildScene(world, counters, static_cast<int>(state.range(0)));
    for (int i = 0; i < 100; ++i) world.frame(0.02);  // past the first starts and contacts
    long stepsBefore = world.time().stepCount;
    long contactsBefore = counters.contacts;
    for (auto _ : state) world.frame(0.02);
    long frames = static_cast<long>(state.iterations());
    state.counters["stepsPerFrame"] =
        static_cast<double>(world.time().stepCount - stepsBefore) / static_cast<double>(frames);
    state.counters["contactsPerFrame"] =
        static_cast<double>(counters.contacts - contactsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_EngineFrameWithOneStep)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

// The physics share of that frame: integration plus trigger checks, no hooks.
void BM_PhysicsStepOnly(benchmark::State& state) {
    engine::World world;
    Counters counters;
    buildScene(world, counters, static_cast<int>(state.range(0)));
    for (int i = 0; i < 100; ++i) world.frame(0.02);
    engine::Physics& physics = world.physics();
    // Without the step hooks nothing turns the movers at the edges: send them back every second.
    std::vector<engine::RigidBody*> bodies = world.findComponents<engine::RigidBody>();
    long events = 0, steps = 0;
    for (auto _ : state) {
        if (++steps % 50 == 0)
            for (engine::RigidBody* body : bodies) body->velocity = -body->velocity;
        physics.integrate(world, 0.02f);
        events += static_cast<long>(physics.updateOverlaps(world).size());
    }
    state.counters["eventsPerStep"] =
        static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepOnly)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
