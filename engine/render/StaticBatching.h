#pragma once
// Scene component: batches the static meshes below its object when it starts and
// each time it is enabled again.
#include "engine/core/Component.h"

namespace engine {

template <typename T> class TypeBuilder;

class StaticBatching : public Component {
public:
    void Start() override;
    void OnEnable() override;
    /// Side of the squares batches are split into (0: one batch per material and layer).
    float cellSize = 0;
    static void Reflect(TypeBuilder<StaticBatching>& t);

private:
    bool m_started = false;
};

}  // namespace engine
