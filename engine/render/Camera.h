#pragma once
// A view of the scene: perspective (or orthographic) projection, clearing, a
// viewport, layer culling with optional per-layer cull distances, and an optional
// render texture as its target. Cameras draw in ascending depth; those with a
// target texture before those that draw to the screen.
#include "engine/core/Component.h"
#include "engine/render/Projection.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"
#include "engine/serialize/EnumNames.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

template <typename T> class TypeBuilder;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, {engine::CameraClearFlags::Skybox, "Skybox"},
                  {engine::CameraClearFlags::SolidColor, "SolidColor"}, {engine::CameraClearFlags::Depth, "Depth"},
                  {engine::CameraClearFlags::Nothing, "Nothing"})

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    Rect rect{0, 0, 1, 1};  // normalised viewport
    int cullingMask = -1;
    /// Per-layer cull distances (index = layer, 0 = use the far plane).
    std::array<float, 32> layerCullDistances{};
    bool layerCullSpherical = false;
    std::shared_ptr<RenderTexture> targetTexture;

    /// The enabled camera tagged "MainCamera" (first found), else null.
    static Camera* main();
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    float aspect() const;
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    /// The whole 32-entry table at once (what the follow camera applies).
    void SetLayerCullDistances(const std::array<float, 32>& distances) { layerCullDistances = distances; }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    ViewSetup viewSetup() const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace engine
