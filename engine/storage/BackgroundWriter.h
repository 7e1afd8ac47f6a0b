#pragma once
// Writes files off the main thread, in the order asked, each replaced
// atomically (Files::ReplaceAtomically). Saving a game's progress flushes to
// disk, which can take milliseconds; the caller only pays for handing the text
// over. `done` runs on the writer's thread: post to the main thread from it
// when the result matters there. Flush waits for everything asked so far, so a
// later synchronous write of the same file never loses to an earlier queued one.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class BackgroundWriter {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;

    static void Write(std::filesystem::path path, std::string contents, Done done = nullptr);
    /// Blocks until every write asked for so far has finished.
    static void Flush();
    /// Writes asked for and not finished yet.
    static size_t pending();
};

}  // namespace engine
