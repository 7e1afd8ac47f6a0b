#pragma once
// A motion that mixes several child motions by parameter values: one-dimensional
// (children at thresholds along one parameter), two-dimensional (children at
// points of a plane spanned by two parameters, weighted by gradient bands) or
// direct (each child's weight is a parameter). Children play in step: they share
// the state's normalised time.
#include "engine/animation/AnimationClip.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {

class BlendTree;

/// What a state plays: a clip, a blend tree, or nothing.
struct Motion {
    AnimationClipPtr clip;
    std::shared_ptr<BlendTree> tree;
    bool empty() const { return !clip && !tree; }
};

/// A clip reached through the motion, with its share of the mix.
struct MotionLeaf {
    const AnimationClip* clip = nullptr;
    float weight = 0;
    float timeScale = 1;
};

class BlendTree {
public:
    enum class Type { Simple1D, Freeform2D, Direct };
    struct Child {
        Motion motion;
        float threshold = 0;     // Simple1D
        Vector2 position{0, 0};  // Freeform2D
        int directParameter = -1;  // Direct: index of the weight parameter
        float timeScale = 1;
    };

    Type type = Type::Simple1D;
    int parameter = -1;   // index into the animator's parameters
    int parameterY = -1;  // Freeform2D
    std::vector<Child> children;

    /// Appends the weighted clips for the given parameter values (floats by index).
    void CollectLeaves(const std::vector<float>& values, float weight, std::vector<MotionLeaf>& out) const;
};

/// Weighted clips of a motion; clears `out` first.
void CollectMotionLeaves(const Motion& motion, const std::vector<float>& values, std::vector<MotionLeaf>& out);
/// Seconds one pass of the motion lasts with the current mix (0 for an empty motion).
float MotionLength(const std::vector<MotionLeaf>& leaves);
/// Whether the motion loops (the heaviest clip decides).
bool MotionLoops(const std::vector<MotionLeaf>& leaves);

/// Gradient-band weights of sample points for a point p (each >= 0, summing to 1).
void GradientBandWeights(const std::vector<Vector2>& points, Vector2 p, std::vector<float>& weights);

}  // namespace engine
