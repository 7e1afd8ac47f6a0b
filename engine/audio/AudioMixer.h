#pragma once
// Mixer assets: a tree of groups whose volumes (in decibels) scale what is routed
// through them, and exposed float parameters that game code sets by name
// ("MasterVolume", "SFXVolume" ...). -80 dB or less is silence.
//
// File format (JSON):
//   { "name": "Main", "output": null,
//     "groups": [ { "name": "Master" }, { "name": "Music", "parent": "Master", "volume": -5 } ],
//     "exposedParameters": [ { "name": "MusicVolume", "group": "Music" } ] }
// A parameter drives its group's "volume" (dB) unless "property": "pitch" is given.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& name() const { return m_name; }
    AudioMixer* audioMixer() const { return m_mixer; }
    std::shared_ptr<AudioMixerGroup> parent() const { return m_parent; }
    float volumeDb() const { return m_volumeDb; }
    float pitch() const { return m_pitch; }
    /// Linear gain of this group and every group above it (0 when any is silent).
    float EffectiveGain() const;
    float EffectivePitch() const;

private:
    friend class AudioMixer;
    std::string m_name;
    AudioMixer* m_mixer = nullptr;
    std::shared_ptr<AudioMixerGroup> m_parent;
    float m_volumeDb = 0.0f;
    float m_pitch = 1.0f;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kSilenceDb = -80.0f;
    static float DbToLinear(float db);
    static float LinearToDb(float linear);

    /// A mixer with one "Master" group.
    static std::shared_ptr<AudioMixer> Create(const std::string& name);
    /// Null with `error` set on a malformed document.
    static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& doc, std::string* error);
    /// Missing or broken file: a warning and a plain mixer with a "Master" group.
    static std::shared_ptr<AudioMixer> Load(const std::string& filePath);
    ~AudioMixer();

    const std::string& name() const { return m_name; }
    std::string assetPath;  // set when loaded through the asset database
    std::shared_ptr<AudioMixerGroup> masterGroup() const { return m_groups.empty() ? nullptr : m_groups.front(); }
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return m_groups; }
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    /// Groups whose path ("Master/SFX/Guns") contains `subPath`.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& parentName = "Master");
    bool ExposeParameter(const std::string& parameter, const std::string& groupName, const std::string& property = "volume");

    /// Routes this mixer's master into another mixer's group (false on a cycle).
    bool SetOutput(std::shared_ptr<AudioMixerGroup> group);
    std::shared_ptr<AudioMixerGroup> output() const { return m_output; }

    /// False (nothing changed) when no parameter has that name or the value is not finite.
    bool SetFloat(const std::string& parameter, float value);
    bool GetFloat(const std::string& parameter, float& value) const;
    /// Back to the value the asset gave.
    bool ClearFloat(const std::string& parameter);
    std::vector<std::string> exposedParameters() const;

private:
    struct Exposed {
        std::shared_ptr<AudioMixerGroup> group;
        bool pitch = false;
        float initial = 0.0f;
    };
    friend class AudioMixerGroup;
    std::string m_name;
    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::map<std::string, Exposed> m_exposed;
    std::shared_ptr<AudioMixerGroup> m_output;
};

}  // namespace engine
