/*
 * Binds the component classes of the menus and scenes to text names in the engine's shared type
 * registry; it registers types only and makes no component.
 */
#include "game/menus/RegisterMenuTypes.h"

#include "game/menus/FinishGamePanel.h"
#include "game/menus/FocusMarker.h"
#include "game/menus/Menu.h"
#include "game/menus/MissionSelectPanel.h"
#include "game/menus/PanelSwitch.h"
#include "game/menus/StartUI.h"
#include "game/menus/UiClickSound.h"
#include "game/menus/VolumeSlider.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/DisableAfterTime.h"
#include "game/scenes/DontDestroy.h"
#include "game/scenes/HideLoading.h"
#include "game/scenes/LoadingCircle.h"
#include "game/scenes/PlayScene0.h"
#include "game/scenes/RandomLoadingScreenImage.h"
#include "game/scenes/Scene0.h"
#include "game/scenes/TitleChanger.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

// Must run before anything asks the registry for one of these names. A new menu component needs
// its include above and a line here. Each string is written by hand, so renaming a class leaves
// its registered name as it was until the string is edited too.
void RegisterMenuTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Scene0>("Scene0");
    r.RegisterComponent<ChangeScene>("ChangeScene");
    r.RegisterComponent<HideLoading>("HideLoading");
    r.RegisterComponent<RandomLoadingScreenImage>("RandomLoadingScreenImage");
    r.RegisterComponent<LoadingCircle>("LoadingCircle");
    r.RegisterComponent<DisableAfterTime>("DisableAfterTime");
    r.RegisterComponent<DontDestroy>("DontDestroy");
    r.RegisterComponent<TitleChanger>("TitleChanger");
    r.RegisterComponent<PlayScene0>("PlayScene0");
    r.RegisterComponent<Menu>("Menu");
    r.RegisterComponent<MissionSelectPanel>("MissionSelectPanel");
    r.RegisterComponent<StartUI>("StartUI");
    r.RegisterComponent<FinishGamePanel>("FinishGamePanel");
    r.RegisterComponent<VolumeSlider>("VolumeSlider");
    r.RegisterComponent<PanelSwitch>("PanelSwitch");
    r.RegisterComponent<UiClickSound>("UiClickSound");
    r.RegisterComponent<FocusMarker>("FocusMarker");
}

}  // namespace saltmarrow
