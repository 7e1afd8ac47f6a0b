#pragma once
// Engine log: levelled messages to stderr, an optional log file and any number
// of sinks (tests capture through one). Safe to call from worker threads.
#include <functional>
#include <memory>
#include <vector>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* ToString(LogLevel level);

class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <typename... Parts>
    static void Log(const Parts&... parts) { Write(LogLevel::Info, Join(parts...)); }
    template <typename... Parts>
    static void LogDebug(const Parts&... parts) { Write(LogLevel::Debug, Join(parts...)); }
    template <typename... Parts>
    static void LogWarning(const Parts&... parts) { Write(LogLevel::Warning, Join(parts...)); }
    template <typename... Parts>
    static void LogError(const Parts&... parts) { Write(LogLevel::Error, Join(parts...)); }

    static void Write(LogLevel level, std::string_view message);

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Messages below this level are not written to stderr (sinks and the file get everything).
    static void SetConsoleLevel(LogLevel level);
    /// Appends every message to a file; empty path closes it. Returns false when it cannot be opened.
    static bool SetLogFile(const std::string& path);

    template <typename... Parts>
    static std::string Join(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

/// Collects log lines while alive; tests use it to check what was reported.
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line { LogLevel level; std::string text; };
    std::vector<Line> Lines() const;
    /// True when some captured line of at least `level` contains `fragment`.
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Debug) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
    int m_sinkId = -1;
};

}  // namespace engine
