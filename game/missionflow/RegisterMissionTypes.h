#pragma once

namespace saltmarrow {

/// Registers the mission flow, the objectives and the HUD controller.
void RegisterMissionTypes();

}  // namespace saltmarrow
