/*
 * Looks at what the path is before making anything, and uses error codes throughout, so a
 * filesystem failure comes back as text and not as an exception.
 */
#include "DataFolder.h"

#include <system_error>

namespace vantor::apps {

std::string prepareDataFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec)) {
        if (std::filesystem::is_directory(dir, ec)) return "";
        return "--data expects a folder, '" + dir.string() + "' is not one";
    }
    if (std::filesystem::create_directories(dir, ec)) return "";
    return "cannot make the data folder '" + dir.string() + "': " + ec.message();
}

}  // namespace vantor::apps
