/*
 * Turns encoded image bytes into RGBA pixels, and pixels back into JPEG or PNG. Decoding reads the
 * header first and unpacks the pixels only once the size is accepted; loading a file feeds the
 * same path. A failed decode gives an empty optional plus a text in the caller's error string, if
 * one was passed.
 */
#include "engine/net/Picture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Write callback for stb: context is the std::string being filled, and each call appends one more
// chunk of the encoded output.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Pictures beyond this are refused before decoding: a hostile header could
// otherwise ask for gigabytes.
constexpr long long kMaxPixels = 16384LL * 16384LL;

}  // namespace

std::optional<Picture> Picture::Decode(std::string_view bytes, std::string* error) {
    // stb takes the length as an int, so anything above INT32_MAX must be turned away before the
    // cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        SetError(error, bytes.empty() ? "no picture data" : "picture data too large");
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        SetError(error, std::string("cannot decode picture: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format"));
        return std::nullopt;
    }
    // Widened to long long before multiplying, since two large ints could overflow. 16384x16384 is
    // the largest square that passes, 1 GiB once unpacked to 4 bytes a pixel.
    if (static_cast<long long>(w) * h > kMaxPixels) {
        SetError(error, "picture too large: " + std::to_string(w) + "x" + std::to_string(h));
        return std::nullopt;
    }
    // The final 4 makes stb deliver RGBA whatever the source holds; channels still reports the
    // source's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!decoded) {
        SetError(error, std::string("cannot decode picture: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return std::nullopt;
    }
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
    // The pixels were copied into the vector above, so stb's buffer is released here.
    stbi_image_free(decoded);
    return picture;
}

std::optional<Picture> Picture::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path.string());
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = Decode(bytes, error);
    // Puts the path in front of Decode's text, so an empty file reads as "<path>: no picture
    // data".
    if (!picture && error) *error = path.string() + ": " + *error;
    return picture;
}

std::string Picture::EncodeJpeg(int quality) const {
    std::string out;
    // The fields are public and may disagree, so the buffer size is checked too. empty() comes
    // first: a negative width cast to size_t would become huge.
    if (empty() || pixels.size() < static_cast<size_t>(width) * height * 4) return out;
    // JPEG has no alpha: drop it rather than let the encoder guess.
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        std::memcpy(&rgb[i * 3], &pixels[i * 4], 3);
    stbi_write_jpg_to_func(AppendBytes, &out, width, height, 3, rgb.data(), std::clamp(quality, 1, 100));
    return out;
}

std::string Picture::EncodePng() const {
    std::string out;
    if (empty() || pixels.size() < static_cast<size_t>(width) * height * 4) return out;
    // The last argument is the row stride in bytes: 400 for a picture 100 pixels wide.
    stbi_write_png_to_func(AppendBytes, &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

}  // namespace engine
