/*
 * Scalar, colour, vector and quaternion maths on top of GLM, as functions that keep no state
 * between calls. Interpolation factors are clamped to 0..1, and lengths too small to give a
 * direction mostly lead to a fixed fallback such as zero, identity or a straight blend instead of
 * a division by zero. The larger functions build on the smaller: angle stepping on DeltaAngle, and
 * the rotation helpers on Normalized, Angle and Slerp.
 */
#include "engine/core/Math.h"

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Lands exactly on target once within maxDelta. A negative maxDelta moves away: from 0 towards 10
// with -1 gives -1.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// From 350 to 10, the raw -340 wraps to 20; from 10 to 350, 340 becomes -20. Exactly half a turn
// stays +180.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Steps along the shorter way without wrapping the result: 350 towards 10 by at most 15 gives 365.
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Folds a sawtooth of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2, already on the
// way back.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Steps a critically damped spring towards target. The caller must keep velocity between calls, as
// it carries the motion from one frame to the next.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits the speed; the target is then moved to
    // match.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step has passed the real target, which is compared with the unclamped value.
    // It then stops there with zero velocity instead of swinging back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Eases in and out: t = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance is relative, about 0.001 for values near 1000. Against zero it shrinks with
    // the other value, so 0 and 1e-7 do not count as equal.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

namespace Vec3 {
float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    // Anything no longer than 1e-5 becomes exactly zero, which AngleAxis, LookRotation and
    // FromToRotation test for.
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float d = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    Vector3 c = glm::cross(from, to);
    // From +Z to +X about +Y is +90, the reverse -90. A cross product with no part along the axis
    // counts as positive.
    float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}
// The normal need not be unit length, as its square is divided out. With a zero normal this
// returns v and Project returns zero, so the two still add up to v.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sqr = glm::dot(n, n);
    if (sqr < Mathf::Epsilon) return v;
    return v - n * (glm::dot(v, n) / sqr);
}
Vector3 Project(const Vector3& v, const Vector3& n) {
    float sqr = glm::dot(n, n);
    if (sqr < Mathf::Epsilon) return Vector3(0.0f);
    return n * (glm::dot(v, n) / sqr);
}
// The normal must be unit length: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
Vector3 Reflect(const Vector3& d, const Vector3& n) { return d - 2.0f * glm::dot(n, d) * n; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float ma = Magnitude(a), mb = Magnitude(b);
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float d = Mathf::Clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // The part of nb at right angles to na; together they span the plane of the turn. It vanishes
    // for parallel or opposite vectors, which define no plane, hence the straight blend below.
    Vector3 rel = nb - na * d;
    float rl = Magnitude(rel);
    if (rl < 1e-6f) return Lerp(a, b, t);
    rel /= rl;
    // Direction and length blend separately: halfway from (2, 0, 0) to (0, 0, 4) is 45 degrees
    // round with length 3.
    return (na * std::cos(theta) + rel * std::sin(theta)) * (ma + (mb - ma) * t);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = Magnitude(d);
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float mc = Magnitude(current), mt = Magnitude(target);
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    // The allowed turn as a fraction of the whole: 90 degrees apart with a limit of 30 gives 1/3.
    // The limit is in radians, hence the conversion above.
    float t = angle > 0.0f ? std::min(1.0f, maxRadiansDelta / angle) : 1.0f;
    Vector3 dir = Normalized(Slerp(current / mc, target / mt, t));
    return dir * Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sqr = SqrMagnitude(v);
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}
// Each axis is damped alone, so maxSpeed applies per axis and a diagonal move can be faster.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, deltaTime),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, deltaTime),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, deltaTime)};
}
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace Vec3

namespace Quat {
Quaternion Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first, so the order is Z, X, Y; EulerAngles depends on the same
    // order.
    return qy * qx * qz;
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

static float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Values a hair below a full turn become 0, so a tiny negative angle does not read as nearly
    // 360.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; pull the angles back out.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row r, col c) = m[c][r]
    float sx = -m[2][1];  // -(row1,col2)
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90, y and z turn about the same axis and cannot be told apart, so y
        // takes it all: Euler(90, 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * Mathf::Rad2Deg), WrapDegrees(y * Mathf::Rad2Deg), WrapDegrees(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    if (Vec3::SqrMagnitude(n) == 0.0f) return identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalized(forward);
    if (Vec3::SqrMagnitude(f) == 0.0f) return identity();
    Vector3 r = glm::cross(up, f);
    if (Vec3::SqrMagnitude(r) < 1e-10f) {
        // forward parallel to up: pick any perpendicular right
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
        r = glm::cross(Vector3(0, 1, 0), f);
        if (Vec3::SqrMagnitude(r) < 1e-10f) r = Vector3(1, 0, 0);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    // The columns are where +X, +Y and +Z end up.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    if (Vec3::SqrMagnitude(a) == 0.0f || Vec3::SqrMagnitude(b) == 0.0f) return identity();
    float d = glm::dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite directions have no usable cross product, so it makes a half turn about some axis
    // perpendicular to a.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
        if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    Vector3 axis = glm::cross(a, b);
    // Normalising (1 + cos, cross) yields the half-angle quaternion without trigonometry; at 90
    // degrees w becomes 0.707, the cosine of 45.
    Quaternion q(1.0f + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, and differences below roughly 0.16 degrees come out as 0.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping the sign makes the blend take the shorter way round.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + bb * t);
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
}  // namespace Quat

}  // namespace engine
