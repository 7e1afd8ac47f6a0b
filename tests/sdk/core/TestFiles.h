#pragma once
// Scratch files for tests: in memory-backed /dev/shm when there is one (the
// key-value store syncs to disk on every save), else the temp folder.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace sdkcore_test {

inline std::filesystem::path ScratchFile(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path dir = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    return dir / ("sdkcore-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace sdkcore_test
