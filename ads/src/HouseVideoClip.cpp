/*
 * Builds the clip's objects once, then redraws them from the elapsed time until one result is
 * handed over. build() makes the canvas, backdrop, picture and labels and stores references to the
 * parts that change; onFrame() adds real time and calls animate(), which works everything out from
 * elapsed_. The clip's length, a press of Skip and the object's destruction all meet in end(),
 * where ended_ lets only the first of them through. The caller sets onEnd after build() returns,
 * which is early enough because nothing in build() ends the clip.
 */
#include "ads/HouseVideoClip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Canvas.h"
#include "engine/Math.h"
#include "engine/Modal.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace ads {

namespace {

using engine::Color;
using engine::Vec2;

constexpr int kRows = 5;
constexpr int kBlocks = 15;
constexpr float kBlockStep = 150;  // canvas units between block centres
constexpr float kHopSeconds = 0.6f;
constexpr Color kUnlit = Color::hex(0x7d8aa6);
constexpr Color kLit = Color::hex(0xffc83d);
constexpr Color kSkipColour = Color::hex(0x5a6a8a);

// A UI element anchored at `anchor` of its parent (anchors spread when `stretch`).
engine::UiRect& element(engine::Object& object, engine::Object& parent, Vec2 anchor, Vec2 offset,
                        Vec2 size, bool stretch = false) {
    auto& rect = object.add<engine::UiRect>();
    rect.anchorMin = stretch ? Vec2{0, 0} : anchor;
    rect.anchorMax = stretch ? Vec2{1, 1} : anchor;
    rect.offset = offset;
    rect.size = size;
    object.transform().setParent(&parent, false);
    return rect;
}

engine::Image& box(engine::World& world, engine::Object& parent, const std::string& name,
                   Vec2 anchor, Vec2 offset, Vec2 size, Color colour, float corner = 0) {
    engine::Object& o = world.create(name);
    element(o, parent, anchor, offset, size);
    auto& image = o.add<engine::Image>();
    image.color = colour;
    image.cornerRadius = corner;
    return image;
}

engine::Text& text(engine::World& world, engine::Object& parent, const std::string& name,
                   const std::string& words, Vec2 anchor, Vec2 offset, Vec2 size, float fontSize,
                   Color colour = Color::white()) {
    engine::Object& o = world.create(name);
    element(o, parent, anchor, offset, size);
    auto& label = o.add<engine::Text>();
    label.text = words;
    label.fontSize = fontSize;
    label.color = colour;
    label.bold = true;
    label.outline = true;
    return label;
}

// Centre of block `index` (row by row from the top of the stack), from the picture's centre.
Vec2 blockCentre(int index) {
    // Takes whole rows off the index until the rest fits in the row. Index 4 less 1 is 3 in row 1,
    // less 2 is 1 in row 2: the middle of three blocks, at x = (1 - 1) * 150 = 0 and y = 200 - 300
    // = -100.
    int row = 0;
    while (index > row) index -= ++row;
    float x = (static_cast<float>(index) - static_cast<float>(row) / 2) * kBlockStep;
    float y = 200 - static_cast<float>(row) * kBlockStep;
    return {x, y};
}

std::string countdownText(float secondsLeft) {
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time is left; the max
    // keeps an overshoot from showing a negative number.
    int whole = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    return "Reward in " + std::to_string(whole);
}

}  // namespace

HouseVideoClip& HouseVideoClip::build(engine::World& world, int sortOrder, float clipSeconds,
                                      float skipAfterSeconds) {
    // Set inside the create() callback below and dereferenced right after it, so the callback has
    // to run before create() returns.
    HouseVideoClip* clip = nullptr;
    world.create("House Video", [&](engine::Object& root) {
        auto& canvas = root.add<engine::Canvas>();
        canvas.referenceSize = {1080, 1920};
        canvas.sortOrder = sortOrder;
        canvas.fillScreen = true;
        root.keepAcrossScenes();
        clip = &root.add<HouseVideoClip>();
        clip->clipSeconds = clipSeconds;
        clip->skipAfterSeconds = skipAfterSeconds;
    });

    engine::Object& root = clip->object();
    // The backdrop covers the window and is modal: while the clip shows, it draws above every
    // panel and takes every press, so nothing under the clip reacts.
    engine::Object& backdrop = world.create("House Video Backdrop");
    element(backdrop, root, {}, {}, {}, true);
    backdrop.add<engine::Image>().color = Color::hex(0x0b1020);
    backdrop.add<engine::Modal>();

    engine::Image& sky = box(world, backdrop, "House Video Sky", {0.5f, 0.5f}, {0, 40},
                             {1000, 1160}, Color::hex(0x1d2b52), 48);
    engine::Object& picture = sky.object();
    box(world, picture, "House Video Sun", {0.5f, 0.5f}, {330, 430}, {180, 180},
        Color::hex(0xffe9a8), 90);
    for (int i = 0; i < kBlocks; ++i) {
        engine::Image& block = box(world, picture, "House Video Block " + std::to_string(i + 1),
                                   {0.5f, 0.5f}, blockCentre(i), {124, 124}, kUnlit, 20);
        // Stored in index order: animate() colours blocks[i] as the one standing at
        // blockCentre(i).
        clip->blocks.emplace_back(&block);
    }
    engine::Image& hopper = box(world, picture, "House Video Hopper", {0.5f, 0.5f}, {}, {84, 84},
                                Color::hex(0xf4f6ff), 26);
    box(world, hopper.object(), "House Video Hopper Eye", {0.5f, 0.5f}, {16, 10}, {18, 24},
        Color::hex(0x141b2d), 9);
    clip->hopper = engine::Ref<engine::UiRect>(hopper.object().get<engine::UiRect>());
    engine::Image& coin =
        box(world, picture, "House Video Coin", {0.5f, 0.5f}, {}, {70, 70}, kLit, 35);
    clip->coin = engine::Ref<engine::UiRect>(coin.object().get<engine::UiRect>());

    text(world, backdrop, "House Video Headline", "Colour every block!", {0.5f, 0.5f}, {0, 720},
         {960, 110}, 78);
    text(world, backdrop, "House Video Subline", "Watch to the end for free gold", {0.5f, 0.5f},
         {0, -640}, {960, 90}, 52, Color::hex(0xd8def0));
    clip->countdown = engine::Ref<engine::Text>(&text(world, backdrop, "House Video Countdown",
                                                      countdownText(clipSeconds), {0, 1},
                                                      {250, -90}, {420, 90}, 52, kLit));
    engine::Image& skipFace =
        box(world, backdrop, "House Video Skip", {1, 1}, {-150, -90}, {220, 100}, kSkipColour, 36);
    auto& skipButton = skipFace.object().add<engine::Button>();
    text(world, skipFace.object(), "House Video Skip Caption", "Skip", {0.5f, 0.5f}, {}, {220, 100},
         46);
    // The clip holds the subscription itself, as the handler keeps a plain pointer to the clip.
    clip->keep(skipButton.addListener([clip] { clip->skipPressed(); }));
    // Hidden until animate() finds the skip time reached; with a skip time of 0 that is the call
    // just below, which also puts the hopper and coin in place for time 0.
    skipFace.object().setActive(false);
    clip->skip = engine::Ref<engine::Object>(&skipFace.object());
    clip->animate();
    return *clip;
}

void HouseVideoClip::skipPressed() {
    if (ended_ || elapsed_ < skipAfterSeconds) return;
    end(ShowResult::Skipped);
}

void HouseVideoClip::onFrame() {
    if (ended_) return;
    elapsed_ += world().time().unscaledDeltaTime;
    if (elapsed_ >= clipSeconds) {
        end(ShowResult::Finished);
        return;
    }
    animate();
}

// Keeps no state between calls, so a long frame just lands further on. At 10 seconds hops is
// 16.67: hop 16 is round 1, from block 1 to block 2, two thirds of the way, with blocks 0 and 1
// dark again and 2 to 14 still lit.
void HouseVideoClip::animate() {
    if (countdown) countdown->text = countdownText(clipSeconds - elapsed_);
    if (skip && elapsed_ >= skipAfterSeconds && !skip->activeSelf()) skip->setActive(true);

    // The hopper visits the blocks in turn, lighting each it lands on; a full stack starts over.
    float hops = elapsed_ / kHopSeconds;
    int hop = static_cast<int>(hops);
    float along = hops - static_cast<float>(hop);
    int round = hop / kBlocks;
    int from = hop % kBlocks;
    // After the last block, 14, the target wraps to 0, so the hopper flies back to the top in one
    // hop.
    int to = (from + 1) % kBlocks;
    for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
        if (!blocks[i]) continue;
        // Even rounds light the stack, odd rounds clear it again.
        bool lit = round % 2 == 0 ? i <= from : i > from;
        blocks[i]->color = lit ? kLit : kUnlit;
    }
    Vec2 a = blockCentre(from) + Vec2{0, 100};
    Vec2 b = blockCentre(to) + Vec2{0, 100};
    // A parabola: 0 at both ends, so the hopper lands on the block, and 110 * 4 * 0.5 * 0.5 = 110
    // halfway.
    float lift = 110 * 4 * along * (1 - along);
    if (hopper) hopper->offset = a + (b - a) * along + Vec2{0, lift};
    // A coin rises from the block just lit and comes back every hop.
    if (coin) coin->offset = blockCentre(from) + Vec2{0, 120 + 200 * along};
}

void HouseVideoClip::end(ShowResult result) {
    if (ended_) return;
    // Set before destroy(), which can lead to onDestroy() and so back here with Failed; that
    // second call must find the clip ended.
    ended_ = true;
    // Moved to a local so that it can be called last, when no member is touched any more and the
    // clip may be gone.
    std::function<void(ShowResult)> hear = std::move(onEnd);
    onEnd = nullptr;
    if (!object().destroyed()) object().destroy();
    if (hear) hear(result);
}

void HouseVideoClip::onDestroy() {
    // Removed before it ended (by something other than its own end): the video did not play.
    end(ShowResult::Failed);
}

}  // namespace ads
