/*
 * Delivers log lines to registered sinks, and lets a LogCapture collect them for later queries. A
 * capture registers itself on construction and unregisters on destruction, so its log must outlive
 * it.
 */
#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the named levels, such as one cast from an integer.
    return "unknown";
}

void Log::write(LogLevel level, const std::string& text) {
    const LogLine line{level, text};
    // Held while the sinks run, so lines written from several threads reach them one at a time.
    std::lock_guard lock(mutex_);
    // A sink may add or remove sinks while it runs (a capture ending): iterate over a copy.
    auto sinks = sinks_;
    for (auto& [id, sink] : sinks) sink(line);
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    // Ids come from a counter, not from positions, so removing one sink leaves the other ids
    // valid.
    int id = nextId_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

// The sink captures this, so the capture must stay at the same address while registered.
LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.addSink([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() {
    log_.removeSink(id_);
}

bool LogCapture::contains(LogLevel level, const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text == text;
    });
}

bool LogCapture::contains(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.text == text; });
}

int LogCapture::count(const std::string& text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& line) { return line.text == text; }));
}

// Matches part of a line, unlike contains, which needs the whole text; an empty fragment matches
// any line of that level.
bool LogCapture::mentions(LogLevel level, const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
