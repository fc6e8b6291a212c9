#include "TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "TextureCache.h"

namespace sdlfront {

namespace {

constexpr long kKeepFrames = 120;

int outlineWidth(int pixelSize) {
    return std::max(1, pixelSize / 12);
}

int wrappedAlign(engine::TextAlign align) {
    switch (align) {
        case engine::TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case engine::TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

SDL_Surface* renderWhite(TTF_Font* font, const std::string& text, SDL_Color color, int wrap) {
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, Uint32(wrap));
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (!fontPath_.empty()) TTF_Quit();
}

bool TextCache::open(const std::string& fontPath, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 24);
    if (!probe) {
        error = "cannot open the font " + fontPath + ": " + TTF_GetError();
        TTF_Quit();
        return false;
    }
    fontPath_ = fontPath;
    fonts_[{24, false, 0}] = probe;
    return true;
}

TTF_Font* TextCache::font(int pixelSize, bool bold, int outline) {
    auto key = std::tuple(pixelSize, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (f) {
        TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(f, outline);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    fonts_[key] = f;
    return f;
}

TextTexture TextCache::render(const std::string& text, const TextStyle& style) {
    TextTexture out;
    TTF_Font* fill = font(style.pixelSize, style.bold, 0);
    if (!fill) return out;
    TTF_SetFontWrappedAlign(fill, wrappedAlign(style.align));
    SDL_Surface* surface = renderWhite(fill, text, SDL_Color{255, 255, 255, 255}, style.wrapWidth);
    if (!surface) return out;
    if (style.outline) {
        int width = outlineWidth(style.pixelSize);
        TTF_Font* edge = font(style.pixelSize, style.bold, width);
        if (edge) {
            TTF_SetFontWrappedAlign(edge, wrappedAlign(style.align));
            int wrap = style.wrapWidth > 0 ? style.wrapWidth + 2 * width : 0;
            SDL_Surface* back = renderWhite(edge, text, SDL_Color{20, 24, 40, 255}, wrap);
            if (back) {
                SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
                SDL_Rect at{width, width, surface->w, surface->h};
                SDL_BlitSurface(surface, nullptr, back, &at);
                SDL_FreeSurface(surface);
                surface = back;
            }
        }
    }
    SDL_LockSurface(surface);
    out.texture = uploadRgba(static_cast<const std::uint8_t*>(surface->pixels), surface->w,
                             surface->h, surface->pitch);
    SDL_UnlockSurface(surface);
    out.width = surface->w;
    out.height = surface->h;
    SDL_FreeSurface(surface);
    return out;
}

const TextTexture* TextCache::get(const std::string& text, const TextStyle& style) {
    if (text.empty() || fontPath_.empty() || style.pixelSize <= 0) return nullptr;
    auto key = std::pair(text, style.key());
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(key, Entry{render(text, style), 0}).first;
    it->second.lastUsed = frame_;
    return it->second.texture.texture ? &it->second.texture : nullptr;
}

int TextCache::measure(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* f = fontPath_.empty() ? nullptr : font(pixelSize, bold, 0);
    int w = 0, h = 0;
    if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return w;
}

int TextCache::lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = fontPath_.empty() ? nullptr : font(pixelSize, bold, 0);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sdlfront
