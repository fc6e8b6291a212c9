#pragma once

#include <filesystem>
#include <string>

#include "sdlfront/FrameImage.h"

namespace sdlfront {

// Writes the image as a PNG, creating missing folders. False with the reason on failure.
bool writePng(const std::filesystem::path& path, const FrameImage& image, std::string& error);

}  // namespace sdlfront
