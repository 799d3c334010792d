#pragma once
// The type registry: each component (and each nested record) lists its fields and
// operations once, in `static void describe(Describe<T>&)`. The registry serves scene
// files, UI bindings, delayed calls, scenario scripts and error messages.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/AssetName.h"
#include "platform/core/Bindings.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentPool.h"
#include "platform/core/FieldType.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/TemplateRef.h"

namespace bf {

class SceneObject;
class TypeInfo;

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* self)> address; // self is the record (most-derived pointer)
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component& self, const Arg& arg)> call;
};

/// Fields (and, for components, operations) of one described type.
class RecordInfo {
  public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
};

enum HookBits : unsigned {
    kHookFrame = 1u << 0,
    kHookLateStep = 1u << 1,
    kHookPhysicsStep = 1u << 2,
};

/// A registered component type. Its name is the one given at registration (BF_COMPONENT);
/// it stays empty for a type used only from code, which scene files cannot name.
class TypeInfo : public RecordInfo {
  public:
    int index = 0; // dense, in registration order
    const std::type_info* cppType = nullptr;
    unsigned hooks = 0; // HookBits the class overrides
    std::function<Component*()> create;
    std::function<void(Component*)> destroy;
    std::function<void*(Component*)> self; // most-derived pointer, for field addresses
    std::function<Component*()> instance;  // the class's static instance, when it has one
    /// Calls an operation by name. False (and a message) when it is missing or takes another
    /// kind of argument.
    bool invoke(Component& c, std::string_view op, const Arg& arg, std::string* error) const;
};

/// Every component type, and the names given to C++ types (components, records, assets and
/// abstract component bases) for scene files and messages. Names are ours, never the
/// compiler's: a class renamed in C++ keeps the name it is registered under.
class TypeRegistry {
  public:
    static TypeRegistry& get();
    /// The component type registered under this name, or null.
    const TypeInfo* find(std::string_view name) const;
    const std::vector<TypeInfo*>& types() const { return types_; }
    /// The fixed order in which the frame passes visit types: named types by name (ties in
    /// registration order), then unnamed ones in registration order.
    const std::vector<TypeInfo*>& passOrder() const { return passOrder_; }
    /// Adds a component type; it takes the name given to its C++ type, if any.
    TypeInfo& add(std::unique_ptr<TypeInfo> info);
    /// Gives a C++ type its name. False (the first name stays) when it already has another.
    bool name(const std::type_info& type, const std::string& name);
    /// The name given to a C++ type, or empty.
    const std::string& nameOf(const std::type_info& type) const;
    /// Runs `refresh` now and again each time a type is named: keeps labels made of type
    /// names (field types, records) right whatever order static registration runs in.
    void onNamed(std::function<void()> refresh);
    /// Grows with every registration or name, so holders of a copy of passOrder() know it
    /// is stale.
    std::size_t version() const { return version_; }

  private:
    void rebuildOrder();

    std::vector<TypeInfo*> types_;
    std::vector<TypeInfo*> byName_; // named types only, sorted by name
    std::vector<TypeInfo*> passOrder_;
    std::vector<std::unique_ptr<TypeInfo>> owned_;
    std::unordered_map<std::type_index, std::string> names_;
    std::vector<std::function<void()>> refreshers_;
    std::size_t version_ = 0;
};

/// The name given to T, or a placeholder for messages when it has none.
template <class T> std::string typeNameOf() {
    const std::string& n = TypeRegistry::get().nameOf(typeid(T));
    return n.empty() ? std::string("(unnamed type)") : n;
}

template <class V, class Enable = void>
struct FieldTraits; // specialised below for every loadable type

template <class V> const FieldType& fieldTypeOf();

/// Lists the fields and operations of T.
template <class T> class Describe {
  public:
    explicit Describe(RecordInfo& info) : info_(info) {}

    template <class C, class V> Describe& field(const char* name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        info_.fields.push_back(FieldInfo{name, &fieldTypeOf<V>(), [member](void* self) -> void* {
                                             return &(static_cast<T*>(self)->*member);
                                         }});
        return *this;
    }

    /// A class-wide (static) field: every instance, and every script, sees the one value.
    template <class V> Describe& field(const char* name, V* classWide) {
        info_.fields.push_back(
            FieldInfo{name, &fieldTypeOf<V>(), [classWide](void*) -> void* { return classWide; }});
        return *this;
    }

    template <class C, class R> Describe& op(const char* name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>);
        OpInfo info;
        info.name = name;
        info.arg = ArgKind::None;
        info.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
        info_.ops.push_back(std::move(info));
        return *this;
    }

    template <class C, class R, class A> Describe& op(const char* name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>);
        using P = std::remove_cvref_t<A>;
        OpInfo info;
        info.name = name;
        if constexpr (std::is_same_v<P, bool>) {
            info.arg = ArgKind::Bool;
            info.call = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.b); };
        } else if constexpr (std::is_integral_v<P>) {
            info.arg = ArgKind::Int;
            info.call = [fn](Component& c, const Arg& a) {
                (static_cast<T&>(c).*fn)(static_cast<P>(a.i));
            };
        } else if constexpr (std::is_floating_point_v<P>) {
            info.arg = ArgKind::Float;
            info.call = [fn](Component& c, const Arg& a) {
                (static_cast<T&>(c).*fn)(static_cast<P>(a.f));
            };
        } else {
            static_assert(std::is_constructible_v<P, const std::string&>, "bad argument type");
            info.arg = ArgKind::Text;
            info.call = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.s); };
        }
        info_.ops.push_back(std::move(info));
        return *this;
    }

  private:
    RecordInfo& info_;
};

namespace detail {
template <class T> unsigned hookBitsOf() {
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) bits |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onLateStep), void (Component::*)()>)
        bits |= kHookLateStep;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
        bits |= kHookPhysicsStep;
    return bits;
}

template <class T> std::unique_ptr<TypeInfo> makeTypeInfo() {
    auto info = std::make_unique<TypeInfo>();
    info->cppType = &typeid(T);
    info->hooks = hookBitsOf<T>();
    auto pool = std::make_shared<ComponentPool>(sizeof(T), alignof(T));
    info->create = [pool]() -> Component* { return new (pool->allocate()) T(); };
    info->destroy = [pool](Component* c) {
        T* t = static_cast<T*>(c);
        t->~T();
        pool->free(t);
    };
    info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (requires { T::instance.get(); }) {
        info->instance = []() -> Component* { return T::instance.get(); };
    }
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
        Describe<T> d(*info);
        T::describe(d);
    }
    return info;
}
} // namespace detail

/// The registered type of T (registered on first use).
template <class T> const TypeInfo& typeOf() {
    static_assert(std::is_base_of_v<Component, T>);
    static TypeInfo& info = TypeRegistry::get().add(detail::makeTypeInfo<T>());
    return info;
}

/// Registers component type T under NAME, so scene files and scripts find it by that name.
template <class T> const TypeInfo& registerComponent(const char* name) {
    TypeRegistry::get().name(typeid(T), name);
    return typeOf<T>();
}

/// Gives a non-component type (a record, an asset handle, an abstract component base) its
/// name in messages. Returns true, for use in a static initialiser.
template <class T> bool registerTypeName(const char* name) {
    TypeRegistry::get().name(typeid(T), name);
    return true;
}

#define BF_CONCAT_(a, b) a##b
#define BF_CONCAT(a, b) BF_CONCAT_(a, b)

/// Registers a component type from its own source file under the class's name.
#define BF_COMPONENT(T) BF_COMPONENT_AS(T, #T)
/// Registers a component type under another name (a renamed class keeps its scene name).
#define BF_COMPONENT_AS(T, NAME)                                                                   \
    namespace {                                                                                    \
    [[maybe_unused]] const ::bf::TypeInfo& BF_CONCAT(bfRegistered_,                                \
                                                     __LINE__) = ::bf::registerComponent<T>(NAME); \
    }
/// Names a record, asset handle or abstract component base for messages.
#define BF_TYPE_NAME(T, NAME)                                                                      \
    namespace {                                                                                    \
    [[maybe_unused]] const bool BF_CONCAT(bfNamed_, __LINE__) = ::bf::registerTypeName<T>(NAME);   \
    }

} // namespace bf

#include "platform/core/FieldTraits.h"
