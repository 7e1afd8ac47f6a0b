#pragma once
// Tags, the 32 named layers, their collision matrix and the other project-wide
// settings, read from assets/ProjectSettings.json.
#include "engine/core/Math.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}  // NOLINT: masks read like ints
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

    static int NameToLayer(std::string_view name);     // -1 when unknown
    static std::string LayerToName(int layer);         // "" when unnamed
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr int Everything = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
};

class ProjectSettings {
public:
    /// Loads the settings file; on a missing or bad file logs why and keeps defaults.
    static bool Load(const std::string& path);
    static bool LoadFromText(const std::string& text, const std::string& sourceName);
    static void ResetToDefaults();

    static const std::vector<std::string>& tags();
    static bool IsKnownTag(std::string_view tag);
    static const std::string& layerName(int layer);
    static void SetLayerName(int layer, std::string name);
    /// Whether colliders on these two layers touch.
    static bool LayersCollide(int a, int b);
    static void SetLayersCollide(int a, int b, bool collide);
    static Vector3 gravity();
    static float fixedTimestep();
    /// How many sounds the audio mixer mixes at once (the rest keep time silently).
    static int maxRealVoices();
    static const std::vector<std::string>& buildScenes();
};

}  // namespace engine
