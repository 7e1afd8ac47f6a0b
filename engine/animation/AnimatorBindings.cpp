/*
 * Builds the table that maps the tracks of a controller's clips to shared bone slots and parameter
 * indices. A first pass over the clips hands out the slots, and a second pass over the layers
 * marks which channels each layer animates under its mask. The second pass sizes its arrays by the
 * slot count, so the slots must be complete before it starts. The controller's parameters, clips
 * and layers must be filled in before the call.
 */
#include "engine/animation/AnimatorBindings.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/Debug.h"

#include <algorithm>
#include <set>

namespace engine {

AnimatorBindings AnimatorBindings::Build(const AnimatorController& controller, const std::string& source) {
    AnimatorBindings b;
    std::unordered_map<std::string, int> slotOf;
    std::set<std::pair<std::string, std::string>> warned;
    for (const AnimationClipPtr& clip : controller.clips()) {
        ClipBinding cb;
        for (const BoneTrack& track : clip->bones) {
            // The slot number is the list size before the push, so a new path gets the next free
            // slot and a path seen before keeps its old one.
            auto [it, added] = slotOf.emplace(track.path, static_cast<int>(b.bonePaths.size()));
            if (added) {
                b.bonePaths.push_back(track.path);
                b.boneChannels.push_back(0);
            }
            cb.bones.push_back(it->second);
        }
        for (const ParameterTrack& track : clip->parameters) {
            const int p = controller.FindParameter(track.parameter);
            int index = -1;
            if (p < 0) {
                if (warned.insert({clip->name, track.parameter}).second)
                    Debug::LogWarning("Animator controller '", source, "': clip '", clip->name,
                                      "' drives unknown parameter '", track.parameter, "'; curve ignored");
            } else if (controller.parameters()[p].type != AnimatorControllerParameterType::Float) {
                if (warned.insert({clip->name, track.parameter}).second)
                    Debug::LogWarning("Animator controller '", source, "': clip '", clip->name, "' drives parameter '",
                                      track.parameter, "', which is not a float; curve ignored");
            } else {
                index = p;
            }
            // Pushed even when -1, so that entry i still belongs to the clip's parameter track i.
            cb.parameters.push_back(index);
        }
        b.clips.emplace(clip.get(), std::move(cb));
    }
    for (const AnimatorControllerLayer& layer : controller.layers()) {
        LayerBinding lb;
        lb.boneChannels.assign(b.bonePaths.size(), 0);
        for (const AnimationClip* clip : layer.clips) {
            const ClipBinding* cb = b.Find(clip);
            if (!cb) continue;
            for (size_t i = 0; i < clip->bones.size(); ++i) {
                const BoneTrack& track = clip->bones[i];
                if (!layer.MaskAllows(track.path)) continue;
                uint8_t ch = 0;
                if (track.hasPosition) ch |= kChannelPosition;
                if (track.hasRotation) ch |= kChannelRotation;
                if (track.hasScale) ch |= kChannelScale;
                // Channels are or-ed over the layer's clips: position in one and scale in another
                // give 1 | 4 = 5.
                lb.boneChannels[cb->bones[i]] |= ch;
            }
            for (int p : cb->parameters)
                if (p >= 0 && std::find(lb.parameters.begin(), lb.parameters.end(), p) == lb.parameters.end())
                    lb.parameters.push_back(p);
        }
        for (size_t s = 0; s < lb.boneChannels.size(); ++s)
            if (lb.boneChannels[s]) {
                lb.bones.push_back(static_cast<int>(s));
                // A bone that is masked out in every layer keeps its slot but stays at 0 here.
                b.boneChannels[s] |= lb.boneChannels[s];
            }
        for (int p : lb.parameters)
            if (std::find(b.parameters.begin(), b.parameters.end(), p) == b.parameters.end()) b.parameters.push_back(p);
        b.layers.push_back(std::move(lb));
    }
    return b;
}

}  // namespace engine
