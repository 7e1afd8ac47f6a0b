#pragma once
// Registers the shop's and the rewards' components.
namespace saltmarrow {

void RegisterShopTypes();

}  // namespace saltmarrow
