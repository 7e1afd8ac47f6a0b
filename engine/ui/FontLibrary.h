#pragma once
// Fonts by name, each loaded once. "Fonts/DejaVuSans.ttf" (or any path below the
// assets folder) loads that file; the built-in names "Arial.ttf" and
// "LegacyRuntime.ttf" that UI code asks for mean the shipped default font.
#include "engine/ui/Font.h"

#include <memory>
#include <string>

namespace engine::ui {

class FontLibrary {
public:
    static constexpr const char* kDefaultFontPath = "Fonts/DejaVuSans.ttf";

    /// Never null: a missing font logs a warning once and draws boxes.
    static std::shared_ptr<Font> Load(const std::string& name);
    static std::shared_ptr<Font> Default();
    /// The name a font was loaded by ("" for fonts made elsewhere).
    static std::string NameOf(const Font* font);
    static void Clear();
};

}  // namespace engine::ui
