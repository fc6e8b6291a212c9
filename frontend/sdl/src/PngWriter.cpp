/*
 * Writes an RGBA image to a PNG file band by band. writePng checks the size, makes the folder and
 * owns both the file and the band buffer; encode only borrows them while it drives libpng. The
 * reader is asked for consecutive bands from the top, each overwriting the last.
 */
#include "PngWriter.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace sdlfront {

namespace {

// The band buffer holds this many rows: at a width of 1920 that is 245,760 bytes.
constexpr int kBandRows = 32;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports a failure by a long jump back here; nothing with a destructor lives between
// the jump's two ends.
bool encode(std::FILE* file, int width, int height, const RowReader& rows, std::uint8_t* band) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png is, so one test covers both failures; the destroy call accepts a
    // null structure.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Returns 0 when set up; a libpng error in any later call comes back here with another value,
    // and the structures are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Quick compression: screenshots are written while a frame budget may be running.
    png_set_compression_level(png, 2);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = std::size_t(width) * 4;
    for (int first = 0; first < height; first += kBandRows) {
        // The last band may be shorter: 70 rows go out as 32, 32 and 6.
        const int count = std::min(kBandRows, height - first);
        rows(first, count, band);
        for (int r = 0; r < count; ++r) png_write_row(png, band + std::size_t(r) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::filesystem::path& path, int width, int height, const RowReader& rows,
              std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wb"));
    std::vector<std::uint8_t> band(std::size_t(width) * 4 * kBandRows);
    bool written = file && encode(file.get(), width, height, rows, band.data());
    // Closing flushes the last buffered bytes, so a full disk may only show up here. release gives
    // up ownership first, or FileCloser would close the file a second time.
    if (file && std::fclose(file.release()) != 0) written = false;
    if (!written) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace sdlfront
