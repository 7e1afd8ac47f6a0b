// A prefab document loaded through the asset database (it may name itself, or
// other prefabs of the same folder), made into the scene, then one frame.
// Input: "<prefab Fuzz>\0<prefab Other>" (no NUL: no second prefab).
#include "fuzz/FuzzTarget.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"

#include <fstream>

SALTMARROW_FUZZ_TARGET(prefab_document) {
    saltmarrow::fuzz::StartGameOnce();
    static const bool registered = [] {
        engine::SceneManager::RegisterSceneBuilder("FuzzPrefabScene", [](engine::Scene&) {});
        return true;
    }();
    (void)registered;
    const auto assets = saltmarrow::fuzz::ScratchFolder() / "assets";
    saltmarrow::fuzz::EmptyFolder(assets);
    const size_t split = input.find('\0');
    std::ofstream(assets / "Fuzz.prefab.json", std::ios::binary) << input.substr(0, split);
    if (split != std::string_view::npos)
        std::ofstream(assets / "Other.prefab.json", std::ios::binary) << input.substr(split + 1);

    const std::string shipped = engine::AssetDatabase::root();
    engine::SceneManager::LoadSceneImmediate("FuzzPrefabScene");
    engine::AssetDatabase::SetRoot(assets.string());
    if (engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab("Fuzz")) engine::Instantiate(prefab);
    engine::FrameLoop::Tick();
    // The templates go with the input, so memory stays flat over millions of runs.
    for (const char* name : {"Fuzz", "Other"})
        if (engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab(name)) engine::DestroyImmediate(prefab);
    engine::AssetDatabase::SetRoot(shipped);
}
