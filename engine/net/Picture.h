#pragma once
// A decoded picture in memory: 8-bit RGBA rows, top row first. Decoding and
// encoding go through stb_image / stb_image_write; renderers upload it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }

    /// Any format stb_image reads (PNG, JPEG, BMP, GIF first frame, TGA, ...).
    static std::optional<Picture> Decode(std::string_view bytes, std::string* error = nullptr);
    static std::optional<Picture> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);

    /// Encoded bytes; empty when the picture is empty. Quality 1..100.
    std::string EncodeJpeg(int quality = 90) const;
    std::string EncodePng() const;
};

}  // namespace engine
