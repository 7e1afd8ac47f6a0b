/*
 * Turns a baked navmesh into one block of bytes and back, and moves that block to and from disk.
 * The layout is magic, version, gridKey and tile count, then for each tile a 20-byte header (x, z,
 * fingerprint, size) with its data, and last a 64-bit checksum of everything before it. Parse
 * walks the same order, so a change to one side needs the same change in the other and a new
 * kVersion. A bake without tiles takes 8 + 4 + 8 + 4 + 8 = 32 bytes.
 */
#include "engine/navigation/NavMeshBake.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
constexpr char kMagic[8] = {'S', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kVersion = 1;
constexpr uint64_t kMaxTileBytes = 64ull << 20;

uint64_t Fnv(const unsigned char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Copies the value's memory as it lies, so the file carries the byte order of the machine that
// wrote it. Callers cast to fixed-width types to keep the field sizes the same everywhere.
template <typename T>
void Put(std::vector<unsigned char>& out, T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    template <typename T>
    bool Get(T& v) {
        // The subtraction cannot wrap because at never passes the end: it starts behind the magic
        // and moves only after a check like this one.
        if (bytes.size() - at < sizeof(T)) return false;
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};
}  // namespace

std::vector<unsigned char> NavMeshBake::Serialize() const {
    std::vector<unsigned char> out(kMagic, kMagic + sizeof(kMagic));
    Put(out, kVersion);
    Put(out, gridKey);
    Put(out, uint32_t(tiles.size()));
    // The map iterates in key order, which is what makes the bytes repeatable.
    for (const auto& [key, tile] : tiles) {
        Put(out, int32_t(key.first));
        Put(out, int32_t(key.second));
        Put(out, tile.fingerprint);
        Put(out, uint32_t(tile.data.size()));
        out.insert(out.end(), tile.data.begin(), tile.data.end());
    }
    // A checksum of all the above catches a damaged file that still parses.
    Put(out, Fnv(out.data(), out.size()));
    return out;
}

bool NavMeshBake::Parse(const std::vector<unsigned char>& bytes, std::string* error) {
    auto fail = [&](const char* why) {
        tiles.clear();
        gridKey = 0;
        if (error) *error = why;
        return false;
    };
    tiles.clear();
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
        return fail("not a baked navmesh (wrong magic)");
    Reader r{bytes, sizeof(kMagic)};
    uint32_t version = 0, count = 0;
    if (!r.Get(version)) return fail("truncated");
    if (version != kVersion) return fail("unsupported version");
    // Guarantees that the eight bytes read from the end below lie inside the buffer and behind the
    // version.
    if (bytes.size() < r.at + sizeof(uint64_t)) return fail("truncated");
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof(uint64_t), sizeof(uint64_t));
    if (!r.Get(gridKey) || !r.Get(count)) return fail("truncated");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t x = 0, z = 0;
        uint32_t size = 0;
        Tile t;
        if (!r.Get(x) || !r.Get(z) || !r.Get(t.fingerprint) || !r.Get(size)) return fail("truncated");
        // Checked before the copy, so a damaged size can neither cause a huge allocation nor read
        // past the end.
        if (size > kMaxTileBytes || bytes.size() - r.at < size) return fail("truncated");
        t.data.assign(bytes.begin() + long(r.at), bytes.begin() + long(r.at + size));
        r.at += size;
        tiles[{x, z}] = std::move(t);
    }
    // Exactly the checksum must remain. This also makes r.at the length that Serialize hashed,
    // which the next check relies on.
    if (bytes.size() - r.at != sizeof(uint64_t)) return fail("truncated or has trailing bytes");
    if (Fnv(bytes.data(), r.at) != stored) return fail("checksum mismatch (damaged)");
    return true;
}

const NavMeshBake::Tile* NavMeshBake::Find(int x, int z, uint64_t fingerprint) const {
    auto it = tiles.find({x, z});
    // A stale tile looks the same to the caller as an absent one. The pointer refers into the map
    // and lasts only while that entry does.
    return it != tiles.end() && it->second.fingerprint == fingerprint ? &it->second : nullptr;
}

bool NavMeshBake::ReadFile(const std::string& path, NavMeshBake& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.tiles.clear();
        if (error) *error = "missing";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return out.Parse(bytes, error);
}

bool NavMeshBake::WriteFile(const std::string& path, const NavMeshBake& bake, std::string* error) {
    std::vector<unsigned char> bytes = bake.Serialize();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        if (error) *error = "could not write";
        return false;
    }
    return true;
}

}  // namespace engine
