#pragma once
// The engine log: information, warning and error lines with exact texts.
// Sinks receive every line; a LogCapture records lines for tests. Any thread may write: the
// sinks get one whole line at a time, never two at once.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);  // "info", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

private:
    // Recursive: a sink may add or remove sinks, or write, while it runs.
    std::recursive_mutex mutex_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
};

// Records every line written while it lives.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Whether a line with exactly this text was written (at this level / at any level).
    bool contains(LogLevel level, const std::string& text) const;
    bool contains(const std::string& text) const;
    // How many lines had exactly this text.
    int count(const std::string& text) const;
    // Whether a line at this level has `fragment` anywhere in its text (lines naming paths).
    bool mentions(LogLevel level, const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
