#pragma once
// The type registry: each component (and each nested record) lists its fields and
// operations once, in `static void describe(Describe<T>&)`. The registry serves scene
// files, UI bindings, delayed calls, scenario scripts and error messages.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

/// A registered component type.
class TypeInfo : public RecordInfo {
  public:
    int index = 0;      // dense, in registration order
    unsigned hooks = 0; // HookBits the class overrides
    std::function<Component*()> create;
    std::function<void(Component*)> destroy;
    std::function<void*(Component*)> self; // most-derived pointer, for field addresses
    std::function<Component*()> instance;  // the class's static instance, when it has one
    /// Calls an operation by name. False (and a message) when it is missing or takes another
    /// kind of argument.
    bool invoke(Component& c, std::string_view op, const Arg& arg, std::string* error) const;
};

/// Every component type, by name.
class TypeRegistry {
  public:
    static TypeRegistry& get();
    const TypeInfo* find(std::string_view name) const;
    const std::vector<TypeInfo*>& types() const { return types_; }
    /// Types sorted by name: the fixed order in which the frame passes visit them.
    const std::vector<TypeInfo*>& passOrder() const { return byName_; }
    TypeInfo& add(std::unique_ptr<TypeInfo> info);
    /// Grows with every registration, so holders of a copy of passOrder() know it is stale.
    std::size_t version() const { return types_.size(); }

  private:
    std::vector<TypeInfo*> types_;
    std::vector<TypeInfo*> byName_;
    std::vector<std::unique_ptr<TypeInfo>> owned_;
};

std::string demangledTypeName(const char* mangled);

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
    info->name = demangledTypeName(typeid(T).name());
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

/// Registers a component type from its own source file, so scene files find it by name.
#define BF_COMPONENT(T)                                                                            \
    namespace {                                                                                    \
    [[maybe_unused]] const ::bf::TypeInfo& bfRegistered_##T = ::bf::typeOf<T>();                   \
    }

} // namespace bf

#include "platform/core/FieldTraits.h"
