#pragma once
// Scene-file form of the audio assets a source holds. Copies (Instantiate) share
// them. A clip and a mixer are their asset paths; a mixer group is
// { "mixer": path, "group": name } (a bare path means the mixer's Master group).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/serialize/FieldCodec.h"

#include <memory>

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static nlohmann::json Write(const std::shared_ptr<AudioClip>& c, const SerializeContext&);
    static bool Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, const SerializeContext&, std::string& error);
    static void Copy(const std::shared_ptr<AudioClip>& s, std::shared_ptr<AudioClip>& d, const SerializeContext&) { d = s; }
};

template <>
struct FieldCodec<std::shared_ptr<AudioMixerGroup>> {
    static nlohmann::json Write(const std::shared_ptr<AudioMixerGroup>& g, const SerializeContext&);
    static bool Read(const nlohmann::json& j, std::shared_ptr<AudioMixerGroup>& out, const SerializeContext&,
                     std::string& error);
    static void Copy(const std::shared_ptr<AudioMixerGroup>& s, std::shared_ptr<AudioMixerGroup>& d,
                     const SerializeContext&) { d = s; }
};

template <>
struct FieldCodec<std::shared_ptr<AudioMixer>> {
    static nlohmann::json Write(const std::shared_ptr<AudioMixer>& m, const SerializeContext&);
    static bool Read(const nlohmann::json& j, std::shared_ptr<AudioMixer>& out, const SerializeContext&, std::string& error);
    static void Copy(const std::shared_ptr<AudioMixer>& s, std::shared_ptr<AudioMixer>& d, const SerializeContext&) { d = s; }
};

}  // namespace engine
