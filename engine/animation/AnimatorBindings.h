#pragma once
// The animated channels of a controller: every bone path any of its clips moves
// and every parameter a clip curve drives, with each clip's tracks mapped to
// those slots. Built once per controller; each animator binds the bone slots to
// its own transforms.
#include "engine/animation/AnimationClip.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AnimatorController;

enum BoneChannel : uint8_t { kChannelPosition = 1, kChannelRotation = 2, kChannelScale = 4 };

struct ClipBinding {
    std::vector<int> bones;       // per bone track: bone slot
    std::vector<int> parameters;  // per parameter track: parameter index, -1 when unknown
};

struct LayerBinding {
    std::vector<uint8_t> boneChannels;  // per bone slot: channels this layer animates
    std::vector<int> bones;             // slots with any channel
    std::vector<int> parameters;        // parameters driven by this layer's clips
};

struct AnimatorBindings {
    std::vector<std::string> bonePaths;
    std::vector<uint8_t> boneChannels;  // union over layers
    std::vector<int> parameters;        // union over layers
    std::unordered_map<const AnimationClip*, ClipBinding> clips;
    std::vector<LayerBinding> layers;

    const ClipBinding* Find(const AnimationClip* clip) const {
        auto it = clips.find(clip);
        return it == clips.end() ? nullptr : &it->second;
    }
    /// Builds the table; unknown or non-float parameters named by curves are warned about.
    static AnimatorBindings Build(const AnimatorController& controller, const std::string& source);
};

}  // namespace engine
