#pragma once
// The whole of a file, byte for byte, as a test compares it: a save the game wrote,
// a download, a shipped asset. Header-only, so engine and SDK tests can use it
// without linking the end-to-end support (which waits for the executable).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

/// Everything in `path`; "" when it is missing or cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
