// Opening and failing to open, screenshots on disk, and sound commands taken every frame.

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrontendTestSupport.h"
#include "engine/AudioSource.h"
#include "sdlfront/App.h"
#include "tests/support/Environment.h"

namespace {

using namespace frontend_test;

using testsupport::ScopedEnv;

TEST(App, AnUnknownVideoDriverIsAClearErrorNotACrash) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    sdlfront::TestApp app;
    EXPECT_FALSE(app.ok());
    EXPECT_NE(app.error().find("video"), std::string::npos) << app.error();
    app.frames(3);  // stepping a closed app does nothing
    EXPECT_TRUE(app.capture().empty());
    EXPECT_FALSE(app.screenshot(screenshotDir() / "never.png"));
}

TEST(App, AGameThatNeedsADisplaySaysSoWhenThereIsNone) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    engine::World world;
    sdlfront::App app(world);
    sdlfront::AppSettings settings;
    settings.hidden = true;
    bool opened = app.open(settings);
    if (opened) VANTOR_SKIP_OR_FAIL_IN_CI("SDL found a display driver without a display");
    EXPECT_NE(app.error().find("no display"), std::string::npos) << app.error();
}

TEST(App, AScreenshotIsAPngOfTheLastFrame) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), engine::Color::hex(0x5b8fc7));
    addCube(app.world(), {0, 0, 0}, engine::Color::hex(0xe83838), 2);
    app.frames(1);
    auto path = screenshotDir() / "nested" / "shot.png";
    std::filesystem::remove_all(path.parent_path());
    ASSERT_TRUE(app.screenshot(path)) << app.error();
    std::ifstream file(path, std::ios::binary);
    char magic[8] = {};
    file.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// The PNG is written a band of rows at a time: whatever the height, it decodes to the frame.
TEST(App, AScreenshotHoldsExactlyTheFrameAtAnySize) {
    const WindowSize sizes[] = {{540, 960}, {333, 97}, {64, 65}};
    for (WindowSize size : sizes) {
        SCOPED_TRACE(sizeName(size));
        sdlfront::TestApp app(sized(size));
        ASSERT_TRUE(app.ok()) << app.error();
        addCamera(app.world(), engine::Color::hex(0x5b8fc7));
        addCube(app.world(), {0, 0, 0}, engine::Color::hex(0xe83838), 2);
        app.frames(2);
        const auto path = screenshotDir() / "sizes.png";
        ASSERT_TRUE(app.screenshot(path)) << app.error();
        const sdlfront::FrameImage frame = app.capture();

        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> decoded(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr))
            << image.message;
        EXPECT_EQ(int(image.width), frame.width);
        EXPECT_EQ(int(image.height), frame.height);
        EXPECT_TRUE(decoded == frame.rgba) << "the PNG is not the frame";
    }
}

TEST(App, AScreenshotThatCannotBeWrittenSaysWhere) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    app.frames(1);
    const auto folder = screenshotDir() / "a-folder.png";
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(app.screenshot(folder));
    EXPECT_EQ(app.error(), "screenshot: cannot write " + folder.string());
}

// An object whose audio source loops `clip`.
engine::AudioSource* loopingSource(sdlfront::TestApp& app, const engine::AudioClipRef& clip) {
    engine::AudioSource* source = nullptr;
    app.world().create("music", [&](engine::Object& o) {
        source = &o.add<engine::AudioSource>();
        source->clip = clip;
        source->loop = true;
    });
    return source;
}

// Frames until sound is open or known to be off: it opens beside the frames after the first.
// (The bound is far above what it takes; it only keeps a hung device from hanging the test.)
void framesUntilSoundSettles(sdlfront::TestApp& app) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    app.frames(1);
    while (!app.app().audioSettled() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        app.frames(1);
    }
}

TEST(App, AudioSourcesPlayStopAndEndWithTheirObjects) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    framesUntilSoundSettles(app);
    if (!app.app().audioActive())
        VANTOR_SKIP_OR_FAIL_IN_CI("no audio device, not even the dummy one");
    auto clip =
        std::make_shared<engine::AudioClip>("tone", 44100, std::vector<float>(22050, 0.25f));
    engine::AudioSource* music = nullptr;
    engine::Object& holder = app.world().create("music", [&](engine::Object& o) {
        music = &o.add<engine::AudioSource>();
        music->clip = clip;
        music->loop = true;
    });
    app.frames(1);
    music->play();
    app.frames(1);
    EXPECT_EQ(app.app().playingSounds(), 1);
    EXPECT_TRUE(music->takeCommands().empty()) << "the front end took them";
    music->playOneShot(clip);
    app.frames(1);
    EXPECT_EQ(app.app().playingSounds(), 2);
    auto musicVolume = [&] {
        for (const sdlfront::PlayingSound& s : app.app().sounds())
            if (s.looping && s.source == music) return s.volume;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(musicVolume(), 1);
    music->volume = 0.5f;  // volume and mute apply live to what plays
    app.frames(1);
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    music->mute = true;  // muting keeps it playing, silently
    app.frames(1);
    EXPECT_FLOAT_EQ(musicVolume(), 0);
    music->mute = false;
    app.frames(1);
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    music->stop();
    app.frames(1);
    EXPECT_LE(app.app().playingSounds(), 1);
    music->play();
    app.frames(1);
    holder.destroy();
    app.frames(2);
    EXPECT_EQ(app.app().playingSounds(), 1) << "only the one-shot is left";
}

// The first frame is shown before sound opens; what a scene plays from its start waits for it.
TEST(App, APlayAskedForBeforeSoundOpensSoundsOnceItDoes) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    EXPECT_FALSE(app.app().audioActive()) << "sound waits for the first frame";
    auto clip =
        std::make_shared<engine::AudioClip>("tone", 44100, std::vector<float>(22050, 0.25f));
    engine::AudioSource* music = loopingSource(app, clip);
    music->play();
    music->playOneShot(clip);
    framesUntilSoundSettles(app);
    if (!app.app().audioActive())
        VANTOR_SKIP_OR_FAIL_IN_CI("no audio device, not even the dummy one");
    app.frames(1);
    EXPECT_EQ(app.app().playingSounds(), 2) << "both plays of the first frame were kept";
}

// Sound opens beside the frames: an app closed while it is still opening waits for it before
// it shuts the video and event systems down (which the opening uses), and closes.
TEST(App, AnAppClosedWhileSoundOpensCloses) {
    for (int run = 0; run < 3; ++run) {
        sdlfront::TestApp app;
        ASSERT_TRUE(app.ok()) << app.error();
        app.frames(1);  // sound starts opening now; the app closes at once
    }
}

// With sound off the commands are still taken every frame, so no source piles them up.
TEST(App, WithSoundOffPlaysAreTakenAndDropped) {
    sdlfront::TestAppOptions options;
    options.audio = false;
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    engine::AudioSource* music = nullptr;
    app.world().create("music", [&](engine::Object& o) {
        music = &o.add<engine::AudioSource>();
        music->clip =
            std::make_shared<engine::AudioClip>("tone", 44100, std::vector<float>(100, 0.25f));
    });
    music->play();
    app.frames(2);
    EXPECT_FALSE(app.app().audioActive());
    EXPECT_TRUE(music->takeCommands().empty());
    EXPECT_EQ(app.app().playingSounds(), 0);
}

TEST(App, AClipMadeOnFirstUseSoundsOnceItsSamplesAreMade) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    framesUntilSoundSettles(app);
    if (!app.app().audioActive())
        VANTOR_SKIP_OR_FAIL_IN_CI("no audio device, not even the dummy one");
    std::atomic<bool> release{false};
    std::atomic<int> made{0};
    auto clip = std::make_shared<engine::AudioClip>("slow", 44100, 22050, [&] {
        ++made;
        while (!release) std::this_thread::yield();
        return std::vector<float>(22050, 0.25f);
    });
    engine::AudioSource* music = loopingSource(app, clip);
    music->play();
    app.frames(3);
    EXPECT_EQ(app.app().playingSounds(), 0) << "the frames went on while the clip was made";
    release = true;
    while (!clip->ready()) std::this_thread::yield();
    app.frames(1);
    EXPECT_EQ(app.app().playingSounds(), 1);
    EXPECT_FALSE(clip->ready()) << "the mixer holds its own copy; the floats are let go";
    music->playOneShot(clip);
    app.frames(1);
    EXPECT_EQ(app.app().playingSounds(), 2) << "played again from the mixer's copy at once";
    EXPECT_EQ(made, 1);
}

TEST(App, AMissingFontOnlyTurnsTextOff) {
    sdlfront::TestAppOptions options;
    options.fontPath = "/nonexistent/font.ttf";
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    app.frames(1);
    EXPECT_FALSE(app.capture().empty());
}

}  // namespace

namespace {

TEST(App, GoingToTheBackgroundRunsTheHandler) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    int calls = 0;
    app.app().setOnBackground([&calls] { ++calls; });
    using Change = sdlfront::TestApp::WindowChange;
    for (Change change : {Change::FocusLost, Change::Minimised, Change::Moved})
        app.pushWindowChange(change);
    app.frames(1);
    EXPECT_EQ(calls, 2);  // moving the window is not leaving it
}

}  // namespace

namespace {

// Runs run() for `count` frames and returns the wall time it took.
double secondsToRun(sdlfront::App& app, int count) {
    long start = app.stats().frames;
    app.setQuitCheck([&app, start, count] { return app.stats().frames - start >= count; });
    auto begin = std::chrono::steady_clock::now();
    app.run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The frame cap is a lower bound on time only: a loaded machine can be slower, never faster.
TEST(AppPacing, CappedAtSixtyAHundredAndTwentyFramesTakeAtLeastOneAndAHalfSeconds) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    app.app().setFrameRate(60);
    EXPECT_FALSE(app.app().pacedByVsync());
    EXPECT_DOUBLE_EQ(app.app().pacedFrameRate(), 60);
    EXPECT_GE(secondsToRun(app.app(), 120), 1.5);
}

// Asked for vsync in a shown window, the app either finds that the swap waits or caps frames
// at the display's rate (60 when unknown): never runs unpaced.
TEST(AppPacing, WithVsyncAskedForFramesArePacedEitherWay) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::World world;
    sdlfront::App app(world);
    sdlfront::AppSettings settings;
    settings.vsync = true;
    settings.audio = false;
    settings.needsDisplay = false;
    ASSERT_TRUE(app.open(settings)) << app.error();
    double seconds = secondsToRun(app, 120);
    ASSERT_GT(app.pacedFrameRate(), 0);
    EXPECT_GE(seconds, 0.75 * 120 / app.pacedFrameRate());
}

}  // namespace
