// What the headless front end adds to a frame (the audio drain over every object) and what a
// press costs the UI hit test, by scene size.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/UiEvents.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "headless/HeadlessRunner.h"

namespace {

void headlessFrame(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i)
        world.create("speaker" + std::to_string(i),
                     [](engine::Object& o) { o.add<engine::AudioSource>(); });
    headless::HeadlessRunner runner(world);
    for (auto _ : state) runner.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(headlessFrame)->Arg(10)->Arg(100)->Arg(1000);

// A canvas holding a grid of buttons, 8 to a row; the press lands on the first one, which is
// the last one the hit test reaches.
void buttonAt(benchmark::State& state) {
    engine::World world;
    engine::Object& canvas =
        world.create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
    for (int i = 0; i < state.range(0); ++i) {
        engine::Object& b = world.create("button", [i](engine::Object& o) {
            auto& rect = o.add<engine::UiRect>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
            rect.offset = {static_cast<float>(i % 8) * 130, static_cast<float>(i / 8 % 14) * 130};
            rect.size = {120, 120};
            o.add<engine::Button>();
        });
        b.transform().setParent(&canvas);
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::UiEvents::buttonAt(world, {60, 60}));
}
BENCHMARK(buttonAt)->Arg(16)->Arg(128)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
