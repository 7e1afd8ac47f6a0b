#pragma once
// Effects shown for a while and gone again (impact puffs, explosions, blood,
// sounds that outlive their source): one pool per template, growing to what is
// on screen at once, so showing one allocates nothing once the pool is warm. A
// shown effect goes back to its pool when its time is up; each copy is set back to
// its template when handed out again.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace kit {

class EffectPool {
public:
    /// A copy of `effect` at `position` / `rotation`, switched on, for `lifetime`
    /// seconds of game time; nullptr without a template.
    static engine::GameObject* Show(const engine::GameObject* effect, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, float lifetime);
    /// Copies made for `effect` so far (in use or waiting).
    static int CopiesOf(const engine::GameObject* effect);
    /// Copies made for every template so far.
    static int copies();
    /// Effects shown and not yet back.
    static int showing();
};

}  // namespace kit
