/*
 * Enabling the component at once passes sceneToLoad to SceneTransition, so its object should stay
 * switched off until the change is wanted.
 */
#include "game/scenes/ChangeScene.h"

#include "game/scenes/SceneTransition.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void ChangeScene::OnEnable() { SceneTransition::FadeAndLoad(this, sceneToLoad, kit::FadeType::Loading, true); }

void ChangeScene::Reflect(engine::TypeBuilder<ChangeScene>& t) { t.Field("sceneToLoad", &ChangeScene::sceneToLoad); }

}  // namespace saltmarrow
