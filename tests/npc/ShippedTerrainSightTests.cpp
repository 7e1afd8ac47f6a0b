// Sight across the shipped islands: a hostile's scanner with the view blockers its
// shipped prefab carries, looking across each kind of generated structure at an ally
// standing on the far side. Walls, towers, buildings, ships and big rocks hide the
// ally; a palm trunk does not.
#include "NpcTestScene.h"

#include "npc/scanning/TargetScanner.h"
#include "player/IslandTerrain.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

using namespace engine;
using namespace saltmarrow;
using namespace npctest;

namespace {

nlohmann::json ReadJson(const std::string& relative) {
    std::ifstream in(std::string(SALTMARROW_SOURCE_DIR) + "/assets/" + relative);
    return nlohmann::json::parse(in);
}

// Far from the rig's own 400 m ground about the origin.
const Vector3 kIslandAt{3000, 0, 3000};

bool Inside(const GameObject* part, const GameObject* root) {
    for (const Transform* t = part ? part->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

struct Crossing {
    Vector3 near, far;  // on the ground at both sides of the prop
};

}  // namespace

TEST(ShippedTerrainSight, GeneratedWallsBuildingsAndRocksHideATargetAndPalmsDoNot) {
    // The sight every hostile character ships with.
    const nlohmann::json scanner = [] {
        nlohmann::json found;
        std::function<void(const nlohmann::json&)> look = [&](const nlohmann::json& o) {
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c["type"] == "EnemyBehaviour") found = c["fields"]["playerScanner"];
            for (const auto& child : o.value("children", nlohmann::json::array())) look(child);
        };
        const nlohmann::json skeleton = ReadJson("Resources/Prefabs/Characters/Skeleton.prefab.json");
        for (const auto& o : skeleton["objects"]) look(o);
        return found;
    }();
    ASSERT_TRUE(scanner.is_object());
    const int shippedMask = scanner["viewBlockerLayerMask"].get<int>();
    for (const char* other : {"PirateCutlass", "EnglishSoldier", "Rifleman", "SkeletonArcher", "FriendlyPirate"}) {
        const auto doc = ReadJson(std::string("Resources/Prefabs/Characters/") + other + ".prefab.json");
        EXPECT_NE(doc.dump().find("\"viewBlockerLayerMask\":" + std::to_string(shippedMask)), std::string::npos)
            << other << " sees through other layers than the skeleton";
    }

    struct Case {
        const char* terrain;
        const char* kind;
        bool hides;
        std::function<bool(const nlohmann::json&)> suits;  // the prop is big enough to matter
    } cases[] = {
        {"FortIsland", "wall", true, nullptr},
        {"FortIsland", "tower", true, nullptr},
        {"FortIsland", "keep", true, nullptr},
        {"BoneCity", "boneHouse", true, nullptr},
        {"BoneCity", "granary", true, nullptr},
        {"Haven", "house", true, nullptr},
        {"PortRoyal", "townhouse", true, nullptr},
        {"PortRoyal", "ship", true, nullptr},
        // A boulder taller than the eyes; a low one is looked over, as it should be.
        {"PortRoyal", "rock", true, [](const nlohmann::json& p) { return p.value("scale", 1.0) * 1.4 > 2.2; }},
        {"FortIsland", "palm", false, nullptr},
        {"PortRoyal", "palm", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.terrain) + " " + c.kind);
        World w = MakeWorld({0, 0.1f, 0});
        GameObject* islandObject = GameObject::Create(c.terrain);
        islandObject->transform()->SetPosition(kIslandAt);
        auto* island = islandObject->AddComponent<IslandTerrain>();
        island->seaSize = 0;
        island->terrainFile = std::string("Terrain/") + c.terrain + ".terrain.json";
        ASSERT_TRUE(island->Build());
        playertest::Steps(1);

        const auto data = ReadJson(island->terrainFile);
        Transform* props = islandObject->transform()->Find("Props");
        ASSERT_NE(props, nullptr);
        // Ground under a point, from the terrain alone.
        auto groundAt = [](Vector3 p, float* y) {
            RaycastHit hit;
            if (!Physics::Raycast(p + Vector3(0, 80, 0), {0, -1, 0}, hit, 200, LayerMask::GetMask({"Default"}),
                                  QueryTriggerInteraction::Ignore))
                return false;
            *y = hit.point.y;
            return true;
        };

        bool tried = false;
        int index = -1;
        for (const auto& p : data["props"]) {
            ++index;
            if (p["kind"] != c.kind || (c.suits && !c.suits(p))) continue;
            // Props are built in the file's order, one root each.
            GameObject* root = props->GetChild(index)->gameObject();
            const float yaw = p.value("yaw", 0.0f);
            // Across the prop (a palm: through its trunk, its only collider), from just outside
            // its colliders' box on one side to the other, along either of its own axes.
            PhysicsBounds box{Vector3(1e9f), Vector3(-1e9f)};
            for (Collider* col : root->GetComponentsInChildren<Collider>()) {
                const PhysicsBounds b = col->bounds();
                box.min = glm::min(box.min, b.min);
                box.max = glm::max(box.max, b.max);
            }
            const Vector3 centre = box.center();
            const float reach = std::hypot(box.extents().x, box.extents().z) + 1.5f;
            bool placed = false;
            Crossing x;
            for (const Vector3 axis : {Vector3(1, 0, 0), Vector3(0, 0, 1)}) {
                const Vector3 across = Quat::Euler(0, yaw, 0) * axis;
                x = {centre - across * reach, centre + across * reach};
                // Afloat (a ship, maybe beyond the island's grid): the water, not the sea floor, is
                // where one stands beside it.
                const float water = root->transform()->position().y - 0.5f;
                float nearY = -1e9f, farY = -1e9f;
                const bool ground = groundAt(x.near, &nearY) && groundAt(x.far, &farY);
                if (!ground && std::string(c.kind) != "ship") continue;
                x.near.y = std::max(nearY, water);
                x.far.y = std::max(farY, water);
                placed = true;
                break;
            }
            if (!placed) continue;
            const float eye = scanner["heightOffset"].get<float>();
            const Vector3 from = x.near + Vector3(0, eye, 0);
            const Vector3 to = x.far + Vector3(0, TargetScanner::k_HeadHeight, 0);
            // Only a crossing where this prop is the first thing of all in the way shows its layer's part.
            RaycastHit first;
            const Vector3 ray = to - from;
            if (!Physics::Raycast(from, Vec3::Normalized(ray), first, Vec3::Magnitude(ray), LayerMask::Everything,
                                  QueryTriggerInteraction::Ignore) ||
                !first.collider || !Inside(first.collider->gameObject(), root))
                continue;
            // The ray beyond the prop must be free, or a palm's case would fail for another reason.
            if (!c.hides) {
                RaycastHit beyond;
                const Vector3 start = first.point + Vec3::Normalized(ray) * 0.8f;
                if (Physics::Raycast(start, Vec3::Normalized(to - start), beyond, Vec3::Magnitude(to - start), shippedMask,
                                     QueryTriggerInteraction::Ignore))
                    continue;
            }
            tried = true;

            GameObject* ally = MakeCandidate("Ally", x.far, w.allies);
            Transform* detector = MakeDetector(x.near, std::atan2(ray.x, ray.z) * Mathf::Rad2Deg);
            TargetScanner sight;
            sight.heightOffset = eye;
            sight.detectionRadius = 200;
            sight.viewBlockerLayerMask.value = shippedMask;
            GameObject* seen = sight.Detect(detector, false);
            if (c.hides) {
                EXPECT_EQ(seen, nullptr) << "seen across " << root->name() << " (layer "
                                         << LayerMask::LayerToName(root->layer()) << ")";
                EXPECT_TRUE(Inside(sight.viewBlockingObject.get(), root));
            } else {
                EXPECT_EQ(seen, ally) << "hidden by " << (sight.viewBlockingObject ? sight.viewBlockingObject->name() : "?");
            }
            break;
        }
        EXPECT_TRUE(tried) << "no " << c.kind << " of " << c.terrain << " stands clear to look across";
    }
}
