#pragma once
// GPU textures of code-made sprites, recognised by address, plus one white texel for plain
// rectangles.

#include "GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/Sprite.h"

namespace sdlfront {

// An RGBA texture from rows starting at the top; `pitch` in bytes.
GLuint uploadRgba(const std::uint8_t* rgba, int width, int height, int pitch);

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // 0 for an empty or malformed sprite. `upload`, when given, is set to a number no other
    // upload of this cache had (GL may give a texture's name to a later one).
    GLuint get(const engine::SpriteRef& sprite, std::uint64_t* upload = nullptr);
    void sweep();

private:
    struct Entry {
        std::weak_ptr<const engine::Sprite> sprite;
        GLuint texture = 0;
        std::uint64_t upload = 0;
    };
    std::uint64_t uploads_ = 0;
    std::unordered_map<const engine::Sprite*, Entry> entries_;
};

}  // namespace sdlfront
