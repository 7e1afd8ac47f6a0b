/*
 * Reads a surface material from a JSON asset and logs a warning when the text cannot be read or
 * parsed.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/core/Debug.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/JsonMapping.h"

namespace engine {

std::shared_ptr<PhysicMaterial> PhysicMaterial::LoadAsset(const std::string& assetPath) {
    std::string error;
    // The path with the suffix is tried first, then the path exactly as given.
    auto text = AssetDatabase::ReadText(assetPath + ".physicMaterial.json", &error);
    if (!text) text = AssetDatabase::ReadText(assetPath, &error);
    if (!text) {
        Debug::LogWarning("Physics: cannot read physic material \"", assetPath, "\": ", error);
        return nullptr;
    }
    auto j = ParseJson(*text, &error);
    auto m = std::make_shared<PhysicMaterial>();
    // Set before FromJson, so a "name" in the file can replace it; "a/b/Ice" gives "Ice".
    m->name = assetPath.substr(assetPath.find_last_of('/') + 1);
    if (!j || !FromJson(*j, *m, &error)) {
        Debug::LogWarning("Physics: physic material \"", assetPath, "\" is broken (", error.empty() ? "not JSON" : error,
                          "); using defaults");
    }
    return m;
}

}  // namespace engine
