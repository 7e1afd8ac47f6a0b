/*
 * Converts shared render assets to JSON values and back, one write and read pair per asset type.
 * An empty reference is written as null, and the readers take null as a successful reset of the
 * output. Other input either yields an asset or makes the reader return false with an error text.
 * Sprites build on the texture reader, and so do inline materials, so both inherit its placeholder
 * for images that cannot be loaded.
 */
#include "engine/render/AssetCodecs.h"

#include "engine/core/Debug.h"
#include "engine/render/Primitives.h"
#include "engine/serialize/AssetDatabase.h"

namespace engine::detail {

namespace {
bool ReadColor(const nlohmann::json& j, Color& c, std::string& error) {
    return FieldCodec<Color>::Read(j, c, SerializeContext::Plain(), error);
}
}  // namespace

// The asset path wins: a material that has one is stored as the path alone, and its current shader
// and colour are not written.
nlohmann::json WriteMaterialRef(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    if (!m->assetPath.empty()) return m->assetPath;
    nlohmann::json j;
    j["shader"] = Material::ShadingName(m->shading);
    j["color"] = FieldCodec<Color>::Write(m->color(), SerializeContext::Plain());
    // Only a Texture2D with an asset path can be named in a file. Any other main texture, or none,
    // leaves the key out.
    if (auto tex = std::dynamic_pointer_cast<Texture2D>(m->mainTexture()); tex && !tex->assetPath.empty())
        j["texture"] = tex->assetPath;
    return j;
}

bool ReadMaterialRef(const nlohmann::json& j, std::shared_ptr<Material>& out, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string()) {
        out = AssetDatabase::Load<Material>(j.get<std::string>());
        if (!out) {
            error = "material " + j.get<std::string>() + " cannot be loaded";
            return false;
        }
        return true;
    }
    if (!j.is_object()) {
        error = "expected a material path or { \"shader\", \"color\" }";
        return false;
    }
    // Built in a local and moved to `out` at the end, so a bad inline field leaves the caller's
    // material untouched. Keys that are absent keep the defaults of a new Material.
    auto m = std::make_shared<Material>();
    if (j.contains("shader")) {
        if (!j["shader"].is_string() || !Material::ShadingFromName(j["shader"].get<std::string>(), m->shading)) {
            error = "unknown shader " + j["shader"].dump();
            return false;
        }
    }
    if (j.contains("color")) {
        Color c;
        if (!ReadColor(j["color"], c, error)) return false;
        m->SetColorMain(c);
    }
    // A texture value that is not a string is skipped, not treated as an error.
    if (j.contains("texture") && j["texture"].is_string()) {
        std::shared_ptr<Texture2D> t;
        if (!ReadTextureRef(j["texture"], t, error)) return false;
        m->SetMainTexture(t);
    }
    out = std::move(m);
    return true;
}

nlohmann::json WriteMeshRef(const std::shared_ptr<Mesh>& m) {
    if (!m) return nullptr;
    PrimitiveType type;
    // Both tests are needed. A custom mesh may share a primitive's name, and writing that name
    // would bring back the primitive instead, so the pointer must also be the shared primitive.
    if (Primitives::FromName(m->name, type) && Primitives::Get(type) == m) return m->name;
    if (!m->assetPath.empty()) return m->assetPath;
    return nullptr;  // made in code: the code that made it makes it again
}

bool ReadMeshRef(const nlohmann::json& j, std::shared_ptr<Mesh>& out, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        error = "expected a primitive name or a mesh asset path";
        return false;
    }
    std::string s = j.get<std::string>();
    PrimitiveType type;
    // Primitive names are tried first, so an asset path equal to one would never reach the
    // database.
    if (Primitives::FromName(s, type)) {
        out = Primitives::Get(type);
        return true;
    }
    out = AssetDatabase::Load<Mesh>(s);
    if (!out) {
        error = "mesh " + s + " cannot be loaded";
        return false;
    }
    return true;
}

nlohmann::json WriteTextureRef(const std::shared_ptr<Texture2D>& t) {
    if (!t || t->assetPath.empty()) return nullptr;
    return t->assetPath;
}

// Unlike materials and meshes, an image that cannot be loaded is not a failure: the placeholder
// stands in and loading goes on. Only a value of the wrong type returns false.
bool ReadTextureRef(const nlohmann::json& j, std::shared_ptr<Texture2D>& out, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        error = "expected a texture asset path";
        return false;
    }
    out = AssetDatabase::Load<Texture2D>(j.get<std::string>());
    if (!out) out = Texture2D::Placeholder();
    return true;
}

// The sprite's own path comes before its texture's, because a sprite cut from a sheet would
// otherwise be stored as the whole picture.
nlohmann::json WriteSpriteRef(const std::shared_ptr<Sprite>& s) {
    if (!s) return nullptr;
    if (!s->assetPath.empty()) return s->assetPath;
    if (s->texture && !s->texture->assetPath.empty()) return s->texture->assetPath;
    return nullptr;
}

bool ReadSpriteRef(const nlohmann::json& j, std::shared_ptr<Sprite>& out, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    // A named sprite of a sheet ("Resources/Sprites/Sheet/Name") comes from the sprite
    // loader when one is registered; anything else is a whole picture.
    if (j.is_string() && AssetDatabase::HasLoader<Sprite>() && AssetDatabase::Resolve(j.get<std::string>()).empty()) {
        if (auto sprite = AssetDatabase::Load<Sprite>(j.get<std::string>())) {
            out = sprite;
            return true;
        }
    }
    std::shared_ptr<Texture2D> tex;
    // This also rejects values that are not strings, so the string conversions below cannot throw
    // on type. Null was handled above, so `tex` is a loaded texture or the placeholder.
    if (!ReadTextureRef(j, tex, error)) return false;
    out = Sprite::Create(tex, j.get<std::string>());
    // Keeping the path lets WriteSpriteRef store the same string again.
    out->assetPath = j.get<std::string>();
    return true;
}

// Only the size is stored; the pixels are not.
nlohmann::json WriteRenderTextureRef(const std::shared_ptr<RenderTexture>& t) {
    if (!t) return nullptr;
    return {{"width", t->width()}, {"height", t->height()}};
}

bool ReadRenderTextureRef(const nlohmann::json& j, std::shared_ptr<RenderTexture>& out, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    // A missing key, a value that is not an integer (512.0 included) or a `j` that is not an
    // object gives 0, which the range check below rejects.
    auto size = [&j](const char* key) {
        auto it = j.is_object() ? j.find(key) : j.end();
        return it != j.end() && it->is_number_integer() ? it->get<long long>() : 0LL;
    };
    // Kept as long long until the range is checked. Narrowed to int first, 4294967552 (2^32 + 256)
    // would typically become 256 and pass.
    const long long w = size("width"), h = size("height");
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        error = "a render texture needs a width and height of 1..8192";
        return false;
    }
    // A target that already has the right size is kept, so whoever shares it goes on using the
    // same object.
    if (!out || out->width() != w || out->height() != h)
        out = std::make_shared<RenderTexture>(static_cast<int>(w), static_cast<int>(h));
    return true;
}

}  // namespace engine::detail
