#pragma once
// Names of animator parameters, states, tags and layers are addressed by a
// 32-bit hash so that hot paths compare integers, not strings. The hash is the
// IEEE CRC-32 of the name's bytes, stored as a signed int; the same name always
// gives the same id, across runs and machines (ids may be kept in assets).
#include <cstdint>
#include <string_view>

namespace engine {

int AnimatorNameHash(std::string_view name);

}  // namespace engine
