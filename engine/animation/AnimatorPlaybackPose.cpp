// Sampling side of the playback: clip events crossed, the blended pose of the
// bone slots, parameter curves and root motion.
#include "engine/animation/AnimatorPlayback.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxPasses = 16;  // a huge frame skip fires at most this many passes of events

Vector4 QuatToVec(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion VecToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// Normalised linear blend from a (t = 0) to b (t = 1). q and -q are the same rotation, so b is
// negated when the two lie in opposite hemispheres; otherwise the blend would turn the long way
// round. A sum too short to normalise gives a back.
Quaternion Nlerp(const Quaternion& a, Quaternion b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    Quaternion q = a * (1.0f - t) + b * t;
    const float len = glm::length(q);
    return len > 1e-8f ? q / len : a;
}

struct RootDelta {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

// Root movement from t0 to t1 in seconds, expressed in the root's own frame at t0, so a clip that
// walks forward moves the object along whatever direction it faces. Without a rotation track that
// frame is the identity and the position delta is a plain difference. t1 may lie before t0 for
// backward play.
RootDelta Segment(const RootMotionTrack& rm, float t0, float t1) {
    RootDelta d;
    const Quaternion r0 = rm.hasRotation ? rm.rotation.Evaluate(t0) : Quaternion(1, 0, 0, 0);
    const Quaternion inv = glm::inverse(r0);
    if (rm.hasPosition) d.position = inv * (rm.position.Evaluate(t1) - rm.position.Evaluate(t0));
    if (rm.hasRotation) d.rotation = inv * rm.rotation.Evaluate(t1);
    return d;
}

// Chains b after a: b's offset is turned by a's rotation first, because b is measured from where a
// ended. Swapping the arguments gives a different path.
RootDelta Compose(const RootDelta& a, const RootDelta& b) {
    return {a.position + a.rotation * b.position, a.rotation * b.rotation};
}

// Rounds down rather than towards zero, so the result stays non-negative for times before the
// start: -0.25 gives 0.75.
float Frac(float t) { return t - std::floor(t); }
}  // namespace

// Stores the rest pose and also writes it to the current pose. SamplePose resets just the bones
// that have bound channels, so the others keep showing what is set here. Slots out of range are
// ignored.
void AnimatorPlayback::SetDefaultPose(int bone, const Vector3& position, const Quaternion& rotation,
                                      const Vector3& scale) {
    if (bone < 0 || bone >= static_cast<int>(m_defaultPosition.size())) return;
    m_defaultPosition[bone] = m_posePosition[bone] = position;
    m_defaultRotation[bone] = m_poseRotation[bone] = rotation;
    m_defaultScale[bone] = m_poseScale[bone] = scale;
}

// Turns the state's pass-based time into seconds of this clip. With time 2.25, offset 0.5 and a 2
// s clip, t is 2.75: a looping clip reads 1.5 s, one that does not loop holds its end at 2 s.
float AnimatorPlayback::ClipTime(int layer, const ActiveState& s, const AnimationClip& clip) const {
    const float t = s.time + LayerDef(layer).states[s.state].cycleOffset;
    return (clip.loop ? Frac(t) : std::clamp(t, 0.0f, 1.0f)) * clip.length;
}

// Queues the events passed between s.prevTime and s.time. Just the heaviest leaf fires, the
// earlier one on a tie, so blended clips do not each send their own footsteps.
void AnimatorPlayback::CollectEvents(int layer, const ActiveState& s) {
    if (s.state < 0 || s.leaves.empty()) return;
    const MotionLeaf* leaf = &s.leaves[0];
    for (const MotionLeaf& l : s.leaves)
        if (l.weight > leaf->weight) leaf = &l;
    const AnimationClip& clip = *leaf->clip;
    if (clip.events.empty()) return;

    const LayerRuntime& lr = m_layers[layer];
    // The incoming state is recognised by address, so s must be the layer's own object; a copy of
    // next would get the outgoing weight.
    const float stateWeight = !lr.inTransition ? 1.0f : (&s == &lr.next ? TransitionProgress(lr) : 1.0f - TransitionProgress(lr));
    Queued q;
    q.isEvent = true;
    q.event.layerIndex = layer;
    q.event.stateFullPathHash = LayerDef(layer).states[s.state].fullPathHash;
    q.event.clipName = clip.name;
    q.event.clipWeight = stateWeight * leaf->weight;
    auto fire = [&](const AnimationEvent& e) {
        // The queue entry points at the event inside the clip, so the clip has to stay alive until
        // the entry is handled.
        q.event.event = &e;
        m_queue.push_back(q);
    };

    // The end of an interval counts as crossed, so later intervals leave out their start, or an
    // event exactly on the joint would fire twice. The first advance has no interval before it and
    // includes its start, which lets an event at time 0 fire.
    const bool inclusive = s.advances <= 1;
    // Positions are divided by the length below, so a clip without length takes this path: its
    // events fire together on the first advance and not again.
    if (clip.length <= 0.0f) {
        if (inclusive)
            for (const AnimationEvent& e : clip.events) fire(e);
        return;
    }
    const float offset = LayerDef(layer).states[s.state].cycleOffset;
    const float a = s.prevTime + offset, b = s.time + offset;
    const float len = clip.length;
    // For a = 0.9, b = 1.2 and an event at 0.1 s of a 1 s looping clip, passes 0 and 1 are tried:
    // position 0.1 lies before a, 1.1 is inside and fires. Clips that do not loop have pass 0
    // alone, so their events are not repeated as time grows past 1.
    if (b >= a) {
        // Events are positions on the unwrapped time line: pass k, event at k + time/length.
        int k0 = clip.loop ? static_cast<int>(std::floor(a)) : 0;
        const int k1 = clip.loop ? static_cast<int>(std::floor(b)) : 0;
        // After a large skip the oldest passes are dropped and the latest kept: going from pass 0
        // to pass 40 starts at 24.
        k0 = std::max(k0, k1 - kMaxPasses);
        for (int k = k0; k <= k1; ++k)
            for (const AnimationEvent& e : clip.events) {
                const float pos = static_cast<float>(k) + e.time / len;
                if ((inclusive ? pos >= a : pos > a) && pos <= b) fire(e);
            }
    } else {
        // Playing backwards: the same positions, met in reverse.
        int k0 = clip.loop ? static_cast<int>(std::floor(a)) : 0;
        const int k1 = clip.loop ? static_cast<int>(std::floor(b)) : 0;
        k0 = std::min(k0, k1 + kMaxPasses);
        for (int k = k0; k >= k1; --k)
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it) {
                const float pos = static_cast<float>(k) + it->time / len;
                if ((inclusive ? pos <= a : pos < a) && pos >= b) fire(*it);
            }
    }
}

// Adds one state's leaves, scaled by weight, to the accumulators, which SamplePose must have
// cleared for this layer. Nothing is normalised here; the weight sums are kept so that SamplePose
// can do it.
void AnimatorPlayback::AccumulateState(int layer, const ActiveState& s, float weight, bool bones, bool parameters) {
    if (s.state < 0 || weight <= 0.0f) return;
    const AnimatorBindings& binds = m_controller->bindings();
    const LayerBinding& lb = binds.layers[layer];
    for (const MotionLeaf& leaf : s.leaves) {
        const float w = weight * leaf.weight;
        if (w <= 0.0f) continue;
        const ClipBinding* cb = binds.Find(leaf.clip);
        if (!cb) continue;
        const AnimationClip& clip = *leaf.clip;
        const float t = ClipTime(layer, s, clip);
        for (size_t i = 0; bones && i < clip.bones.size(); ++i) {
            const int slot = cb->bones[i];
            // The layer's own channel bits decide what it may write, so a clip track outside them
            // is left out of the mix.
            const uint8_t ch = lb.boneChannels[slot];
            if (!ch) continue;
            const BoneTrack& track = clip.bones[i];
            if (track.hasPosition && (ch & kChannelPosition)) {
                m_accPosition[slot] += Vector4(track.position.Evaluate(t) * w, 0.0f);
                // Three weights per bone, in the order position, rotation, scale. They are
                // separate because a clip may animate one channel of a bone and not another.
                m_accWeight[slot * 3] += w;
            }
            if (track.hasRotation && (ch & kChannelRotation)) {
                Vector4 q = QuatToVec(track.rotation.Evaluate(t));
                // Brings q into the hemisphere of the sum so far, since opposite signs of the same
                // rotation would cancel. The first contribution meets a zero sum and is taken as
                // it is.
                if (glm::dot(q, m_accRotation[slot]) < 0) q = -q;
                m_accRotation[slot] += q * w;
                m_accWeight[slot * 3 + 1] += w;
            }
            if (track.hasScale && (ch & kChannelScale)) {
                m_accScale[slot] += Vector4(track.scale.Evaluate(t) * w, 0.0f);
                m_accWeight[slot * 3 + 2] += w;
            }
        }
        for (size_t i = 0; parameters && i < clip.parameters.size(); ++i) {
            const int p = cb->parameters[i];
            if (p < 0) continue;
            m_paramAcc[p] += clip.parameters[i].curve.Evaluate(t) * w;
            m_paramWeight[p] += w;
        }
    }
}

// Rebuilds the pose from the rest pose upwards: layers are applied in index order, each one mixed
// from its states first and then laid over the result below it. The order matters, as a layer at
// full weight replaces what lower layers wrote to its channels.
void AnimatorPlayback::SamplePose(bool bones, bool parameters) {
    const AnimatorBindings& binds = m_controller->bindings();
    for (size_t b = 0; bones && b < binds.bonePaths.size(); ++b) {
        if (!binds.boneChannels[b]) continue;
        m_posePosition[b] = m_defaultPosition[b];
        m_poseRotation[b] = m_defaultRotation[b];
        m_poseScale[b] = m_defaultScale[b];
    }
    for (int layer = 0; layer < layerCount(); ++layer) {
        const LayerRuntime& l = m_layers[layer];
        const float lw = GetLayerWeight(layer);
        const LayerBinding& lb = binds.layers[layer];
        const bool layerBones = bones && !lb.bones.empty(), layerParameters = parameters && !lb.parameters.empty();
        if (lw <= 0.0f || l.current.state < 0 || (!layerBones && !layerParameters)) continue;
        // Clears just the slots this layer binds; the accumulators are shared by the layers, so
        // leftovers from the previous one would leak into this mix.
        for (int b : lb.bones) {
            if (!layerBones) break;
            m_accPosition[b] = m_accRotation[b] = m_accScale[b] = Vector4(0);
            m_accWeight[b * 3] = m_accWeight[b * 3 + 1] = m_accWeight[b * 3 + 2] = 0;
        }
        if (layerParameters)
            for (int p : lb.parameters) m_paramAcc[p] = m_paramWeight[p] = 0;

        const float progress = TransitionProgress(l);
        AccumulateState(layer, l.current, 1.0f - progress, layerBones, layerParameters);
        if (l.inTransition) AccumulateState(layer, l.next, progress, layerBones, layerParameters);

        // What the mix leaves uncovered takes the rest pose; the layer then covers the layers below by its weight.
        for (int b : lb.bones) {
            if (!layerBones) break;
            const uint8_t ch = lb.boneChannels[b];
            if (ch & kChannelPosition) {
                const float w = m_accWeight[b * 3];
                Vector3 v = Vector3(m_accPosition[b]);
                // A weight above 1, as a direct blend tree can produce, is divided out; a
                // shortfall is filled with the rest value. With an accumulated 6 at weight 0.6 and
                // a rest value of 5, the result is 6 + 5 * 0.4 = 8.
                v = w >= 1.0f ? v / w : v + m_defaultPosition[b] * (1.0f - w);
                m_posePosition[b] = lw >= 1.0f ? v : glm::mix(m_posePosition[b], v, lw);
            }
            if (ch & kChannelRotation) {
                const float w = m_accWeight[b * 3 + 1];
                Vector4 acc = m_accRotation[b];
                if (w < 1.0f) {
                    Vector4 d = QuatToVec(m_defaultRotation[b]);
                    // The rest rotation follows the sign of the sum for the same reason as the
                    // clips do.
                    if (glm::dot(d, acc) < 0) d = -d;
                    acc += d * (1.0f - w);
                }
                const float len = glm::length(acc);
                // Normalising makes a division by w unnecessary. If the contributions cancel out,
                // there is no direction left and the rest rotation is used.
                const Quaternion q = len > 1e-8f ? VecToQuat(acc / len) : m_defaultRotation[b];
                m_poseRotation[b] = lw >= 1.0f ? q : Nlerp(m_poseRotation[b], q, lw);
            }
            if (ch & kChannelScale) {
                const float w = m_accWeight[b * 3 + 2];
                Vector3 v = Vector3(m_accScale[b]);
                v = w >= 1.0f ? v / w : v + m_defaultScale[b] * (1.0f - w);
                m_poseScale[b] = lw >= 1.0f ? v : glm::mix(m_poseScale[b], v, lw);
            }
        }
        for (int p : lb.parameters) {
            if (!layerParameters) break;
            const float w = m_paramWeight[p];
            const float rest = m_controller->parameters()[p].defaultFloat;
            const float v = w >= 1.0f ? m_paramAcc[p] / w : m_paramAcc[p] + rest * (1.0f - w);
            // A partial layer blends from the value already in m_values, which this method does
            // not reset beforehand as it does the bones.
            m_values[p] = lw >= 1.0f ? v : m_values[p] + (v - m_values[p]) * lw;
        }
    }
}

// Works out the root movement of this advance from prevTime to time, blending the leaves of the
// current and next states. m_hasRootMotion stays false, with identity deltas, when no contributing
// clip has root motion.
void AnimatorPlayback::SampleRootMotion() {
    m_rootDeltaPosition = Vector3(0);
    m_rootDeltaRotation = Quaternion(1, 0, 0, 0);
    m_hasRootMotion = false;
    if (layerCount() == 0) return;
    const LayerRuntime& l = m_layers[0];  // root motion comes from the base layer
    Vector3 position(0);
    Vector4 rotation(0);
    float weight = 0;
    auto add = [&](const ActiveState& s, float stateWeight) {
        if (s.state < 0 || stateWeight <= 0.0f) return;
        const float offset = LayerDef(0).states[s.state].cycleOffset;
        for (const MotionLeaf& leaf : s.leaves) {
            const AnimationClip& clip = *leaf.clip;
            if (!clip.hasRootMotion() || clip.length <= 0.0f) continue;
            const float w = stateWeight * leaf.weight;
            const float a = s.prevTime + offset, b = s.time + offset, len = clip.length;
            RootDelta d;
            if (!clip.loop) {
                d = Segment(clip.rootMotion, std::clamp(a, 0.0f, 1.0f) * len, std::clamp(b, 0.0f, 1.0f) * len);
            } else {
                // When a looping clip crosses a pass boundary, subtracting its two samples
                // directly would jump back to the start. The way is split instead: from 0.75 to
                // 2.25 it is 0.75 to 1, one full pass, then 0 to 0.25, chained in that order.
                // Backward play runs each piece from the end towards 0.
                const float ka = std::floor(a), kb = std::floor(b);
                if (ka == kb) {
                    d = Segment(clip.rootMotion, Frac(a) * len, Frac(b) * len);
                } else {
                    const bool forward = b > a;
                    // Whole passes strictly between the first and last one, capped so that a huge
                    // skip cannot make the loop long.
                    const int full = std::min(static_cast<int>(std::fabs(kb - ka)) - 1, kMaxPasses);
                    d = Segment(clip.rootMotion, Frac(a) * len, forward ? len : 0.0f);
                    const RootDelta pass = Segment(clip.rootMotion, forward ? 0.0f : len, forward ? len : 0.0f);
                    for (int i = 0; i < full; ++i) d = Compose(d, pass);
                    d = Compose(d, Segment(clip.rootMotion, forward ? 0.0f : len, Frac(b) * len));
                }
            }
            position += d.position * w;
            Vector4 q = QuatToVec(d.rotation);
            if (glm::dot(q, rotation) < 0) q = -q;
            rotation += q * w;
            weight += w;
            m_hasRootMotion = true;
        }
    };
    const float progress = TransitionProgress(l);
    add(l.current, 1.0f - progress);
    if (l.inTransition) add(l.next, progress);
    if (!m_hasRootMotion) return;
    // Missing weight counts as no turn. Without the identity share, normalising would stretch a
    // half-weighted 90 degree turn back to 90 degrees; with it the result is 45.
    if (weight < 1.0f) rotation += Vector4(0, 0, 0, 1) * (1.0f - weight);
    m_rootDeltaPosition = position;
    const float len = glm::length(rotation);
    m_rootDeltaRotation = len > 1e-8f ? VecToQuat(rotation / len) : Quaternion(1, 0, 0, 0);
}

}  // namespace engine
