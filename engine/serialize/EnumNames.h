/*
 * Ties an enumeration to a table of name pairs at compile time: the macro specialises EnumNames
 * for one type, and the two functions search that table in either direction.
 */
#pragma once
// Names of enumerators, for files that store enumerations by name.
//
//   ENGINE_ENUM_NAMES(saltmarrow::ItemType, {saltmarrow::ItemType::ak47, "ak47"}, ...)
//
// Use the macro at global scope (outside any namespace), after the enum.
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <typename E>
struct EnumNames {
    // Code can test this flag with if constexpr and take another form for enumerations that have
    // no table.
    static constexpr bool defined = false;
};

// The first matching entry wins; a value absent from the table gives an empty view.
template <typename E>
std::string_view EnumToString(E value) {
    static_assert(EnumNames<E>::defined, "declare the names with ENGINE_ENUM_NAMES");
    for (const auto& [v, name] : EnumNames<E>::entries())
        if (v == value) return name;
    return {};
}

// Matching is exact, including case. When no entry matches, out keeps its old value.
template <typename E>
bool EnumFromString(std::string_view name, E& out) {
    static_assert(EnumNames<E>::defined, "declare the names with ENGINE_ENUM_NAMES");
    for (const auto& [v, n] : EnumNames<E>::entries())
        if (n == name) { out = v; return true; }
    return false;
}

}  // namespace engine

// The table is built on the first call to entries() and holds views, so the names must be string
// literals or otherwise outlive it.
#define ENGINE_ENUM_NAMES(EnumType, ...)                                                          \
    template <>                                                                                   \
    struct engine::EnumNames<EnumType> {                                                          \
        static constexpr bool defined = true;                                                     \
        static const std::vector<std::pair<EnumType, std::string_view>>& entries() {              \
            static const std::vector<std::pair<EnumType, std::string_view>> table = {__VA_ARGS__}; \
            return table;                                                                         \
        }                                                                                         \
    };
