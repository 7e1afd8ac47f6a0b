/*
 * Picks, from a field's static type, the FieldCodec specialisation whose Write, Read and Copy
 * handle that value. Lists and arrays call the codec of their element type, and records go through
 * their TypeInfo, so one SerializeContext reaches the references nested inside. Those references
 * are the values that use its callbacks: writeRef and readRef for JSON, remap for copying. Read
 * reports failure by returning false with a message in error, which should be empty on entry. The
 * GameObject header comes in near the end, since resolving a reference needs the full class.
 */
#pragma once
// How each kind of field value goes to and from JSON, and how it is copied.
// Plain values: numbers, bools, strings, enums by name, vectors, quaternions,
// colours, lists; records with a static Reflect; handles to objects.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/serialize/EnumNames.h"
#include "engine/serialize/TypeInfo.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

template <typename T> class TypeBuilder;
template <typename T> const TypeInfo& TypeInfoFor();

// Satisfied when T::Reflect can be called with a TypeBuilder<T>&; this is what selects the record
// codec below.
template <typename T>
concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

// Enable is the slot where the partial specialisations below put their enable_if conditions. Those
// conditions must not overlap, or a type matching two of them fails to compile as ambiguous.
template <typename T, typename Enable = void>
struct FieldCodec;  // no codec: the field kind is not serialisable

// Lets the vector codec recognise lists of references, which treat a broken entry differently from
// other lists.
template <typename T>
inline constexpr bool kIsRef = false;
template <typename T>
inline constexpr bool kIsRef<Ref<T>> = true;
template <typename T>
inline constexpr bool kIsRefList = false;
template <typename T>
inline constexpr bool kIsRefList<std::vector<Ref<T>>> = true;

namespace detail {
const char* JsonKindName(const nlohmann::json& j);
bool ReadFloats(const nlohmann::json& j, const char* const* names, float* out, int count, std::string& error);
nlohmann::json ObjectRefToJson(const Object* o, const SerializeContext& ctx);
Object* ObjectRefFromJson(const nlohmann::json& j, const SerializeContext& ctx, std::string& error);
nlohmann::json WriteRecord(const TypeInfo& info, const void* record, const SerializeContext& ctx);
bool ReadRecord(const TypeInfo& info, void* record, const nlohmann::json& j, const SerializeContext& ctx,
                std::string& error);
void CopyRecord(const TypeInfo& info, const void* src, void* dst, const SerializeContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static nlohmann::json Write(const bool& v, const SerializeContext&) { return v; }
    // Strict on purpose of type: the numbers 0 and 1 are refused, and out is left as it was.
    static bool Read(const nlohmann::json& j, bool& out, const SerializeContext&, std::string& error) {
        if (!j.is_boolean()) { error = std::string("expected a boolean, found ") + detail::JsonKindName(j); return false; }
        out = j.get<bool>();
        return true;
    }
    static void Copy(const bool& s, bool& d, const SerializeContext&) { d = s; }
};

/// A layer mask: its bits as a number, or a list of layer names (["Enemy", "People"]).
template <>
struct FieldCodec<LayerMask> {
    static nlohmann::json Write(const LayerMask& v, const SerializeContext&) { return v.value; }
    static bool Read(const nlohmann::json& j, LayerMask& out, const SerializeContext&, std::string& error) {
        if (j.is_number_integer()) {
            // Read in a wider type so that both spellings of a full mask fit: -1 and 4294967295
            // each end up as the int -1, with all 32 bits set.
            const long long wide = j.get<long long>();
            if (wide < std::numeric_limits<int>::min() || wide > 0xFFFFFFFFLL) {
                error = "layer mask out of range";
                return false;
            }
            out.value = static_cast<int>(static_cast<unsigned int>(wide));
            return true;
        }
        if (!j.is_array()) {
            error = std::string("expected a layer mask (a number or a list of layer names), found ") + detail::JsonKindName(j);
            return false;
        }
        // Names are combined bit by bit: layers 1 and 3 give 2 | 8 = 10. A repeated name changes
        // nothing, and an empty list gives 0. The result is stored only after every name is known,
        // so an unknown one leaves out unchanged.
        int bits = 0;
        for (const auto& name : j) {
            const int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
            if (layer < 0) {
                error = "unknown layer " + name.dump() + " in a layer mask";
                return false;
            }
            bits |= 1 << layer;
        }
        out.value = bits;
        return true;
    }
    static void Copy(const LayerMask& s, LayerMask& d, const SerializeContext&) { d = s; }
};

// bool counts as an integral type in C++, so it is excluded here to leave it to its own codec.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static nlohmann::json Write(const T& v, const SerializeContext&) { return v; }
    static bool Read(const nlohmann::json& j, T& out, const SerializeContext&, std::string& error) {
        if (j.is_number_integer()) {
            auto wide = j.get<long long>();
            // The upper limit is compared as unsigned because the maximum of a 64-bit unsigned
            // type does not fit in long long; the wide > 0 test keeps negative values from turning
            // into huge unsigned ones. For an 8-bit unsigned field, 255 passes while 256 and -1
            // are refused.
            if (wide < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (wide > 0 && static_cast<unsigned long long>(wide) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
                error = "integer out of range";
                return false;
            }
            out = static_cast<T>(wide);
            return true;
        }
        // A whole number written with a decimal point is accepted: 3.0 reads as 3. A value such as
        // 3.5 falls through to the error below.
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(d);
                return true;
            }
        }
        error = std::string("expected an integer, found ") + detail::JsonKindName(j);
        return false;
    }
    static void Copy(const T& s, T& d, const SerializeContext&) { d = s; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static nlohmann::json Write(const T& v, const SerializeContext&) {
        // JSON has no form for infinity or NaN, so these are stored as 0 and the file stays
        // readable as a number.
        return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(0.0);
    }
    static bool Read(const nlohmann::json& j, T& out, const SerializeContext&, std::string& error) {
        if (!j.is_number()) { error = std::string("expected a number, found ") + detail::JsonKindName(j); return false; }
        out = j.get<T>();
        return true;
    }
    static void Copy(const T& s, T& d, const SerializeContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static nlohmann::json Write(const std::string& v, const SerializeContext&) { return v; }
    static bool Read(const nlohmann::json& j, std::string& out, const SerializeContext&, std::string& error) {
        // Null reads as an empty string, not as an error.
        if (j.is_null()) { out.clear(); return true; }
        if (!j.is_string()) { error = std::string("expected a string, found ") + detail::JsonKindName(j); return false; }
        out = j.get<std::string>();
        return true;
    }
    static void Copy(const std::string& s, std::string& d, const SerializeContext&) { d = s; }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static nlohmann::json Write(const E& v, const SerializeContext&) {
        if constexpr (EnumNames<E>::defined) {
            std::string_view n = EnumToString(v);
            if (!n.empty()) return std::string(n);
        }
        return static_cast<long long>(v);
    }
    // With a name table only strings are accepted, and an unknown name leaves out unchanged.
    // Without one, an integer is cast straight to the enumeration, with no check that it matches
    // an enumerator.
    static bool Read(const nlohmann::json& j, E& out, const SerializeContext&, std::string& error) {
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                if (EnumFromString(j.get<std::string>(), out)) return true;
                error = "unknown enumeration name \"" + j.get<std::string>() + "\"";
                return false;
            }
            error = std::string("expected an enumeration name, found ") + detail::JsonKindName(j);
            return false;
        } else {
            if (!j.is_number_integer()) { error = "expected an enumeration value"; return false; }
            out = static_cast<E>(j.get<long long>());
            return true;
        }
    }
    static void Copy(const E& s, E& d, const SerializeContext&) { d = s; }
};

// Views the value as N floats in a row, so Type must hold exactly that, and the names must follow
// its memory order. Read starts from the current values, lets ReadFloats overwrite a scratch
// array, and copies back only on success. Reading {"y": 5} into a Vector3 of (1, 2, 3) gives (1,
// 5, 3), while the array [4, 5] is refused and changes nothing.
#define ENGINE_FLOAT_TUPLE_CODEC(Type, N, ...)                                                      \
    template <>                                                                                     \
    struct FieldCodec<Type> {                                                                       \
        static constexpr const char* names[N] = {__VA_ARGS__};                                      \
        static nlohmann::json Write(const Type& v, const SerializeContext&) {                       \
            const float* f = reinterpret_cast<const float*>(&v);                                    \
            nlohmann::json j = nlohmann::json::object();                                            \
            for (int i = 0; i < N; ++i) j[names[i]] = std::isfinite(f[i]) ? f[i] : 0.0f;            \
            return j;                                                                               \
        }                                                                                           \
        static bool Read(const nlohmann::json& j, Type& out, const SerializeContext&, std::string& e) { \
            float f[N];                                                                             \
            const float* cur = reinterpret_cast<const float*>(&out);                                \
            for (int i = 0; i < N; ++i) f[i] = cur[i];                                              \
            if (!detail::ReadFloats(j, names, f, N, e)) return false;                               \
            std::memcpy(reinterpret_cast<float*>(&out), f, sizeof(f));                              \
            return true;                                                                            \
        }                                                                                           \
        static void Copy(const Type& s, Type& d, const SerializeContext&) { d = s; }                \
    };

ENGINE_FLOAT_TUPLE_CODEC(Vector2, 2, "x", "y")
ENGINE_FLOAT_TUPLE_CODEC(Vector3, 3, "x", "y", "z")
ENGINE_FLOAT_TUPLE_CODEC(Vector4, 4, "x", "y", "z", "w")
ENGINE_FLOAT_TUPLE_CODEC(Color, 4, "r", "g", "b", "a")
#undef ENGINE_FLOAT_TUPLE_CODEC

// glm stores quaternions as x, y, z, w in memory order.
template <>
struct FieldCodec<Quaternion> {
    static nlohmann::json Write(const Quaternion& q, const SerializeContext&) {
        return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
    }
    // Accepts an object or an array in x, y, z, w order. Members left out keep their current
    // values, and the result is then normalised, so a partial object can change the other
    // components too.
    static bool Read(const nlohmann::json& j, Quaternion& out, const SerializeContext&, std::string& error) {
        static constexpr const char* names[4] = {"x", "y", "z", "w"};
        float f[4] = {out.x, out.y, out.z, out.w};
        if (!detail::ReadFloats(j, names, f, 4, error)) return false;
        // The constructor takes w first, unlike the order of f.
        Quaternion q(f[3], f[0], f[1], f[2]);
        float len = glm::length(q);
        // Normalising lets hand-written values be of any length: (0, 0, 0, 2) becomes (0, 0, 0,
        // 1). A length near zero has no direction to keep and would divide by almost nothing, so
        // it becomes the identity.
        out = len > 1e-6f ? q / len : Quaternion(1, 0, 0, 0);
        return true;
    }
    static void Copy(const Quaternion& s, Quaternion& d, const SerializeContext&) { d = s; }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static nlohmann::json Write(const std::vector<T>& v, const SerializeContext& ctx) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& e : v) j.push_back(FieldCodec<T>::Write(e, ctx));
        return j;
    }
    // Replaces the whole list; null empties it. The new list is built aside and moved in at the
    // end, so a list that fails whole leaves out untouched. A list of references is stored even
    // when the result is false, and error then describes its first broken entry.
    static bool Read(const nlohmann::json& j, std::vector<T>& out, const SerializeContext& ctx, std::string& error) {
        if (j.is_null()) { out.clear(); return true; }
        if (!j.is_array()) { error = std::string("expected an array, found ") + detail::JsonKindName(j); return false; }
        std::vector<T> result;
        result.reserve(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            T value{};
            std::string e;
            if (!FieldCodec<T>::Read(j[i], value, ctx, e)) {
                if (ok) error = "[" + std::to_string(i) + "]: " + e;
                ok = false;
                // A list of references keeps its other entries: the broken one stays in its
                // place, marked unresolved (reads as empty). Any other list fails whole.
                if constexpr (kIsRef<T>) value = T::Unresolved();
                else return false;
            }
            result.push_back(std::move(value));
        }
        out = std::move(result);
        return ok;
    }
    // Elements are copied one at a time through their codec, not by assigning the vector, so that
    // references inside them can be remapped.
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const SerializeContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
};

template <typename T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static nlohmann::json Write(const std::array<T, N>& v, const SerializeContext& ctx) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& e : v) j.push_back(FieldCodec<T>::Write(e, ctx));
        return j;
    }
    // Reads in place and tolerates a different length: extra entries are ignored and missing ones
    // keep their values. Reading [1, 2] into {7, 8, 9} gives {1, 2, 9}. After a failure, the
    // entries before the bad one have already changed.
    static bool Read(const nlohmann::json& j, std::array<T, N>& out, const SerializeContext& ctx, std::string& error) {
        if (!j.is_array()) { error = "expected an array"; return false; }
        for (size_t i = 0; i < N && i < j.size(); ++i)
            if (!FieldCodec<T>::Read(j[i], out[i], ctx, error)) { error = "[" + std::to_string(i) + "]: " + error; return false; }
        return true;
    }
    static void Copy(const std::array<T, N>& s, std::array<T, N>& d, const SerializeContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
};

template <typename T>
struct FieldCodec<Ref<T>> {
    static nlohmann::json Write(const Ref<T>& r, const SerializeContext& ctx) { return detail::ObjectRefToJson(r.get(), ctx); }
    // Three outcomes: an empty reference succeeds with null, a resolved one is stored with the
    // field's type, and a failed one returns false with out unchanged.
    static bool Read(const nlohmann::json& j, Ref<T>& out, const SerializeContext& ctx, std::string& error) {
        if (j.is_null()) { out = nullptr; return true; }
        Object* o = detail::ObjectRefFromJson(j, ctx, error);
        // The pointer alone cannot tell an empty reference from a failed load, so the error text
        // decides. This is why error must come in empty.
        if (!error.empty()) return false;
        if (!o) { out = nullptr; return true; }
        T* typed = ResolveAs(o);
        if (!typed) { error = "referenced object is not of the field's type"; return false; }
        out = typed;
        return true;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const SerializeContext& ctx) {
        // Copied as it stands so that the unresolved mark survives; going through the raw pointer
        // would lose it.
        if (s.unresolved()) {
            d = s;
            return;
        }
        T* original = s.get();
        // With a remap, a reference to something inside the copied tree moves to its copy, and one
        // to anything outside stays on the original. Without a remap both keep the original.
        if (original && ctx.remap) {
            Object* mapped = ctx.remap(original);
            // The unchecked cast relies on remap returning an object of the same type as the one
            // it was given.
            d = mapped ? static_cast<T*>(mapped) : original;
        } else {
            d = original;
        }
    }
    static T* ResolveAs(Object* o);
};

// Types derived from Object are left out: fields refer to those through Ref and do not embed them
// by value.
template <typename T>
struct FieldCodec<T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Object, T>>> {
    static nlohmann::json Write(const T& v, const SerializeContext& ctx) { return detail::WriteRecord(TypeInfoFor<T>(), &v, ctx); }
    static bool Read(const nlohmann::json& j, T& out, const SerializeContext& ctx, std::string& error) {
        // ReadRecord looks members up by name and does not check the kind itself, so anything but
        // an object must be turned away here.
        if (!j.is_object()) { error = std::string("expected an object, found ") + detail::JsonKindName(j); return false; }
        return detail::ReadRecord(TypeInfoFor<T>(), &out, j, ctx, error);
    }
    static void Copy(const T& s, T& d, const SerializeContext& ctx) { detail::CopyRecord(TypeInfoFor<T>(), &s, &d, ctx); }
};

}  // namespace engine

// Ref<T> resolution needs GameObject (a reference to a game object may name a
// component of it and the other way round).
#include "engine/core/GameObject.h"

namespace engine {
// Tries the object itself first, then crosses between a game object and its components. A prefab
// reference loads as a game object, so a field of a component type gets its value through the
// second step. Null means that nothing fitted.
template <typename T>
T* FieldCodec<Ref<T>>::ResolveAs(Object* o) {
    if (T* direct = dynamic_cast<T*>(o)) return direct;
    // Decided at compile time so that GetComponent<T> is instantiated only for component types.
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<T>();
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    }
    return nullptr;
}
}  // namespace engine
