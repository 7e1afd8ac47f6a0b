#pragma once
// UTF-8 <-> code points. Malformed bytes decode to U+FFFD one byte at a time, so
// text from anywhere (save files, downloads, typing) can always be shown and edited.
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view codepoints);
void AppendUtf8(std::string& out, char32_t codepoint);
/// Number of code points (malformed bytes count one each, as DecodeUtf8 makes them).
size_t Utf8Length(std::string_view text);

}  // namespace engine::ui
