#pragma once
// The layers above the engine that this executable carries, and how they start.

namespace saltmarrow::app {

struct LayerOptions {
    bool headless = false;
    /// The mission to start the game scene in (-1: none chosen).
    int mission = -1;
};

/// Registers each layer's types and start-up work with the runtime; call before Runtime::Start.
void AddLayers(const LayerOptions& options);

}  // namespace saltmarrow::app
