#pragma once
// What both programs check before they touch the folder given with --data.

#include <filesystem>
#include <string>

namespace vantor::apps {

// Makes `dir` ready to hold the saved data: an existing folder is kept, a missing one is made
// (with its parents). Returns what is wrong, in words for the user, or "" when it is ready.
// A path that exists but is not a folder is refused: nothing could ever be saved inside it.
std::string prepareDataFolder(const std::filesystem::path& dir);

}  // namespace vantor::apps
