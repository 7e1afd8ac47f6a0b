#pragma once
// The menus' click: while enabled, every button pressed anywhere plays a short
// tap through this object's audio source (a lower one for buttons named "Back").
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Button;
}

namespace saltmarrow {

class UiClickSound : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> clickClip;
    std::shared_ptr<engine::AudioClip> backClip;

    /// How many presses it played a sound for (automation and tests listen with it).
    int played() const { return m_played; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UiClickSound>& t);

private:
    void OnPress(engine::ui::Button* button);
    int m_played = 0;
};

}  // namespace saltmarrow
