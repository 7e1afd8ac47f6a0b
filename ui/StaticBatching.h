#pragma once
// Merges the static meshes below its object for cheaper drawing, when it starts
// and again each time it is enabled (objects may have been added meanwhile).
//
// The merging itself is the renderer's: it installs `combine` when it starts.
// Without a renderer (headless tools) there is nothing to merge and the call
// only counts.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace saltmarrow {

class StaticBatching : public engine::Component {
public:
    /// Combines every static mesh under `root`; returns how many meshes it merged.
    using Combiner = std::function<int(engine::GameObject* root)>;
    static Combiner combine;

    void Start() override { Batch(); }
    void OnEnable() override { Batch(); }

    /// Times this component asked for a merge, and meshes merged the last time.
    int batchRequests() const { return m_requests; }
    int lastMerged() const { return m_lastMerged; }

    static void Reflect(engine::TypeBuilder<StaticBatching>&) {}

private:
    void Batch();
    int m_requests = 0;
    int m_lastMerged = 0;
};

}  // namespace saltmarrow
