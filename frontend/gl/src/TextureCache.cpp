#include "TextureCache.h"

namespace sdlfront {

GLuint uploadRgba(const std::uint8_t* rgba, int width, int height, int pitch) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture);
}

GLuint TextureCache::get(const engine::SpriteRef& sprite, std::uint64_t* upload) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < size_t(sprite->width) * size_t(sprite->height) * 4)
        return 0;
    auto it = entries_.find(sprite.get());
    if (it != entries_.end() && it->second.sprite.lock() == sprite) {
        if (upload) *upload = it->second.upload;
        return it->second.texture;
    }
    if (it != entries_.end()) glDeleteTextures(1, &it->second.texture);
    Entry& entry = entries_[sprite.get()];
    entry.sprite = sprite;
    entry.texture =
        uploadRgba(sprite->rgba.data(), sprite->width, sprite->height, sprite->width * 4);
    entry.upload = ++uploads_;
    if (upload) *upload = entry.upload;
    return entry.texture;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sdlfront
