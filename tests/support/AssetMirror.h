#pragma once
// A copy of the shipped assets for one end-to-end test that changes a few files:
// every entry is a link to the shipped one, but for the changed paths, which are
// written with the test's text (or left out), and the folders on their way.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace testsupport {

/// `changed` maps paths relative to `from` to their new text; an empty text leaves the file out.
inline void MirrorAssets(const std::filesystem::path& from, const std::filesystem::path& to,
                         const std::map<std::string, std::string>& changed, const std::string& prefix = "") {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string rel = prefix + entry.path().filename().string();
        if (const auto hit = changed.find(rel); hit != changed.end()) {
            if (!hit->second.empty()) std::ofstream(to / entry.path().filename(), std::ios::binary) << hit->second;
            continue;
        }
        const auto inside = changed.lower_bound(rel + "/");
        if (entry.is_directory() && inside != changed.end() && inside->first.rfind(rel + "/", 0) == 0)
            MirrorAssets(entry.path(), to / entry.path().filename(), changed, rel + "/");
        else
            fs::create_symlink(entry.path(), to / entry.path().filename());
    }
}

}  // namespace testsupport
