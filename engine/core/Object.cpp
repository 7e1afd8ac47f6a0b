/*
 * Gives every object a slot in a process-wide table from construction to destruction, and stores
 * the slot's index and generation in the object. The constructor registers and the destructor
 * unregisters, so a handle that copied the pair can later be checked against the slot. Freed
 * indices are reused last in, first out, before the table grows.
 */
#include "engine/core/Object.h"

namespace engine {

namespace detail {
// Never freed: objects still alive when the process exits unregister during
// static destruction, in whatever order that runs.
std::vector<ObjectSlot>& ObjectTable::Slots() {
    static auto* slots = new std::vector<ObjectSlot>(1);  // slot 0 is the null handle
    return *slots;
}

namespace {
std::vector<uint32_t>& FreeSlots() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
size_t g_liveObjects = 0;
}  // namespace

void ObjectTable::Register(Object* object, uint32_t& index, uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    ++g_liveObjects;
}

void ObjectTable::Unregister(uint32_t index) {
    auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return;
    slots[index].object = nullptr;
    // Moving the generation on keeps old handles from matching a reused slot: slot 5 at generation
    // 1 becomes 2, and the next object placed there is registered with 2.
    ++slots[index].generation;
    FreeSlots().push_back(index);
    --g_liveObjects;
}

size_t ObjectTable::LiveCount() { return g_liveObjects; }

uint32_t HandleIndexOf(const Object* object) { return object->m_handleIndex; }
uint32_t HandleGenerationOf(const Object* object) { return object->m_handleGeneration; }
}  // namespace detail

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : m_instanceId(g_nextInstanceId++) {
    detail::ObjectTable::Register(this, m_handleIndex, m_handleGeneration);
}

Object::~Object() { detail::ObjectTable::Unregister(m_handleIndex); }

}  // namespace engine
