#pragma once
// The process-wide list of enabled on-screen buttons, in the order they were enabled.
#include "engine/core/Ref.h"

#include <vector>

namespace saltmarrow {

class JoyButton;

class JoyButtonPool {
public:
    static std::vector<engine::Ref<JoyButton>> JoyButtons;

    static void Add(JoyButton* button);
    static void Remove(JoyButton* button);
};

}  // namespace saltmarrow
