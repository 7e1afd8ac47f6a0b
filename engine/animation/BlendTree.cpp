/*
 * Flattens a motion, however deeply its blend trees nest, into a list of weighted clips.
 * CollectMotionLeaves starts the walk, AddMotion handles a clip or descends into a tree, and
 * CollectLeaves shares the weight among the children, so weights and time scales multiply on the
 * way down. MotionLength and MotionLoops then work on the finished list. The leaves hold plain
 * clip pointers, so the motion must outlive them.
 */
#include "engine/animation/BlendTree.h"

#include <algorithm>

namespace engine {

namespace {
// An index out of range reads as 0, which covers the default parameter index of -1.
float ValueAt(const std::vector<float>& values, int index) {
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

// Children without weight are dropped here, so no leaf has a zero or negative weight. A clip takes
// precedence if a tree is set as well.
void AddMotion(const Motion& m, const std::vector<float>& values, float weight, float timeScale,
               std::vector<MotionLeaf>& out) {
    if (weight <= 0.0f) return;
    if (m.clip) out.push_back({m.clip.get(), weight, timeScale});
    else if (m.tree) {
        // The list may already hold leaves of sibling motions; just those appended by this tree
        // get its time scale.
        const size_t first = out.size();
        m.tree->CollectLeaves(values, weight, out);
        for (size_t i = first; i < out.size(); ++i) out[i].timeScale *= timeScale;
    }
}
}  // namespace

// Each point starts at weight 1 and is limited by every other point, according to how far p has
// moved towards it. For points (0,0) and (1,0) with p at (0.25,0), the weights are 0.75 and 0.25.
void GradientBandWeights(const std::vector<Vector2>& points, Vector2 p, std::vector<float>& weights) {
    const size_t n = points.size();
    weights.assign(n, 0.0f);
    if (n == 0) return;
    if (n == 1) {
        weights[0] = 1;
        return;
    }
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 pi = points[i];
        const Vector2 toP = p - pi;
        float w = 1.0f;
        for (size_t j = 0; j < n && w > 0.0f; ++j) {
            if (j == i) continue;
            const Vector2 ij = points[j] - pi;
            const float len2 = glm::dot(ij, ij);
            // Points in the same place give no direction to measure along; they do not limit each
            // other and end up with equal shares.
            if (len2 <= 1e-12f) continue;
            w = std::min(w, 1.0f - glm::dot(toP, ij) / len2);
        }
        weights[i] = std::max(w, 0.0f);
        total += weights[i];
    }
    if (total > 0.0f) {
        for (float& w : weights) w /= total;
        return;
    }
    // Degenerate layout: the nearest point takes everything.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
        if (glm::dot(points[i] - p, points[i] - p) < glm::dot(points[best] - p, points[best] - p)) best = i;
    weights[best] = 1;
}

void BlendTree::CollectLeaves(const std::vector<float>& values, float weight, std::vector<MotionLeaf>& out) const {
    const size_t n = children.size();
    if (n == 0 || weight <= 0.0f) return;
    switch (type) {
        case Type::Simple1D: {
            // Children are sorted by threshold when the tree is built.
            const float v = ValueAt(values, parameter);
            // Values outside the thresholds hold the nearest end child at full weight.
            if (v <= children.front().threshold || n == 1) {
                AddMotion(children.front().motion, values, weight, children.front().timeScale, out);
                return;
            }
            if (v >= children.back().threshold) {
                AddMotion(children.back().motion, values, weight, children.back().timeScale, out);
                return;
            }
            for (size_t i = 0; i + 1 < n; ++i) {
                const Child& a = children[i];
                const Child& b = children[i + 1];
                if (v >= a.threshold && v <= b.threshold) {
                    const float span = b.threshold - a.threshold;
                    // Thresholds 0 and 2 with v = 0.5 give t = 0.25, so a gets three quarters.
                    // Equal thresholds would divide by zero and go to a.
                    const float t = span > 0.0f ? (v - a.threshold) / span : 0.0f;
                    AddMotion(a.motion, values, weight * (1.0f - t), a.timeScale, out);
                    AddMotion(b.motion, values, weight * t, b.timeScale, out);
                    return;
                }
            }
            return;
        }
        case Type::Freeform2D: {
            thread_local std::vector<Vector2> points;
            thread_local std::vector<float> weights;
            points.clear();
            for (const Child& c : children) points.push_back(c.position);
            GradientBandWeights(points, {ValueAt(values, parameter), ValueAt(values, parameterY)}, weights);
            // Copy: a nested 2D tree reuses the thread-local buffers.
            const std::vector<float> mine = weights;
            for (size_t i = 0; i < n; ++i) AddMotion(children[i].motion, values, weight * mine[i], children[i].timeScale, out);
            return;
        }
        case Type::Direct: {
            // Direct weights are not normalised: two parameters at 1 add up to 2. Negative values
            // count as 0.
            for (const Child& c : children)
                AddMotion(c.motion, values, weight * std::max(0.0f, ValueAt(values, c.directParameter)), c.timeScale, out);
            return;
        }
    }
}

void CollectMotionLeaves(const Motion& motion, const std::vector<float>& values, std::vector<MotionLeaf>& out) {
    out.clear();
    AddMotion(motion, values, 1.0f, 1.0f, out);
}

// Weighted average of the clip lengths, each divided by its time scale: 1 s at weight 0.25 and 2 s
// at 0.75 last 1.75 s. A time scale of zero or less counts as 1.
float MotionLength(const std::vector<MotionLeaf>& leaves) {
    float total = 0, weight = 0;
    for (const MotionLeaf& l : leaves) {
        const float scale = l.timeScale > 0.0f ? l.timeScale : 1.0f;
        total += l.weight * l.clip->length / scale;
        weight += l.weight;
    }
    return weight > 0.0f ? total / weight : 0.0f;
}

// On equal weights the earlier leaf decides; an empty list does not loop.
bool MotionLoops(const std::vector<MotionLeaf>& leaves) {
    const MotionLeaf* best = nullptr;
    for (const MotionLeaf& l : leaves)
        if (!best || l.weight > best->weight) best = &l;
    return best && best->clip->loop;
}

}  // namespace engine
