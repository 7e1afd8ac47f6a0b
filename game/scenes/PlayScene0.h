#pragma once
// For a developer who starts a later scene straight away: when no splash object
// ("Scene 0 Object") has run, the first scene of the build loads instead, so the
// process-wide objects exist. Only while authoring (SALTMARROW_AUTHORING=1 in the
// environment); in the game as shipped it does nothing, so `--scene Game` works.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class PlayScene0 : public engine::Component {
public:
    static constexpr const char* kSplashObjectName = "Scene 0 Object";

    /// Whether this run is an authoring session.
    static bool Authoring();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<PlayScene0>&) {}
};

}  // namespace saltmarrow
