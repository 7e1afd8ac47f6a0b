#include "game/scenes/LoadingCircle.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace saltmarrow {

void LoadingCircle::Update() {
    // Scaled time, as the spinner always turned: a loading screen runs at time scale 1.
    if (engine::ui::RectTransform* rect = rectComponent.get())
        rect->transform()->Rotate(engine::Vector3(0, 0, rotateSpeed * engine::Time::deltaTime()));
}

void LoadingCircle::Reflect(engine::TypeBuilder<LoadingCircle>& t) {
    t.Field("rectComponent", &LoadingCircle::rectComponent);
    t.Field("rotateSpeed", &LoadingCircle::rotateSpeed);
}

}  // namespace saltmarrow
