// Writes what makes the web build an installable app into a folder: the web app manifest and
// the icons it names, painted by the game's own sprite code in the game's colours, so the
// build needs no art from outside. scripts/web runs it on build-web/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "game/assets/Sprites.h"
#include "game/scenes/GamePalette.h"
#include "game/scenes/ShellUi.h"

namespace {

namespace fs = std::filesystem;

struct IconFile {
    const char* name;
    int size;
    const char* purpose;  // the manifest's purpose; empty: not listed (the apple touch icon)
};

// The sizes browsers ask for: 192 and 512 for the manifest, 180 for a home screen link that
// reads <link rel="apple-touch-icon">. The picture keeps to the circle a mask leaves, so the
// same files serve as plain and maskable icons.
constexpr IconFile kIcons[] = {
    {"icon-192.png", 192, "any maskable"},
    {"icon-512.png", 512, "any maskable"},
    {"apple-touch-icon.png", 180, ""},
};

std::string cssHex(engine::Color c) {
    auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

bool writeIcon(const fs::path& path, const engine::Sprite& sprite) {
    return stbi_write_png(path.string().c_str(), sprite.width, sprite.height, 4,
                          sprite.rgba.data(), sprite.width * 4) != 0;
}

nlohmann::json manifest() {
    const std::string theme = cssHex(vantor::shellUi::backgroundColour);
    nlohmann::json icons = nlohmann::json::array();
    for (const IconFile& icon : kIcons) {
        if (std::string_view(icon.purpose).empty()) continue;
        const std::string size = std::to_string(icon.size);
        icons.push_back({{"src", icon.name}, {"sizes", size + "x" + size},
                         {"type", "image/png"}, {"purpose", icon.purpose}});
    }
    return {{"name", "Vantor"},
            {"short_name", "Vantor"},
            {"id", "./"},
            {"start_url", "./"},
            {"scope", "./"},
            {"display", "standalone"},
            {"orientation", "portrait"},
            {"background_color", theme},
            {"theme_color", theme},
            {"icons", icons}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--out") {
        std::cerr << "usage: vantor-web-manifest --out DIR\n"
                     "  writes manifest.webmanifest and the icons it names into DIR\n";
        return 2;
    }
    const fs::path out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::cerr << "vantor-web-manifest: cannot create " << out << ": " << ec.message() << "\n";
        return 1;
    }
    const vantor::assets::AppIconColours colours{vantor::shellUi::backgroundColour,
                                                 vantor::gamePalette::levelModeUntouched,
                                                 vantor::gamePalette::levelModeTouched};
    for (const IconFile& icon : kIcons) {
        if (!writeIcon(out / icon.name, *vantor::assets::appIconSprite(icon.size, colours))) {
            std::cerr << "vantor-web-manifest: cannot write " << (out / icon.name) << "\n";
            return 1;
        }
    }
    std::ofstream file(out / "manifest.webmanifest");
    file << manifest().dump(2) << "\n";
    if (!file.flush()) {
        std::cerr << "vantor-web-manifest: cannot write " << (out / "manifest.webmanifest") << "\n";
        return 1;
    }
    return 0;
}
