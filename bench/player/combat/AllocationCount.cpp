#include "bench/player/combat/AllocationCount.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operator new and delete live in a file of their own: compiled
// beside the code that allocates, their bodies were inlined into its new and delete
// expressions, and gcc then saw memory from operator new handed to free().
// Every form is replaced, so each allocation and its release go through one pair.
namespace {
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_physicsAllocations{0};

void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (n ? (n + a - 1) / a : 1) * a;  // aligned_alloc takes whole multiples of the alignment
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

void* CountedPhysicsAlloc(std::size_t n) {
    g_physicsAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void CountedPhysicsFree(void* p) { std::free(p); }
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace saltmarrow::bench {

long long AllAllocations() { return g_allocations.load() + g_physicsAllocations.load(); }
long long PhysicsAllocations() { return g_physicsAllocations.load(); }
void CountPhysicsAllocations() { btAlignedAllocSetCustom(CountedPhysicsAlloc, CountedPhysicsFree); }

}  // namespace saltmarrow::bench
