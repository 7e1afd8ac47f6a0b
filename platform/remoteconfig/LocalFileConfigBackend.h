#pragma once
// Remote values from a JSON file on this machine (by default
// "remote_config.json" in the data folder): edit it, trigger a fetch, and the
// game picks the new values up. A missing file is a failed fetch, like a
// server that cannot be reached.
#include "platform/remoteconfig/RemoteConfigBackend.h"

#include <filesystem>

namespace platform {

class LocalFileConfigBackend : public RemoteConfigBackend {
public:
    explicit LocalFileConfigBackend(std::filesystem::path file);

    BackendFetch Fetch(const std::string& knownVersion) override;
    bool CheckAvailable(std::string* why) const override;
    std::string describe() const override { return "file " + m_file.string(); }
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

}  // namespace platform
