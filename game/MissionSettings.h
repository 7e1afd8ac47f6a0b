#pragma once
// The remote settings block for mission overrides: on each activation of fetched
// values it copies the texts under the keys Mission0 to Mission30 into the scene's
// RemoteMissionSettings and announces them.
//
// Until the remote-configuration layer provides the settings-block base, the
// block reads remote values through `remoteValues`, which that layer sets.
#include <functional>
#include <string>

namespace saltmarrow {

/// The remote value of a key as text; empty when the key has no remote value.
using RemoteStringReader = std::function<std::string(const std::string& key)>;

class MissionSettings {
public:
    static constexpr int kFirstRemoteMission = 0;
    static constexpr int kLastRemoteMission = 30;

    static MissionSettings* Instance;

    virtual ~MissionSettings();

    /// Called once when remote configuration starts.
    void Init();
    /// Called after each activation. Does not overwrite this block's own fields.
    void Setup();

    /// The settings-block read of a key as text.
    virtual std::string GetString(const std::string& name) const;

    RemoteStringReader remoteValues;
};

}  // namespace saltmarrow
