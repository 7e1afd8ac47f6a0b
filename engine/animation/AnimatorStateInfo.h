#pragma once
// What an animator layer is playing: a copy handed out by the animator.
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;   // "Base Layer.MeleeCombatSM.ZuvelCombo1"
    int shortNameHash = 0;  // "ZuvelCombo1"
    int tagHash = 0;
    /// Passes through the state so far: 0..1 in the first pass, keeps growing after
    /// (also for clips that do not loop). The fraction is the position in the pass.
    float normalizedTime = 0;
    float length = 0;  // seconds of one pass at speed 1
    float speed = 1;   // the state's own speed
    float speedMultiplier = 1;  // value of its speed parameter, 1 without one
    bool loop = false;

    bool valid() const { return fullPathHash != 0 || shortNameHash != 0; }
    /// True for the state's short name or its full path.
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
    int nameHash() const { return fullPathHash; }
};

/// The running transition of a layer; empty outside transitions.
struct AnimatorTransitionInfo {
    int nameHash = 0;      // hash of "Source -> Destination" as named in messages
    float normalizedTime = 0;  // progress 0..1
    float duration = 0;        // seconds
    bool anyState = false;
    bool valid() const { return nameHash != 0; }
};

}  // namespace engine
