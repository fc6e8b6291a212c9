#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace sdlfront {

// Fills `out` with `count` rows of RGBA from row `first` down (rows counted from the top).
using RowReader = std::function<void(int first, int count, std::uint8_t* out)>;

// Writes a width x height RGBA image as a PNG, creating missing folders, asking `rows` for a
// band at a time: the whole image is never in memory. False with the reason on failure.
bool writePng(const std::filesystem::path& path, int width, int height, const RowReader& rows,
              std::string& error);

}  // namespace sdlfront
