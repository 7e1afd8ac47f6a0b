// A scene document loaded as the scene manager loads scene files, then one frame.
#include "fuzz/FuzzTarget.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/JsonText.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/SceneFile.h"

#include <optional>

namespace {
// The document of the current input. The scene builder is registered once per process and captures
// nothing, so each new document reaches it through this variable.
std::optional<nlohmann::json> g_document;
}

SALTMARROW_FUZZ_TARGET(scene_document) {
    saltmarrow::fuzz::StartGameOnce();
    static const bool registered = [] {
        engine::SceneManager::RegisterSceneBuilder("FuzzScene", [](engine::Scene& scene) {
            if (g_document) engine::SceneFile::Build(*g_document, &scene, nullptr, "FuzzScene");
        });
        return true;
    }();
    (void)registered;
    // Must be set before the scene loads, since the builder reads it then.
    g_document = engine::ParseJson(std::string(input));
    if (!g_document) return;
    engine::SceneManager::LoadSceneImmediate("FuzzScene");
    engine::FrameLoop::Tick();
}
