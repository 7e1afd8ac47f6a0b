#pragma once
// Registers the data store's components and records with the type registry.
namespace saltmarrow {

void RegisterGameDataTypes();

}  // namespace saltmarrow
