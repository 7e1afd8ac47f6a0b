/*
 * Solves the flight time first, then derives the launch velocity from it, with fallbacks for no
 * gravity, no reach and no distance.
 */
#include "kit/Ballistics.h"

#include <cmath>

namespace kit {

using engine::Vector3;

Vector3 BallisticVelocity(const Vector3& from, const Vector3& target, float speed, const Vector3& gravity) {
    const Vector3 delta = target - from;
    const float gg = glm::dot(gravity, gravity);
    const float b = speed * speed + glm::dot(delta, gravity);
    const float disc = b * b - gg * glm::dot(delta, delta);
    if (gg <= 0) return engine::Vec3::Normalized(delta) * speed;  // no gravity: straight at it
    if (disc < 0) {
        Vector3 flat = engine::Vec3::Normalized(Vector3(delta.x, 0, delta.z));
        flat.y = 0.7f;
        return flat * speed;
    }
    // The smaller root is the quicker arc. With gravity (0,-10,0), delta (10,0,0) and speed
    // squared 125, b is 125 and disc 5625, so t is 1 and the velocity (10,5,0). The larger root
    // would give t = 2.
    const float t = std::sqrt(2.0f * (b - std::sqrt(disc)) / gg);
    // Written as a negation so that NaN also ends up here.
    if (!(t > 1e-5f)) return engine::Vec3::Normalized(delta) * speed;  // already there
    return delta / t - gravity * t * 0.5f;
}

}  // namespace kit
