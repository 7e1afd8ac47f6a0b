#pragma once
// How render assets held by components are written to scene files, read back and
// copied by Instantiate. Copies share the asset (a copied prop keeps the shared
// material and mesh); files name it by asset path (or primitive name), and a
// material made in code is written inline as { "shader", "color" }.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/FieldCodec.h"

#include <memory>

namespace engine {

namespace detail {
nlohmann::json WriteMaterialRef(const std::shared_ptr<Material>& m);
bool ReadMaterialRef(const nlohmann::json& j, std::shared_ptr<Material>& out, std::string& error);
nlohmann::json WriteMeshRef(const std::shared_ptr<Mesh>& m);
bool ReadMeshRef(const nlohmann::json& j, std::shared_ptr<Mesh>& out, std::string& error);
nlohmann::json WriteTextureRef(const std::shared_ptr<Texture2D>& t);
bool ReadTextureRef(const nlohmann::json& j, std::shared_ptr<Texture2D>& out, std::string& error);
nlohmann::json WriteSpriteRef(const std::shared_ptr<Sprite>& s);
bool ReadSpriteRef(const nlohmann::json& j, std::shared_ptr<Sprite>& out, std::string& error);
nlohmann::json WriteRenderTextureRef(const std::shared_ptr<RenderTexture>& t);
bool ReadRenderTextureRef(const nlohmann::json& j, std::shared_ptr<RenderTexture>& out, std::string& error);
}  // namespace detail

#define ENGINE_SHARED_ASSET_CODEC(Type, WriteFn, ReadFn)                                                  \
    template <>                                                                                           \
    struct FieldCodec<std::shared_ptr<Type>> {                                                            \
        static nlohmann::json Write(const std::shared_ptr<Type>& v, const SerializeContext&) { return WriteFn(v); } \
        static bool Read(const nlohmann::json& j, std::shared_ptr<Type>& out, const SerializeContext&,     \
                         std::string& error) {                                                            \
            return ReadFn(j, out, error);                                                                 \
        }                                                                                                 \
        static void Copy(const std::shared_ptr<Type>& s, std::shared_ptr<Type>& d, const SerializeContext&) { d = s; } \
    };

ENGINE_SHARED_ASSET_CODEC(Material, detail::WriteMaterialRef, detail::ReadMaterialRef)
ENGINE_SHARED_ASSET_CODEC(Mesh, detail::WriteMeshRef, detail::ReadMeshRef)
ENGINE_SHARED_ASSET_CODEC(Texture2D, detail::WriteTextureRef, detail::ReadTextureRef)
ENGINE_SHARED_ASSET_CODEC(Sprite, detail::WriteSpriteRef, detail::ReadSpriteRef)
ENGINE_SHARED_ASSET_CODEC(RenderTexture, detail::WriteRenderTextureRef, detail::ReadRenderTextureRef)
#undef ENGINE_SHARED_ASSET_CODEC

}  // namespace engine
