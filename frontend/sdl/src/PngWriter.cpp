#include "PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <system_error>

namespace sdlfront {

bool writePng(const std::filesystem::path& path, const FrameImage& image, std::string& error) {
    if (image.empty()) {
        error = "no frame has been drawn yet";
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Quick compression: screenshots are written while a frame budget may be running.
    stbi_write_png_compression_level = 2;
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace sdlfront
