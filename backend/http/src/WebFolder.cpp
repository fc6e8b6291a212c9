/*
 * Resolves the folder once at construction, then turns each request path into a file by joining
 * its segments onto that root, resolving links and comparing the result with the root. Lookups
 * change no state. The content type comes from the extension alone, without opening the file.
 */
#include "WebFolder.h"

#include <string_view>
#include <system_error>

namespace backend::http {

namespace {

// The types the web build holds; browsers insist on the wasm type for streaming compilation.
constexpr std::pair<std::string_view, const char*> kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".wasm", "application/wasm"},
    {".webmanifest", "application/manifest+json"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".css", "text/css"},
    {".txt", "text/plain; charset=utf-8"},
    {".data", "application/octet-stream"},
};

}  // namespace

WebFolder::WebFolder(const std::filesystem::path& root) {
    std::error_code ec;
    if (root.empty() || !std::filesystem::is_directory(root, ec)) return;
    // Canonical form is needed because fileOf compares this root, component by component, with
    // canonical file paths.
    root_ = std::filesystem::canonical(root, ec);
    if (ec) root_.clear();
}

std::optional<std::filesystem::path> WebFolder::fileOf(const std::string& path) const {
    // The explicit length 2 keeps the NUL in the searched set; a plain literal would end before
    // it.
    if (!valid() || path.empty() || path.front() != '/' ||
        path.find_first_of(std::string_view("\\\0", 2)) != std::string::npos)
        return std::nullopt;
    std::filesystem::path file = root_;
    std::size_t from = 1;
    while (from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string_view segment(path.data() + from, to - from);
        // Empty segments are skipped, so "/a//b/" reads as "/a/b" and "/" leaves the root itself.
        if (!segment.empty()) {
            if (segment.front() == '.') return std::nullopt;  // ".", "..", hidden names
            file /= std::string(segment);
        }
        from = to + 1;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) file /= "index.html";
    // A missing file sets ec here and ends as nullopt below.
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return std::nullopt;
    // Links are followed: what they lead to must still be inside the folder.
    const auto [end, inside] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    // Whole components are compared, so with root /srv/web a link to /srv/web2/x is refused.
    if (end != root_.end()) return std::nullopt;
    (void)inside;
    return real;
}

const char* WebFolder::typeOf(const std::filesystem::path& file) {
    // Only the last extension counts, case-sensitively: "a.min.js" gives ".js", while ".PNG" gets
    // the fallback.
    const std::string extension = file.extension().string();
    for (const auto& [known, type] : kTypes)
        if (extension == known) return type;
    return "application/octet-stream";
}

}  // namespace backend::http
