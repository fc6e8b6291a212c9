#pragma once
// What the device offers the game beyond the engine: its identity, web pages, quitting.
// Front ends provide their own; the default one records what it was asked.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Log;

class Platform {
public:
    virtual ~Platform() = default;
    // A stable identifier of this installation (random, never a hardware serial).
    virtual std::string deviceId() = 0;
    // Opens an http(s) page in the user's browser, without a shell. False when refused.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
};

// Records calls; the identity is fixed. Used headless and in tests.
class RecordingPlatform : public Platform {
public:
    explicit RecordingPlatform(std::string deviceId = "headless-device")
        : id_(std::move(deviceId)) {}
    std::string deviceId() override { return id_; }
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested = true; }
    std::vector<std::string> openedUrls;
    bool quitRequested = false;

private:
    std::string id_;
};

// Reads the installation's identifier from "<dataDir>/device-id", making a fresh random one
// (128 bits, hex) the first time. Falls back to an in-memory one, with a warning, when the
// folder cannot be written.
std::string loadOrCreateDeviceId(const std::filesystem::path& dataDir, Log& log);

// True for an absolute http or https address without control characters or spaces.
bool isWebAddress(const std::string& url);

// Desktop: the identity above, pages through xdg-open started directly (no shell), quitting by
// a flag the front end polls.
class DesktopPlatform : public Platform {
public:
    DesktopPlatform(std::filesystem::path dataDir, Log& log);
    std::string deviceId() override { return id_; }
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    Log& log_;
    std::string id_;
    bool quitRequested_ = false;
};

}  // namespace engine
