// animgen: writes the standard rigs, clips and controllers.
//
//   animgen [--assets <assets folder>] [--check]
//
// Output goes to <assets>/Animation/{Clips,Controllers,Rigs}. The files are
// deterministic, so a second run changes nothing. --check only reports whether
// the files on disk match what would be written (exit code 1 when not).
// Every controller written is loaded back through the engine's reader and must
// load without a warning (behaviour types registered later by the game are the
// exception).
#include "ClipLibrary.h"
#include "ControllerBuilder.h"
#include "RigBuilder.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/Debug.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int g_written = 0, g_same = 0, g_differ = 0;

// Indented JSON with arrays of plain values on one line: keys read as one row each.
void Write(std::ostringstream& out, const json& j, int depth) {
    const std::string pad(static_cast<size_t>(depth), ' ');
    const std::string inner(static_cast<size_t>(depth + 1), ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out << "{}";
            return;
        }
        out << "{\n";
        size_t i = 0;
        for (const auto& [k, v] : j.items()) {
            out << inner << json(k).dump() << ": ";
            Write(out, v, depth + 1);
            out << (++i < j.size() ? ",\n" : "\n");
        }
        out << pad << "}";
    } else if (j.is_array()) {
        const bool flat = std::none_of(j.begin(), j.end(), [](const json& e) { return e.is_structured(); });
        if (flat) {
            out << "[";
            for (size_t i = 0; i < j.size(); ++i) {
                if (i) out << ", ";
                Write(out, j[i], depth + 1);
            }
            out << "]";
            return;
        }
        out << "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out << inner;
            Write(out, j[i], depth + 1);
            out << (i + 1 < j.size() ? ",\n" : "\n");
        }
        out << pad << "]";
    } else if (j.is_number_float()) {
        // Six significant digits: the values come from floats, their last digits are noise.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", j.get<double>());
        std::string text = buf;
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        out << text;
    } else {
        out << j.dump();
    }
}

bool Emit(const fs::path& file, const json& doc, bool check) {
    std::ostringstream formatted;
    Write(formatted, doc, 0);
    const std::string text = formatted.str() + "\n";
    std::string existing;
    if (std::ifstream in{file}) {
        std::stringstream ss;
        ss << in.rdbuf();
        existing = ss.str();
    }
    if (existing == text) {
        ++g_same;
        return true;
    }
    if (check) {
        std::cerr << "differs: " << file.string() << "\n";
        ++g_differ;
        return false;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out) {
            std::cerr << "cannot write " << temp.string() << "\n";
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        std::cerr << "cannot replace " << file.string() << ": " << ec.message() << "\n";
        return false;
    }
    ++g_written;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path assets = fs::path(SALTMARROW_SOURCE_DIR) / "assets";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--check") check = true;
        else {
            std::cerr << "usage: animgen [--assets <folder>] [--check]\n";
            return 2;
        }
    }
    const fs::path root = assets / "Animation";
    bool ok = true;

    std::vector<std::string> demoClips;
    std::vector<bool> demoLoops;
    for (const animgen::ClipDefinition& spec : animgen::StandardClips()) {
        ok &= Emit(root / "Clips" / (spec.name + ".clip.json"), animgen::BuildClip(spec), check);
        demoClips.push_back(spec.name);
        demoLoops.push_back(spec.loop);
    }
    const std::vector<std::pair<std::string, json>> controllers{
        {"Player", animgen::PlayerController()},
        {"Enemy", animgen::CharacterController("Enemy", "Enemy")},
        {"Ranged", animgen::CharacterController("Ranged", "Ranged")},
        {"Allied", animgen::CharacterController("Allied", "Allied")},
        {"RigDemo", animgen::DemoController(demoClips, demoLoops)},
    };
    for (const auto& [name, doc] : controllers)
        ok &= Emit(root / "Controllers" / (name + ".controller.json"), doc, check);
    for (const animgen::RigLook& look : animgen::StandardLooks())
        ok &= Emit(root / "Rigs" / (look.name + ".prefab.json"), animgen::BuildRigPrefab(look), check);

    // Read back what is on disk as the game will.
    if (!check || ok) {
        engine::LogCapture log(engine::LogLevel::Warning);
        for (const auto& [name, doc] : controllers) {
            auto c = engine::AnimatorController::Load((root / "Controllers" / (name + ".controller.json")).string());
            if (!c) ok = false;
        }
        for (const auto& line : log.Lines()) {
            std::cerr << "warning while reading back: " << line.text << "\n";
            ok = false;
        }
    }
    std::cout << "animgen: " << g_written << " written, " << g_same << " unchanged"
              << (check ? ", " + std::to_string(g_differ) + " differ" : std::string()) << "\n";
    return ok ? 0 : 1;
}
