/*
 * Condenses the running game into one JSON value. StateDigest gathers scene objects and saved
 * progress, then hashes the text of what it gathered; the replay code and the "digest" request
 * both go through it. Any field added here changes the fingerprint, and recordings that hold the
 * earlier form no longer compare equal.
 */
#include "app/replay/StateDigest.h"

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Automation.h"
#include "game/DataManager.h"
#include "game/MissionsData.h"
#include "player/damage/Damageable.h"

#include <cmath>
#include <cstdio>

namespace saltmarrow::replay {

using nlohmann::json;

namespace {
// Millimetres: the digest names places, not the last bits of a float.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

std::string Fingerprint(const std::string& text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // Sixteen hex digits, zero-padded, and the terminating null.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}
}  // namespace

json StateDigest() {
    json characters = json::array();
    for (engine::GameObject* go : engine::AllSceneObjects(false)) {
        const auto* damageable = go->GetComponent<Damageable>();
        // Only objects with a Damageable count as characters. They stay in the order the scene
        // lists them, and that order is part of the comparison.
        if (!damageable) continue;
        const engine::Vector3 p = go->transform()->position();
        characters.push_back({{"object", engine::Automation::PathOf(go)},
                              {"position", {Rounded(p.x), Rounded(p.y), Rounded(p.z)}},
                              {"hitPoints", damageable->currentHitPoints}});
    }
    json digest = {{"frame", engine::Time::frameCount()}, {"characters", characters}};
    // Without a DataManager, money and statuses are absent, not zero.
    if (DataManager* data = DataManager::Instance.get()) {
        digest["money"] = data->money();
        json statuses = json::object();
        if (data->MissionsData)
            for (const Mission& m : data->MissionsData->missions)
                statuses[std::to_string(m.missionId)] = static_cast<int>(m.missionStatus);
        digest["statuses"] = statuses;
    }
    // Must come last: it covers each field set above, but not itself.
    digest["fingerprint"] = Fingerprint(digest.dump());
    return digest;
}

void AddDigestCommand() {
    // Nothing is captured, so each request digests the state at that moment.
    engine::Automation::AddCommand("digest", [](const json&) { return json{{"digest", StateDigest()}}; });
}

}  // namespace saltmarrow::replay
