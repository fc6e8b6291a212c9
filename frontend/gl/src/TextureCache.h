#pragma once
// GPU textures of code-made sprites, recognised by address, plus one white texel for plain
// rectangles.

#include "GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "FrameChanges.h"
#include "engine/Sprite.h"

namespace sdlfront {

// An RGBA texture from rows starting at the top; `pitch` in bytes.
GLuint uploadRgba(const std::uint8_t* rgba, int width, int height, int pitch);

// An uploaded image: its size in texels and the box of those that are not clear (y from the
// top row), outside which a quad showing it draws nothing.
struct ImageTexture {
    GLuint texture = 0;
    int width = 0, height = 0;
    PixelBox visible;
};

// `upload` is a number no other upload of its cache had (GL may give a texture's name to a
// later one).
struct SpriteTexture : ImageTexture {
    std::uint64_t upload = 0;
};

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Null for an empty or malformed sprite.
    const SpriteTexture* get(const engine::SpriteRef& sprite);
    void sweep();

private:
    struct Entry {
        std::weak_ptr<const engine::Sprite> sprite;
        SpriteTexture texture;
    };
    std::uint64_t uploads_ = 0;
    std::unordered_map<const engine::Sprite*, Entry> entries_;
};

}  // namespace sdlfront
