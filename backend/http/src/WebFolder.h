#pragma once
// A folder served as static files at / beside the API (the web build of the game). A request
// path maps to a file only through a strict reading that never leaves the folder: no "." or
// ".." segments, no hidden names, no backslashes or NULs, and the file found (links followed)
// must still lie inside the folder.

#include <filesystem>
#include <optional>
#include <string>

namespace backend::http {

class WebFolder {
public:
    explicit WebFolder(const std::filesystem::path& root);

    bool valid() const { return !root_.empty(); }
    // The regular file a decoded request path names ("/" and folders: their index.html), or
    // nullopt.
    std::optional<std::filesystem::path> fileOf(const std::string& path) const;
    // The Content-Type of a file, by its extension.
    static const char* typeOf(const std::filesystem::path& file);

private:
    std::filesystem::path root_;  // canonical; empty when it is not a folder
};

}  // namespace backend::http
