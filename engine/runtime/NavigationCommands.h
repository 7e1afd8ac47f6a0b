#pragma once
// Automation requests about the loaded navigation mesh.

namespace engine {

/// Adds "navpath" (the corners of a path between two points) to the automation interface.
void AddNavigationCommands();

}  // namespace engine
