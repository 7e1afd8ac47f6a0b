#include "player/JoyButtonPool.h"

#include "player/JoyButton.h"

#include <algorithm>

namespace saltmarrow {

std::vector<engine::Ref<JoyButton>> JoyButtonPool::JoyButtons;

void JoyButtonPool::Add(JoyButton* button) {
    // Buttons of an unloaded scene vanish without a disable: drop their handles too.
    std::erase_if(JoyButtons, [](const engine::Ref<JoyButton>& b) { return !b; });
    if (std::find(JoyButtons.begin(), JoyButtons.end(), engine::Ref<JoyButton>(button)) == JoyButtons.end())
        JoyButtons.emplace_back(button);
}

void JoyButtonPool::Remove(JoyButton* button) {
    std::erase_if(JoyButtons, [button](const engine::Ref<JoyButton>& b) { return !b || b.get() == button; });
}

}  // namespace saltmarrow
