/*
 * Turns RGBA pixels into GL textures and keeps one for each sprite in use, keyed by the sprite's
 * address. get() also compares the weak pointer stored beside the key, so a new sprite at a freed
 * one's address is uploaded afresh instead of showing the old picture. sweep() deletes the
 * textures of sprites that are gone and the destructor deletes the rest, so both need the GL
 * context current.
 */
#include "TextureCache.h"

#include "TextureReach.h"

namespace sdlfront {

GLuint uploadRgba(const std::uint8_t* rgba, int width, int height, int pitch) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels, hence the division by 4. It is global state, so it goes
    // back to 0 below, or later uploads would read their rows wrongly.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.texture);
}

const SpriteTexture* TextureCache::get(const engine::SpriteRef& sprite) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < size_t(sprite->width) * size_t(sprite->height) * 4)
        return nullptr;
    auto it = entries_.find(sprite.get());
    if (it != entries_.end() && it->second.sprite.lock() == sprite) return &it->second.texture;
    if (it != entries_.end()) glDeleteTextures(1, &it->second.texture.texture);
    Entry& entry = entries_[sprite.get()];
    entry.sprite = sprite;
    const int pitch = sprite->width * 4;
    entry.texture.texture = uploadRgba(sprite->rgba.data(), sprite->width, sprite->height, pitch);
    entry.texture.width = sprite->width;
    entry.texture.height = sprite->height;
    entry.texture.visible =
        visibleTexels(sprite->rgba.data(), sprite->width, sprite->height, pitch);
    // Counting starts at 1, which leaves 0 to mean no upload.
    entry.texture.upload = ++uploads_;
    return &entry.texture;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) {
            glDeleteTextures(1, &it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sdlfront
