#pragma once
// Per-layer cull distances of the game's cameras by quality name. On phones (and
// in web players) the cheapest table is always used.
#include <array>
#include <string>

namespace engine {
class Camera;
}

namespace saltmarrow {

class CameraCulling {
public:
    /// The 32 distances for a quality name (0 = the far plane applies).
    static std::array<float, 32> DistancesFor(const std::string& quality);
    /// Switches the camera to spherical culling with the table of `quality`
    /// ("Fastest" whenever the game runs on a phone).
    static void Apply(engine::Camera& camera, std::string quality);
};

}  // namespace saltmarrow
