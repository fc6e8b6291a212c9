#pragma once
// Text rasterised by stb_truetype into textures, cached by text, size and style. White glyphs
// (with a dark outline when asked) so the UI shader can tint them with the label's colour and
// fade. The same rasteriser serves every front end, so text is laid out alike everywhere.

#include "GlApi.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "TextureCache.h"
#include "engine/Text.h"

namespace sdlfront {

struct TextStyle {
    int pixelSize = 24;
    bool bold = false;
    bool outline = false;
    int wrapWidth = 0;  // pixels; 0 breaks only at '\n'
    engine::TextAlign align = engine::TextAlign::Center;
    auto key() const { return std::tuple(pixelSize, bold, outline, wrapWidth, int(align)); }
};

using TextTexture = ImageTexture;

class TextCache {
public:
    // One font file as the rasteriser reads it.
    struct Face;

    TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // False (with the reason) when the font file cannot be read. Bold is drawn from it too.
    bool open(const std::string& fontPath, std::string& error);
    bool ready() const { return !fontPath_.empty(); }
    // Null for empty text or when no font is open.
    const TextTexture* get(const std::string& text, const TextStyle& style);
    // Width in pixels of one line of text.
    int measure(const std::string& text, int pixelSize, bool bold);
    int lineHeight(int pixelSize, bool bold);
    // Drops textures unused for a while (score labels change every frame).
    void endFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        TextTexture texture;
        long lastUsed = 0;
    };
    TextTexture render(const std::string& text, const TextStyle& style);

    std::string fontPath_;
    std::unique_ptr<Face> regular_;
    std::map<std::pair<std::string, decltype(TextStyle{}.key())>, Entry> entries_;
    long frame_ = 0;
};

}  // namespace sdlfront
