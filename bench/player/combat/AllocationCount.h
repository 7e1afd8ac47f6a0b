#pragma once
// Every heap allocation of the benchmark process, counted: those through the
// global operator new (all its forms) and those of the physics library, which has
// its own allocator (CountPhysicsAllocations installs the counting one).

namespace saltmarrow::bench {

/// Allocations so far through operator new and the physics library together.
long long AllAllocations();
/// Allocations so far of the physics library alone.
long long PhysicsAllocations();
/// Routes the physics library's allocations through the counter; call it before the first physics object.
void CountPhysicsAllocations();

}  // namespace saltmarrow::bench
