/*
 * Builds the tree of mixer groups and works out the gain and pitch that a group passes on.
 * Settings live in the groups; exposed parameters are named handles that write straight into them,
 * so a change shows in the next EffectiveGain or EffectivePitch call. Children hold their parents
 * by shared pointer, while the link from a group to its mixer is a raw pointer that the mixer's
 * destructor clears. AddGroup and SetOutput refuse whatever would make a loop, which the upward
 * walks rely on.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace engine {

// Amplitude scale, 20 dB per factor of ten: -20 dB gives 0.1 and 0 dB gives 1. Input above 20 dB
// is capped, so the gain never passes 10.
float AudioMixer::DbToLinear(float db) {
    if (!(db > kSilenceDb)) return 0.0f;  // also NaN
    return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

float AudioMixer::LinearToDb(float linear) {
    // 0.0001 is exactly -80 dB, so the floor meets the formula here, and log10 never sees zero or
    // a negative number.
    if (linear <= 0.0001f) return kSilenceDb;
    return std::max(kSilenceDb, 20.0f * std::log10(linear));
}

float AudioMixerGroup::EffectiveGain() const {
    float g = AudioMixer::DbToLinear(m_volumeDb);
    int guard = 0;
    for (auto p = m_parent; p && guard < 64; p = p->m_parent, ++guard) g *= AudioMixer::DbToLinear(p->m_volumeDb);
    // The mixer's master may feed another mixer's group.
    const AudioMixerGroup* top = this;
    for (guard = 0; top->m_parent && guard < 64; ++guard) top = top->m_parent.get();
    if (top->m_mixer && top->m_mixer->m_output) g *= top->m_mixer->m_output->EffectiveGain();
    return g;
}

// Pitch multiplies up the parents only; unlike gain, it does not follow the mixer's output.
float AudioMixerGroup::EffectivePitch() const {
    float p = m_pitch;
    int guard = 0;
    for (auto q = m_parent; q && guard < 64; q = q->m_parent, ++guard) p *= q->m_pitch;
    return p;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(const std::string& name) {
    auto m = std::shared_ptr<AudioMixer>(new AudioMixer());
    m->m_name = name;
    auto master = std::make_shared<AudioMixerGroup>();
    master->m_name = "Master";
    master->m_mixer = m.get();
    // Master must go in first, because masterGroup() returns the front of the list.
    m->m_groups.push_back(master);
    return m;
}

AudioMixer::~AudioMixer() {
    // Sources may keep a group alive after its mixer is gone.
    for (auto& g : m_groups) g->m_mixer = nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (auto& g : m_groups)
        if (g->m_name == name) return g;
    return nullptr;
}

// The path is built from the leaf upwards: "Guns", "SFX/Guns", "Master/SFX/Guns". Since this is a
// plain substring test, "SFX" finds that group and everything below it.
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : m_groups) {
        std::string path = g->m_name;
        for (auto p = g->m_parent; p; p = p->m_parent) path = p->m_name + "/" + path;
        if (path.find(subPath) != std::string::npos) out.push_back(g);
    }
    return out;
}

// Names are unique within a mixer, so FindGroup is unambiguous. The parent must already exist, and
// it is set only here, so the tree cannot contain a loop.
std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& parentName) {
    if (name.empty() || FindGroup(name)) return nullptr;
    auto parent = FindGroup(parentName);
    if (!parent) return nullptr;
    auto g = std::make_shared<AudioMixerGroup>();
    g->m_name = name;
    g->m_mixer = this;
    g->m_parent = parent;
    m_groups.push_back(g);
    return g;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, const std::string& groupName,
                                 const std::string& property) {
    auto g = FindGroup(groupName);
    if (!g || parameter.empty() || (property != "volume" && property != "pitch")) return false;
    Exposed e;
    e.group = g;
    e.pitch = property == "pitch";
    // The value at the time of exposing is what ClearFloat restores. Exposing the same name again
    // replaces the entry and takes the current value as the new initial one.
    e.initial = e.pitch ? g->m_pitch : g->m_volumeDb;
    m_exposed[parameter] = e;
    return true;
}

// Follows the route sound would take from the target: up its parents, then through that mixer's
// output, and so on. Meeting this mixer means a cycle: if A already feeds B, giving B an output in
// A walks from A's group to A's Master, then into B, and is refused. A null group skips the walk
// and clears the output.
bool AudioMixer::SetOutput(std::shared_ptr<AudioMixerGroup> group) {
    for (AudioMixerGroup* g = group.get(); g;) {
        if (g->m_mixer == this) return false;
        if (g->m_parent) {
            g = g->m_parent.get();
        } else {
            g = g->m_mixer && g->m_mixer->m_output ? g->m_mixer->m_output.get() : nullptr;
        }
    }
    m_output = std::move(group);
    return true;
}

// Out-of-range values are clamped, not refused: 30 dB is stored as 20 and still returns true.
bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end() || !std::isfinite(value)) return false;
    if (it->second.pitch)
        it->second.group->m_pitch = std::clamp(value, 0.01f, 10.0f);
    else
        it->second.group->m_volumeDb = std::clamp(value, kSilenceDb, 20.0f);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) return false;
    value = it->second.pitch ? it->second.group->m_pitch : it->second.group->m_volumeDb;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) return false;
    (it->second.pitch ? it->second.group->m_pitch : it->second.group->m_volumeDb) = it->second.initial;
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> names;
    for (auto& [n, e] : m_exposed) names.push_back(n);
    return names;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& doc, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioMixer> {
        if (error) *error = why;
        return nullptr;
    };
    if (!doc.is_object()) return fail("a mixer file must hold a JSON object");
    auto mixer = Create(doc.value("name", std::string("Mixer")));
    if (doc.contains("groups")) {
        if (!doc["groups"].is_array()) return fail("'groups' must be a list");
        for (auto& g : doc["groups"]) {
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) return fail("every group needs a name");
            std::string name = g["name"].get<std::string>();
            std::shared_ptr<AudioMixerGroup> group;
            // Master exists since Create, so its entry only adjusts it; any "parent" given there
            // is ignored.
            if (name == "Master") {
                group = mixer->masterGroup();
            } else {
                std::string parent = g.contains("parent") && g["parent"].is_string() ? g["parent"].get<std::string>()
                                                                                     : std::string("Master");
                // Groups are added in file order, so a parent has to be listed before its
                // children.
                group = mixer->AddGroup(name, parent);
                if (!group) return fail("group \"" + name + "\" is a duplicate or its parent \"" + parent + "\" comes later or is missing");
            }
            if (g.contains("volume")) {
                if (!g["volume"].is_number()) return fail("volume of \"" + name + "\" must be a number (dB)");
                group->m_volumeDb = std::clamp(g["volume"].get<float>(), kSilenceDb, 20.0f);
            }
            if (g.contains("pitch") && g["pitch"].is_number()) group->m_pitch = std::clamp(g["pitch"].get<float>(), 0.01f, 10.0f);
        }
    }
    // Read after the groups, so that each initial value is the one from the file.
    if (doc.contains("exposedParameters")) {
        if (!doc["exposedParameters"].is_array()) return fail("'exposedParameters' must be a list");
        for (auto& p : doc["exposedParameters"]) {
            // An entry that is not an object yields an empty name, which ExposeParameter rejects,
            // so it ends in the error below.
            std::string name = p.is_object() ? p.value("name", std::string()) : std::string();
            std::string group = p.is_object() ? p.value("group", std::string()) : std::string();
            std::string property = p.is_object() ? p.value("property", std::string("volume")) : std::string();
            if (!mixer->ExposeParameter(name, group, property))
                return fail("exposed parameter \"" + name + "\" names an unknown group or property");
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& filePath) {
    std::string error;
    if (auto doc = ParseJsonFile(filePath, &error))
        if (auto m = FromJson(*doc, &error)) return m;
    // Reached both for a file that does not parse and for one FromJson rejects; error holds
    // whichever reason came last. The substitute exposes no parameters, so SetFloat on it returns
    // false.
    Debug::LogWarning("Audio mixer ", filePath, ": ", error, "; using a plain mixer");
    return Create(filePath);
}

}  // namespace engine
