// islandgen: writes an island terrain file for the game.
//   islandgen OUT.terrain.json [--seed N] [--name NAME] [--size METRES] [--resolution N]
#include "tools/islandgen/IslandGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Returns 2 for bad arguments, 1 when the output cannot be opened and 0 on success. Arguments are
// checked before the file is opened, so a rejected call leaves an existing file as it was.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: islandgen OUT.terrain.json [--seed N] [--name NAME] [--size M] [--resolution N]\n");
        return 2;
    }
    islandgen::IslandSettings s;
    std::string out = argv[1];
    // Options come as flag and value pairs; the loop condition keeps argv[i + 1] in range.
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        const char* v = argv[i + 1];
        if (flag == "--seed") s.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        else if (flag == "--name") s.name = v;
        else if (flag == "--size") s.size = std::strtof(v, nullptr);
        else if (flag == "--resolution") s.resolution = std::atoi(v);
        else {
            std::fprintf(stderr, "islandgen: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    // strtof and atoi give 0 for text such as "abc", so that is turned away here too. At the upper
    // limit the grid holds 2049 * 2049, about 4.2 million samples.
    if (s.size < 50 || s.size > 5000 || s.resolution < 17 || s.resolution > 2049) {
        std::fprintf(stderr, "islandgen: size must be 50..5000 m and resolution 17..2049\n");
        return 2;
    }
    islandgen::Island island = islandgen::Generate(s);
    std::ofstream file(out);
    if (!file) {
        std::fprintf(stderr, "islandgen: cannot write %s\n", out.c_str());
        return 1;
    }
    file << islandgen::ToJson(island).dump() << "\n";
    std::printf("islandgen: %s (%zu props) -> %s\n", s.name.c_str(), island.props.size(), out.c_str());
    return 0;
}
