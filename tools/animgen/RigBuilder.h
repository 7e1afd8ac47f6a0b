#pragma once
// Rig prefabs: the bone hierarchy with simple meshes on it, in one of the
// faction looks of the content bible.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace animgen {

struct RigLook {
    std::string name;  // prefab name, "PirateRig"
    float skin[3], shirt[3], trousers[3], boots[3], hat[3], accent[3];
    bool skull = false;  // skeletons: thin limbs, bone white
    bool tricorn = true;
};

const std::vector<RigLook>& StandardLooks();
nlohmann::json BuildRigPrefab(const RigLook& look);

}  // namespace animgen
