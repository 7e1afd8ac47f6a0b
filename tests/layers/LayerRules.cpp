/*
 * Checks that source files include only from folders their own folder may use, by rules kept in a
 * fenced block of a Markdown file. FromMarkdown cuts out the block and Parse turns it into units,
 * which are folders named together before a colon and known by the first of them. Parse also works
 * out everything a unit may reach, so Allows is a plain lookup. Check walks the folders under a
 * root, maps each file and include to its folder with FolderOf, and collects the includes that
 * Allows turns down.
 */
#include "LayerRules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace layers {

namespace {
// Splits at any run of whitespace. Blank text gives an empty list, which Parse uses to skip blank
// lines and to spot a missing folder.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
}  // namespace

// Fences count only at the start of a line. Several layers blocks are joined into one set of
// rules, and a file without any throws.
LayerRules LayerRules::FromMarkdown(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::string line, block;
    bool inside = false, found = false;
    while (std::getline(in, line)) {
        if (!inside && line.rfind("```layers", 0) == 0) {
            inside = found = true;
        } else if (inside && line.rfind("```", 0) == 0) {
            inside = false;
        } else if (inside) {
            block += line + "\n";
        }
    }
    if (!found) throw std::runtime_error(file.string() + " has no ```layers block");
    return Parse(block);
}

LayerRules LayerRules::Parse(const std::string& block) {
    LayerRules r;
    std::map<std::string, std::vector<std::string>> direct;
    std::istringstream in(block);
    for (std::string line; std::getline(in, line);) {
        // Comments go first, so a colon inside one is not taken for the separator.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            if (!Words(line).empty()) throw std::runtime_error("layer rule without ':': " + line);
            continue;
        }
        const std::vector<std::string> unit = Words(line.substr(0, colon));
        if (unit.empty()) throw std::runtime_error("layer rule without a folder: " + line);
        for (const std::string& f : unit) {
            // A folder belongs to exactly one unit; a second mention would leave its rules
            // ambiguous.
            if (r.m_unit.count(f)) throw std::runtime_error("folder named twice in the layer rules: " + f);
            r.m_unit[f] = unit.front();
            r.m_folders.push_back(f);
        }
        // The allowed names stay unresolved until all lines are read, because a rule may name a
        // folder that is listed further down.
        direct[unit.front()] = Words(line.substr(colon + 1));
    }
    // Allowed folders may be named as a whole layer ("engine" for every engine/...).
    auto expand = [&](const std::string& name) {
        std::set<std::string> units;
        // The added slash keeps "engine" from matching a folder such as "engine2", while
        // "engine/ui" still matches.
        for (const auto& [folder, unit] : r.m_unit)
            if (folder == name || folder.rfind(name + "/", 0) == 0) units.insert(unit);
        if (units.empty()) throw std::runtime_error("layer rules allow an unknown folder: " + name);
        return units;
    };
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [unit, allowed] : direct)
        for (const std::string& a : allowed)
            for (const std::string& u : expand(a)) edges[unit].insert(u);
    // What a unit may include is closed over the units it may include.
    for (const auto& [unit, _] : direct) {
        // Follows the edges with a work list: if a allows b and b allows c, a ends up with b and
        // c. The seen set also ends the walk when units allow each other in a circle.
        std::set<std::string> seen;
        std::vector<std::string> todo(edges[unit].begin(), edges[unit].end());
        while (!todo.empty()) {
            std::string u = todo.back();
            todo.pop_back();
            if (!seen.insert(u).second) continue;
            for (const std::string& next : edges[u]) todo.push_back(next);
        }
        r.m_allowed[unit] = seen;
    }
    // FolderOf takes the first match, so longer names have to come before the shorter ones they
    // may be nested in.
    std::sort(r.m_folders.begin(), r.m_folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return r;
}

// Gives an empty string for a path in none of the folders, such as a standard header.
std::string LayerRules::FolderOf(const std::string& path) const {
    for (const std::string& f : m_folders)  // longest first: engine/ui before ui
        if (path.rfind(f + "/", 0) == 0) return f;
    return {};
}

// Both arguments must be folders named in the rules, since at() throws for others. Folders of one
// unit may include each other freely.
bool LayerRules::Allows(const std::string& from, const std::string& to) const {
    const std::string& a = m_unit.at(from);
    const std::string& b = m_unit.at(to);
    return a == b || m_allowed.at(a).count(b) > 0;
}

std::vector<Violation> LayerRules::Check(const std::filesystem::path& root) const {
    // Matches a line that begins with an include, quoted or in angle brackets, and captures the
    // path between them; an include behind // does not match.
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    static const std::set<std::string> sourceTypes{".h", ".hpp", ".cpp", ".c", ".inl"};
    std::vector<Violation> out;
    for (const std::string& folder : m_folders) {
        const std::filesystem::path dir = root / folder;
        // The rules may name a folder that does not exist under this root; it is passed over.
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !sourceTypes.count(entry.path().extension().string())) continue;
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            if (FolderOf(rel) != folder) continue;  // a nested folder of its own is checked as that one
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                // The path is matched as written, so an include that does not begin with a listed
                // folder has no target and is not checked.
                const std::string target = FolderOf(m[1].str());
                if (target.empty() || Allows(folder, target)) continue;
                out.push_back({rel, n, m[1].str(), folder, target});
            }
        }
    }
    return out;
}

}  // namespace layers
