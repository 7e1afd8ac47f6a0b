/*
 * Sends each message to stderr, an optional file and the registered sinks, with one mutex guarding
 * the shared state. Write outputs under the lock but calls the sinks after releasing it.
 * LogCapture is such a sink, storing lines in a state it shares with its callback.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    // Ordered by id, so sinks are called in the order they were added.
    std::map<int, Debug::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    std::ofstream file;
};
LogState& State() {
    static LogState* state = new LogState();  // outlives static destructors that still log
    return *state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Debug::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.consoleLevel) {
            // A string_view need not end in a null, so the length is passed along.
            std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
        }
        if (s.file.is_open()) {
            s.file << '[' << ToString(level) << "] " << message << '\n';
            // Flushed per message so that the last lines are not lost in the buffer if the process
            // dies.
            s.file.flush();
        }
        // Calling a copy outside the lock lets a sink log or add and remove sinks without
        // deadlocking on the mutex.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, message);
}

int Debug::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Debug::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Debug::SetConsoleLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

bool Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An open stream refuses another open. The old file is therefore closed even if the new one
    // then fails to open.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

struct LogCapture::State {
    std::mutex mutex;
    std::vector<Line> lines;
    LogLevel minimum;
};

LogCapture::LogCapture(LogLevel minimum) : m_state(std::make_shared<State>()) {
    // Set before the sink is registered, as another thread may log the moment it is; later reads
    // need no lock.
    m_state->minimum = minimum;
    // The callback holds its own reference, because a Write in progress may still call its copy
    // after the LogCapture is destroyed.
    auto state = m_state;
    m_sinkId = Debug::AddSink([state](LogLevel level, std::string_view text) {
        if (level < state->minimum) return;
        std::lock_guard lock(state->mutex);
        // The text is copied, since the view is good only during the call.
        state->lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Debug::RemoveSink(m_sinkId); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->lines;
}

// Takes lines at or above the level, while Count wants an exact match: with one warning and two
// errors, Contains at Warning searches all three and Count gives 1.
bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    std::lock_guard lock(m_state->mutex);
    for (const auto& line : m_state->lines)
        if (line.level >= level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(m_state->mutex);
    int n = 0;
    for (const auto& line : m_state->lines) n += line.level == level;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->lines.clear();
}

}  // namespace engine
