#pragma once
// A picture plus a JSON list of named rectangles (format in docs/ui.md), turned
// into sprites that share the sheet's one texture.
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class SpriteSheet {
public:
    /// Builds the sprites described by `description` over `texture`. Bad entries are
    /// skipped or clipped, each with a line in `warnings`; the rest still load.
    static std::shared_ptr<SpriteSheet> Build(const std::string& name, std::shared_ptr<Texture2D> texture,
                                              const nlohmann::json& description,
                                              std::vector<std::string>* warnings = nullptr);
    /// One sprite covering the whole picture, named after the sheet (a PNG without JSON).
    static std::shared_ptr<SpriteSheet> WholePicture(const std::string& name, std::shared_ptr<Texture2D> texture);

    const std::string& name() const { return m_name; }
    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    /// In file order, duplicates included.
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return m_sprites; }
    /// First sprite with exactly this name (case-sensitive), or null.
    std::shared_ptr<Sprite> Find(const std::string& spriteName) const;

private:
    std::string m_name;
    std::shared_ptr<Texture2D> m_texture;
    std::vector<std::shared_ptr<Sprite>> m_sprites;
};

/// Sheets by resource path, each read from disk once and then shared.
///   "Sprites/<Sheet>"         -> the sheet (assets/Resources/Sprites/<Sheet>.png + .json)
///   "Sprites/<Sheet>/<name>"  -> one sprite of it
class SpriteLibrary {
public:
    /// The sheet at a resource path, or null (with a warning, once) when there is no picture.
    static std::shared_ptr<SpriteSheet> LoadSheet(const std::string& resourcePath);
    /// Every sprite of the sheet in file order; empty when the sheet is missing.
    static std::vector<std::shared_ptr<Sprite>> LoadAll(const std::string& resourcePath);
    /// "Sprites/<Sheet>/<name>" or "Sprites/<Sheet>"; null (with a warning) when missing.
    static std::shared_ptr<Sprite> Load(const std::string& resourcePath);
    /// A visible stand-in for sprites that could not be found (magenta checker).
    static std::shared_ptr<Sprite> Placeholder();
    /// How many times a sheet file was read (tests check sheets load once).
    static int sheetReads();
    /// Forgets the cache (tests, or after assets changed on disk).
    static void Clear();
};

}  // namespace engine::ui
