/*
 * Keeps the camera above the player and turned with the camera holder, and shows or hides the
 * minimap object as it is enabled or disabled.
 */
#include "player/MinimapCamera.h"

#include "player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

// Placed after the frame's movement so the map never lags a frame behind the player.
void MinimapCamera::LateUpdate() {
    PlayerController* player = PlayerController::instance();
    // Without a player the camera stays where it was but still turns.
    if (player) transform()->SetPosition(player->transform()->position() + engine::Vector3(0, kHeight, 0));
    // Without a holder the yaw is 0 and the map stops turning.
    const float yaw = playerCameraHolder ? playerCameraHolder->transform()->eulerAngles().y : 0.0f;
    transform()->SetLocalEulerAngles({90, yaw, 0});
}

void MinimapCamera::OnEnable() {
    if (minimap) minimap->SetActive(true);
}

void MinimapCamera::OnDisable() {
    if (minimap) minimap->SetActive(false);
}

void MinimapCamera::Reflect(engine::TypeBuilder<MinimapCamera>& t) {
    t.Field("minimap", &MinimapCamera::minimap);
    t.Field("playerCameraHolder", &MinimapCamera::playerCameraHolder);
}

}  // namespace saltmarrow
