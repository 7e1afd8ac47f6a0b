/*
 * Four colour constants usable at compile time, with components between 0 and 1 and a last
 * component of 1.
 */
#pragma once
// Colours of development log text.
#include "engine/core/Math.h"

namespace Ostrel::Core {

struct CustomColor {
    static constexpr engine::Color error{1.0f, 0.23f, 0.18f, 1.0f};
    static constexpr engine::Color warning{1.0f, 0.42f, 0.07f, 1.0f};
    static constexpr engine::Color info{0.32f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color good{0.0f, 1.0f, 0.0f, 1.0f};
};

}  // namespace Ostrel::Core
