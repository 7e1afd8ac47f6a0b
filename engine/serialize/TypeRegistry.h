#pragma once
// The one registry of component and record types. A type describes itself in a
// static Reflect(TypeBuilder<T>&); modules register their component types by name
// in one function each. Scene files, prefabs, Instantiate, save files and the
// automation interface all go through these descriptions.
#include "engine/core/Component.h"
#include "engine/serialize/FieldCodec.h"
#include "engine/serialize/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>

namespace engine {

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    /// A serialisable field: `t.Field("speed", &Player::speed)`.
    template <typename M, typename C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.write = [member](const void* o, const SerializeContext& ctx) {
            return FieldCodec<M>::Write(static_cast<const T*>(o)->*member, ctx);
        };
        f.read = [member](void* o, const nlohmann::json& j, const SerializeContext& ctx, std::string& err) {
            M value = static_cast<T*>(o)->*member;
            const bool ok = FieldCodec<M>::Read(j, value, ctx, err);
            // A field is set whole or not at all, but a list of references keeps the entries
            // it could resolve (the others marked unresolved) and still reports the error.
            if (ok || kIsRefList<M>) static_cast<T*>(o)->*member = std::move(value);
            return ok;
        };
        f.copy = [member](const void* s, void* d, const SerializeContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
        };
        Replace(std::move(f));
        return *this;
    }

    /// A field read and written through accessors (for values kept elsewhere).
    template <typename V, typename Getter, typename Setter>
    TypeBuilder& Property(const char* name, Getter get, Setter set) {
        FieldInfo f;
        f.name = name;
        f.write = [get](const void* o, const SerializeContext& ctx) {
            return FieldCodec<V>::Write(static_cast<V>(get(*static_cast<const T*>(o))), ctx);
        };
        f.read = [get, set](void* o, const nlohmann::json& j, const SerializeContext& ctx, std::string& err) {
            V value = static_cast<V>(get(*static_cast<const T*>(o)));
            if (!FieldCodec<V>::Read(j, value, ctx, err)) return false;
            set(*static_cast<T*>(o), value);
            return true;
        };
        f.copy = [get, set](const void* s, void* d, const SerializeContext& ctx) {
            V value = static_cast<V>(get(*static_cast<T*>(const_cast<void*>(d))));
            FieldCodec<V>::Copy(static_cast<V>(get(*static_cast<const T*>(s))), value, ctx);
            set(*static_cast<T*>(d), value);
        };
        Replace(std::move(f));
        return *this;
    }

    /// A callable operation with serialisable arguments (object pointers arrive as null).
    template <typename R, typename C, typename... A>
    TypeBuilder& Operation(const char* name, R (C::*method)(A...)) {
        return AddOperation<R, A...>(name, [method](T* self, A... a) -> R { return (self->*method)(a...); });
    }
    template <typename R, typename C, typename... A>
    TypeBuilder& Operation(const char* name, R (C::*method)(A...) const) {
        return AddOperation<R, A...>(name, [method](T* self, A... a) -> R { return (self->*method)(a...); });
    }

    /// A class-wide operation: the object it is called on is not used.
    template <typename R, typename... A>
    TypeBuilder& Operation(const char* name, R (*function)(A...)) {
        return AddOperation<R, A...>(name, [function](T*, A... a) -> R { return function(a...); });
    }

    /// Takes the fields and operations of a base type (declare them in its Reflect).
    template <typename B>
    TypeBuilder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& base = TypeInfoFor<B>();
        for (const FieldInfo& bf : base.fields) {
            FieldInfo f;
            f.name = bf.name;
            auto w = bf.write; auto r = bf.read; auto c = bf.copy;
            f.write = [w](const void* o, const SerializeContext& ctx) {
                return w(static_cast<const B*>(static_cast<const T*>(o)), ctx);
            };
            f.read = [r](void* o, const nlohmann::json& j, const SerializeContext& ctx, std::string& e) {
                return r(static_cast<B*>(static_cast<T*>(o)), j, ctx, e);
            };
            f.copy = [c](const void* s, void* d, const SerializeContext& ctx) {
                c(static_cast<const B*>(static_cast<const T*>(s)), static_cast<B*>(static_cast<T*>(d)), ctx);
            };
            Replace(std::move(f));
        }
        for (const OperationInfo& bo : base.operations) {
            OperationInfo op = bo;
            auto call = bo.call;
            op.call = [call](void* o, const nlohmann::json& args, std::string& e) {
                return call(static_cast<B*>(static_cast<T*>(o)), args, e);
            };
            m_info.operations.push_back(std::move(op));
        }
        return *this;
    }

private:
    void Replace(FieldInfo f) {
        for (auto& existing : m_info.fields)
            if (existing.name == f.name) { existing = std::move(f); return; }
        m_info.fields.push_back(std::move(f));
    }

    template <typename R, typename... A, typename F>
    TypeBuilder& AddOperation(const char* name, F call) {
        OperationInfo op;
        op.name = name;
        op.arity = static_cast<int>(sizeof...(A));
        op.call = [call](void* o, const nlohmann::json& args, std::string& err) -> nlohmann::json {
            return CallWith<R, std::decay_t<A>...>(static_cast<T*>(o), call, args, err, std::index_sequence_for<A...>{});
        };
        m_info.operations.push_back(std::move(op));
        return *this;
    }

    template <typename R, typename... A, typename F, size_t... I>
    static nlohmann::json CallWith(T* self, const F& call, const nlohmann::json& args, std::string& err,
                                   std::index_sequence<I...>) {
        std::tuple<A...> values{};
        if constexpr (sizeof...(A) > 0) {
            nlohmann::json list = args.is_array() ? args : nlohmann::json::array({args});
            if (list.size() < sizeof...(A)) { err = "expected " + std::to_string(sizeof...(A)) + " argument(s)"; return nullptr; }
            bool ok = true;
            ((ok = ok && ReadArg<A>(list[I], std::get<I>(values), err, I)), ...);
            if (!ok) return nullptr;
        }
        if constexpr (std::is_void_v<R>) {
            call(self, std::get<I>(values)...);
            return nullptr;
        } else {
            auto result = call(self, std::get<I>(values)...);
            using V = std::decay_t<R>;
            if constexpr (requires { FieldCodec<V>::Write(result, SerializeContext::Plain()); })
                return FieldCodec<V>::Write(result, SerializeContext::Plain());
            else
                return nullptr;
        }
    }
    template <typename V>
    static bool ReadArg(const nlohmann::json& j, V& out, std::string& err, size_t index) {
        if constexpr (std::is_pointer_v<V>) {
            out = nullptr;  // object arguments are passed by the caller directly, not from JSON
            return true;
        } else {
            if (FieldCodec<V>::Read(j, out, SerializeContext::Plain(), err)) return true;
            err = "argument " + std::to_string(index) + ": " + err;
            return false;
        }
    }

    TypeInfo& m_info;
};

/// The description of T, built once from T::Reflect (types without one have no fields).
template <typename T>
const TypeInfo& TypeInfoFor() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.type = typeid(T);
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> builder(i);
            T::Reflect(builder);
        }
        return i;
    }();
    return info;
}

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <typename T>
    const TypeInfo& RegisterComponent(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo info = TypeInfoFor<T>();
        info.name = name;
        info.isComponent = true;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
        return Add(std::move(info));
    }
    template <typename T>
    const TypeInfo& RegisterRecord(const std::string& name) {
        TypeInfo info = TypeInfoFor<T>();
        info.name = name;
        return Add(std::move(info));
    }

    /// Registers a description built outside the type (types that cannot carry a Reflect).
    const TypeInfo& RegisterInfo(TypeInfo info) { return Add(std::move(info)); }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// The registered type of a component (its most derived registered class).
    const TypeInfo* TypeOf(const Component& component) const;
    /// Makes a component by registered name; null (with a reason) when unknown or abstract.
    std::unique_ptr<Component> CreateComponent(std::string_view name, std::string* error = nullptr) const;
    std::vector<std::string> ComponentNames() const;

private:
    const TypeInfo& Add(TypeInfo info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
};

// --- reading and writing components through their descriptions ---

/// All serialisable fields of a component as one JSON object (plus "enabled").
nlohmann::json WriteComponentFields(const Component& component, const SerializeContext& ctx = SerializeContext::Plain());
/// Applies the members present; returns false and names the first bad member in `error`.
bool ReadComponentFields(Component& component, const nlohmann::json& fields, const SerializeContext& ctx,
                         std::string& error);
nlohmann::json GetField(const Component& component, std::string_view field, std::string* error = nullptr);
bool SetField(Component& component, std::string_view field, const nlohmann::json& value, std::string* error = nullptr);
/// Calls a registered operation by name with JSON arguments (array or single value).
bool CallOperation(Component& component, std::string_view operation, const nlohmann::json& args,
                   nlohmann::json* result = nullptr, std::string* error = nullptr);
/// Calls `operation` on every component of the object that has it; returns how many did.
int SendMessage(GameObject* object, std::string_view operation, const nlohmann::json& args = nullptr);

}  // namespace engine
