#pragma once
// Registers the player, input and camera component types for scenes and automation.
namespace saltmarrow {
void RegisterPlayerTypes();
}
