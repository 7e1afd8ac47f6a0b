#pragma once
// The layer rules of docs/architecture.md (its ```layers block) and a check of
// every #include of a source tree against them.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers {

/// One include the rules do not allow.
struct Violation {
    std::string file;      // relative to the checked root
    int line = 0;
    std::string include;   // the included path as written
    std::string from, to;  // the folders of the two ends
};

class LayerRules {
public:
    /// Reads the ```layers block of a markdown file. Each line is
    /// "folder [folder ...]: allowed folder ..."; folders on one line form one
    /// unit that may include itself both ways. Throws std::runtime_error on a
    /// missing block or a line that names an unknown folder.
    static LayerRules FromMarkdown(const std::filesystem::path& file);
    static LayerRules Parse(const std::string& block);

    /// The folder (unit member) a repository path belongs to, or "" when none.
    std::string FolderOf(const std::string& path) const;
    /// True when code in folder `from` may include a header of folder `to`.
    bool Allows(const std::string& from, const std::string& to) const;
    /// Every include of every source under `root` that the rules forbid.
    std::vector<Violation> Check(const std::filesystem::path& root) const;

    const std::vector<std::string>& folders() const { return m_folders; }

private:
    std::vector<std::string> m_folders;               // every folder named, longest first
    std::map<std::string, std::string> m_unit;        // folder -> unit name
    std::map<std::string, std::set<std::string>> m_allowed;  // unit -> units it may include (closed)
};

}  // namespace layers
