#include "player/RegisterPlayerTypes.h"

#include "player/CameraOffset.h"
#include "player/CameraPlane.h"
#include "player/CameraPlayerFollow.h"
#include "player/CameraRigTouchInputMapper.h"
#include "player/Checkpoint.h"
#include "player/IslandTerrain.h"
#include "player/JoyButton.h"
#include "player/MinimapCamera.h"
#include "player/MobileControlsSettings.h"
#include "player/MovePlane.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"
#include "player/SensitivitySlider.h"
#include "player/SheetSprite.h"
#include "player/TouchControlsVisibility.h"
#include "player/damage/Damageable.h"
#include "player/damage/HealthBar.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void RegisterPlayerTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<PlayerController>("PlayerController");
    r.RegisterComponent<PlayerInput>("PlayerInput");
    r.RegisterComponent<JoyButton>("JoyButton");
    r.RegisterComponent<MobileControlsSettings>("MobileControlsSettings");
    r.RegisterComponent<SensitivitySlider>("SensitivitySlider");
    r.RegisterComponent<CameraRigTouchInputMapper>("CameraRigTouchInputMapper");
    r.RegisterComponent<CameraPlayerFollow>("CameraPlayerFollow");
    r.RegisterComponent<CameraOffset>("CameraOffset");
    r.RegisterComponent<CameraPlane>("CameraPlane");
    r.RegisterComponent<MovePlane>("MovePlane");
    r.RegisterComponent<MinimapCamera>("MinimapCamera");
    r.RegisterComponent<Checkpoint>("Checkpoint");
    r.RegisterComponent<IslandTerrain>("IslandTerrain");
    r.RegisterComponent<TouchControlsVisibility>("TouchControlsVisibility");
    r.RegisterComponent<SheetSprite>("SheetSprite");
    r.RegisterRecord<DamageMessage>("DamageMessage");
    r.RegisterComponent<Damageable>("Damageable");
    r.RegisterComponent<HealthBar>("HealthBar");
}

}  // namespace saltmarrow
