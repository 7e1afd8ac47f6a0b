#pragma once
// Registers the game's ad switches block and the banner components, and
// installs the ad triggers that gameplay reaches through its links.
namespace saltmarrow {

void RegisterAdTriggerTypes();

}  // namespace saltmarrow
