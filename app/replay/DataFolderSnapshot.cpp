/*
 * Carries a run's starting files into JSON and back. SnapshotDataFolder walks one folder without
 * descending, skips what LeftOut or the size limit excludes, and stores each remaining file's
 * bytes through Encode. RestoreDataFolder goes the other way: it checks each name, runs the text
 * through Decode and writes the bytes out. Encode and Decode must stay exact inverses, since a
 * replay starts from what comes out of the pair.
 */
#include "app/replay/DataFolderSnapshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace saltmarrow::replay {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 4194304 bytes. A file of exactly this size is still taken; a larger one is skipped without a
// message.
constexpr uintmax_t kLargestFile = 4u << 20;

std::string Encode(const std::string& bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast keeps bytes from 0x80 up from being sign-extended over the other bits of v.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        // A short last group is padded: "Ma" makes v = 0x4D6100, whose six-bit parts 19, 22 and 4
        // give "TWE=".
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

bool Decode(const std::string& text, std::string& out) {
    // Empty text passes and yields no bytes, which is how Encode writes an empty file.
    if (text.size() % 4) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const char* at = c == '=' ? nullptr : std::char_traits<char>::find(kAlphabet, 64, c);
            // Once a '=' is seen, only more '=' may follow in the group, so "TW=E" is refused.
            if (c == '=') ++pad;
            else if (!at || pad) return false;
            v = v << 6 | (at ? static_cast<unsigned>(at - kAlphabet) : 0);
        }
        // Padding is at most two characters and only in the last group.
        if (pad > 2 || (pad && i + 4 != text.size())) return false;
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return true;
}

bool LeftOut(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    // Only the last extension counts, so "run.log.json" is kept. rfind from position 0 is a
    // starts-with test.
    return ext == ".log" || ext == ".png" || ext == ".rec" || name.rfind("autoplay-", 0) == 0 ||
           name.find(".tmp-") != std::string::npos;
}
}  // namespace

json SnapshotDataFolder(const std::string& folder) {
    json files = json::object();
    std::error_code ec;
    // A folder that cannot be opened gives an empty object, not an error. Each increment sets ec
    // anew, so a failed query on one file does not end the walk.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A failed file_size returns the largest uintmax_t, so such a file is skipped by the same
        // comparison.
        if (!it->is_regular_file(ec) || LeftOut(name) || it->file_size(ec) > kLargestFile) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // Tests `in`, not `s`: copying an empty file sets the fail bit on `s`, yet the file must
        // still be recorded.
        if (in) files[name] = Encode(s.str());
    }
    return files;
}

// Files are written as they are checked, so a failure leaves the earlier ones in place. Files the
// snapshot does not name are left as they are.
bool RestoreDataFolder(const json& snapshot, const std::string& folder, std::string& error) {
    if (!snapshot.is_object()) {
        error = "the recording's data folder is not a list of files";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& [name, text] : snapshot.items()) {
        // Only plain names: a recording never writes outside the folder it is given.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || !text.is_string()) {
            error = "the recording names a data file '" + name + "' that is not a plain file name";
            return false;
        }
        std::string bytes;
        if (!Decode(text.get<std::string>(), bytes)) {
            error = "the recording's data file '" + name + "' is not base64";
            return false;
        }
        std::ofstream out(fs::path(folder) / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Writing to a stream that failed to open fails too, so this one test covers both.
        if (!out) {
            error = "cannot write '" + (fs::path(folder) / name).string() + "'";
            return false;
        }
    }
    return true;
}

}  // namespace saltmarrow::replay
