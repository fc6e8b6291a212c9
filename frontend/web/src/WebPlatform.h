#pragma once
// The page as the game's platform: the device identity kept in the saved-data folder, pages
// opened in a new tab, and quitting (after a data reset) as a reload of the page.

#include <filesystem>
#include <string>

#include "engine/Platform.h"

namespace webfront {

class WebPlatform : public engine::Platform {
public:
    WebPlatform(const std::filesystem::path& dataDir, engine::Log& log);
    std::string deviceId() override { return id_; }
    bool openUrl(const std::string& url) override;
    void quit() override;

private:
    engine::Log& log_;
    std::string id_;
};

}  // namespace webfront
