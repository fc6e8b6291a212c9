#pragma once
// Data folders whose preference file can never be written, whoever runs the test (root
// included, so no permission bits): the programs must report the failed save.

#include <filesystem>

namespace testsupport {

struct UnwritableStore {
    const char* name;
    void (*make)(const std::filesystem::path& dataDir);
};

// Each case leaves `dataDir` a folder: only "<dataDir>/prefs.sqlite" is out of reach.
inline const UnwritableStore kUnwritableStores[] = {
    // The store finds something it cannot open at start and will not write over it.
    {"the store's file is a folder",
     [](const std::filesystem::path& dataDir) {
         std::filesystem::create_directories(dataDir / "prefs.sqlite");
     }},
    // Nothing there at start; creating the file fails at the first save.
    {"the store's file links into a missing folder",
     [](const std::filesystem::path& dataDir) {
         std::filesystem::create_directories(dataDir);
         std::filesystem::create_symlink(dataDir / "missing" / "prefs.sqlite",
                                         dataDir / "prefs.sqlite");
     }},
};

}  // namespace testsupport
