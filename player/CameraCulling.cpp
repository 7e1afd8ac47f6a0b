#include "player/CameraCulling.h"

#include "game/GameData.h"

#include "engine/render/Camera.h"

namespace saltmarrow {

std::array<float, 32> CameraCulling::DistancesFor(const std::string& quality) {
    std::array<float, 32> d{};
    if (quality == "Fastest") {
        for (int i = 1; i < 32; ++i) d[i] = 75;
        d[8] = 150;   // Player: the character and what it carries
        d[16] = 150;  // Props: rocks, huts, crates
        d[18] = 125;  // Vegetation: palms
        d[22] = 500;  // Landmarks: the wreck, forts and ships, seen from far
    } else if (quality == "Simple") {
        d[16] = 250;
        d[18] = 250;
    }
    return d;
}

void CameraCulling::Apply(engine::Camera& camera, std::string quality) {
    if (GameData::mobile) quality = "Fastest";
    camera.layerCullSpherical = true;
    camera.SetLayerCullDistances(DistancesFor(quality));
}

}  // namespace saltmarrow
