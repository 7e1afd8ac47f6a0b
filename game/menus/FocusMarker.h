#pragma once
// The keyboard and gamepad focus made visible: `marker` (a frame round the
// widget) is shown while the widget on this object is selected.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class FocusMarker : public engine::Component, public engine::ui::ISelectHandler, public engine::ui::IDeselectHandler {
public:
    engine::Ref<engine::GameObject> marker;

    void OnSelect(engine::ui::BaseEventData& e) override;
    void OnDeselect(engine::ui::BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<FocusMarker>& t);

private:
    void Show(bool shown) const;
};

}  // namespace saltmarrow
