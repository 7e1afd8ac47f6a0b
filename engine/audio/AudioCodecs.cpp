/*
 * Turns clips, mixer groups and mixers into JSON references and back. What gets written is an
 * asset path, never samples or group settings, so an object without a path is saved as null.
 * Reading resolves the path through AssetDatabase; null clears the reference and succeeds, while
 * JSON of the wrong shape returns false with a message.
 */
#include "engine/audio/AudioCodecs.h"

#include "engine/serialize/AssetDatabase.h"

namespace engine {

// A clip made in code with Create has an empty assetPath unless someone sets it, so it is written
// as null and reads back as no clip.
nlohmann::json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& c, const SerializeContext&) {
    if (!c || c->assetPath.empty()) return nullptr;
    return c->assetPath;
}

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out,
                                                  const SerializeContext&, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    // A wrong type leaves out as it was.
    if (!j.is_string()) {
        error = "expected a sound asset path";
        return false;
    }
    out = AssetDatabase::Load<AudioClip>(j.get<std::string>());  // missing: a silent clip and a warning
    return true;
}

nlohmann::json FieldCodec<std::shared_ptr<AudioMixerGroup>>::Write(const std::shared_ptr<AudioMixerGroup>& g,
                                                                   const SerializeContext&) {
    // A group can outlive its mixer, whose destructor clears the back pointer, so audioMixer() may
    // be null here.
    if (!g || !g->audioMixer() || g->audioMixer()->assetPath.empty()) return nullptr;
    return {{"mixer", g->audioMixer()->assetPath}, {"group", g->name()}};
}

bool FieldCodec<std::shared_ptr<AudioMixerGroup>>::Read(const nlohmann::json& j, std::shared_ptr<AudioMixerGroup>& out,
                                                        const SerializeContext&, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    // group stays empty for a bare path, and for an object whose group is absent or not a string;
    // both then mean Master.
    std::string mixerPath, group;
    if (j.is_string()) {
        mixerPath = j.get<std::string>();
    } else if (j.is_object() && j.contains("mixer") && j["mixer"].is_string()) {
        mixerPath = j["mixer"].get<std::string>();
        if (auto g = j.find("group"); g != j.end() && g->is_string()) group = g->get<std::string>();
    } else {
        error = "expected { \"mixer\": path, \"group\": name }";
        return false;
    }
    auto mixer = AssetDatabase::Load<AudioMixer>(mixerPath);
    if (!mixer) {
        error = "mixer " + mixerPath + " cannot be loaded";
        return false;
    }
    // This assigns before the check, so an unknown group name leaves out null as well as returning
    // false.
    out = group.empty() ? mixer->masterGroup() : mixer->FindGroup(group);
    if (!out) {
        error = "mixer " + mixerPath + " has no group \"" + group + "\"";
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<std::shared_ptr<AudioMixer>>::Write(const std::shared_ptr<AudioMixer>& m, const SerializeContext&) {
    if (!m || m->assetPath.empty()) return nullptr;
    return m->assetPath;
}

bool FieldCodec<std::shared_ptr<AudioMixer>>::Read(const nlohmann::json& j, std::shared_ptr<AudioMixer>& out,
                                                   const SerializeContext&, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        error = "expected a mixer asset path";
        return false;
    }
    out = AssetDatabase::Load<AudioMixer>(j.get<std::string>());  // missing or broken: a plain mixer and a warning
    return true;
}

}  // namespace engine
