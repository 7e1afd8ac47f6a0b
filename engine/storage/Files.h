#pragma once
// Small file helpers. Writes go through ReplaceAtomically so a crash or a full
// disk leaves either the old file or the new one, never half of either.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    /// Writes `contents` beside `path`, flushes it to disk, renames it over `path`
    /// and flushes the folder. Creates missing parent folders. On failure the old
    /// file is untouched, the temporary is removed and `error` says why.
    static bool ReplaceAtomically(const std::filesystem::path& path, std::string_view contents,
                                  std::string* error = nullptr);

    /// Whole file as bytes; nullopt (and `error`) when it cannot be read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                              std::string* error = nullptr);

    /// Moves `path` aside to "<name>.<suffix>-<timestamp>" (never overwriting an
    /// earlier one); returns the new path, empty on failure.
    static std::filesystem::path SetAside(const std::filesystem::path& path, std::string_view suffix);

    /// Removes the temporaries ReplaceAtomically leaves when a process dies
    /// between write and rename ("<name>.tmp-<pid>-<n>" of a process no longer
    /// running) from `folder` and its subfolders down to `depth` levels; touches
    /// no other file and follows no link. Returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& folder, int depth = 3);

    /// Flushes a folder's entries (after a rename or create) to disk.
    static bool SyncDirectory(const std::filesystem::path& dir);
};

}  // namespace engine
