/*
 * Keeps its root object across loads, fills the bar from accumulated frame time, then asks
 * SceneTransition for the menu.
 */
#include "game/scenes/Scene0.h"

#include "game/scenes/SceneTransition.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace saltmarrow {

void Scene0::Start() {
    engine::DontDestroyOnLoad(transform()->root()->gameObject());
    StartCoroutine(Fill());
}

engine::Routine Scene0::Fill() {
    float t = 0;
    while (true) {
        t += engine::Time::deltaTime();
        // The reference is looked up on each pass, so without an image the count still runs and
        // the menu still loads.
        if (engine::ui::Image* image = fillImage.get()) image->SetFillAmount(t);
        co_await engine::WaitForSeconds{0.01f};
        if (t > 1) break;
    }
    SceneTransition::LoadNow(kMenuScene);
}

void Scene0::Reflect(engine::TypeBuilder<Scene0>& t) { t.Field("fillImage", &Scene0::fillImage); }

}  // namespace saltmarrow
