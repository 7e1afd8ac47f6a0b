/*
 * Appends one CSV row about the running game, joining what /proc tells of the process with the
 * game's own answers to three requests. The row is written in two parts, around the last request,
 * and its values must keep the order of the header's columns.
 */
#include "app/autoplay/GameSamples.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace saltmarrow::autoplay {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// The key includes its colon, so the number follows directly: "VmRSS:   51200 kB" gives 51200, as
// strtol skips the blanks and stops at the unit. A missing key or an ended process gives -1.
long ProcStatus(int pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    return -1;
}

}  // namespace

void WriteSample(const std::string& file, GameConnection& game, Bot& bot, int session) {
    // Asked before the stream opens, because opening for append creates the file.
    const bool fresh = !fs::exists(file);
    std::ofstream out(file, std::ios::app);
    if (fresh)
        out << "wall_seconds,session,game_seconds,rss_kb,open_files,threads,objects,frame_ms,device_meshes,"
               "device_textures,gl_names\n";
    long files = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(game.pid()) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++files;
    // Every object of every loaded scene (the hierarchy's nodes; "find" answers at most 500).
    const json hierarchy = game.Ask({{"cmd", "hierarchy"}});
    // A std::function, so that the lambda can call itself: a root with two leaf children counts 1
    // + 1 + 1 = 3.
    std::function<size_t(const json&)> count = [&](const json& nodes) {
        size_t n = 0;
        for (const json& node : nodes) n += 1 + count(node.value("children", json::array()));
        return n;
    };
    size_t objects = 0;
    for (const json& scene : hierarchy.value("scenes", json::array())) objects += count(scene.value("roots", json::array()));
    const json timings = game.Ask({{"cmd", "timings"}});
    double frameMs = 0;
    const json stages = timings.value("milliseconds", json::object());
    for (const auto& [stage, ms] : stages.items())
        if (ms.is_number()) frameMs += ms.get<double>();
    const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Without fixed, the wall time would shrink to six significant digits. Game time runs at 60
    // frames a second: frame 5400 is 90 s.
    out << std::fixed << wall << ',' << session << ',' << bot.frame() / 60.0 << ',' << ProcStatus(game.pid(), "VmRSS:")
        << ',' << files << ',' << ProcStatus(game.pid(), "Threads:") << ',' << objects
        << ',' << frameMs;
    // What the graphics device holds (the null device counts meshes and textures too;
    // driver names exist only in a game that draws).
    const json held = game.Ask({{"cmd", "renderstats"}}).value("resources", json::object());
    // A kind missing from the answer adds 0.
    int glNames = 0;
    for (const char* kind : {"buffers", "vertexArrays", "glTextures", "framebuffers", "renderbuffers", "programs", "syncs"})
        glNames += held.value(kind, 0);
    out << ',' << held.value("meshes", 0) << ',' << held.value("textures", 0) << ',' << glNames << '\n';
}

}  // namespace saltmarrow::autoplay
