#pragma once
// The type registry: each component (and each nested record) lists its fields and
// operations once, in `static void describe(Describe<T>&)`. The registry serves scene
// files, UI bindings, delayed calls, scenario scripts and error messages.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace bf {

using Json = nlohmann::json;
class SceneObject;
class LoadContext;
class RecordInfo;
class TypeInfo;

enum class FieldKind {
    Bool,
    Int,
    Float,
    Text,
    Vec2,
    Vec3,
    Vec4,
    Rotation,
    Color,
    ObjectRef,
    ComponentRef,
    Asset,
    Template,
    List,
    Record,
    Bindings
};

/// The argument kinds an operation may take.
enum class ArgKind { None, Bool, Int, Float, Text };
const char* argKindName(ArgKind kind);

/// One operation argument.
struct Arg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    static Arg none() { return {}; }
    static Arg ofBool(bool v) {
        Arg a;
        a.kind = ArgKind::Bool;
        a.b = v;
        return a;
    }
    static Arg ofInt(int v) {
        Arg a;
        a.kind = ArgKind::Int;
        a.i = v;
        return a;
    }
    static Arg ofFloat(float v) {
        Arg a;
        a.kind = ArgKind::Float;
        a.f = v;
        return a;
    }
    static Arg ofText(std::string v) {
        Arg a;
        a.kind = ArgKind::Text;
        a.s = std::move(v);
        return a;
    }
    /// Converts to another kind where that is lossless enough for a binding (int↔float,
    /// number→bool); false when it cannot.
    bool convertTo(ArgKind to, Arg& out) const;
};

/// A field's value as scripts and inspectors see it.
struct FieldValue {
    FieldKind kind = FieldKind::Bool;
    bool b = false;
    double number = 0;
    std::string text;
    Vec4 vec{0};
    Live* ref = nullptr; // object or component, null when empty
};

/// How one C++ field type is loaded, read and written.
struct FieldType {
    FieldKind kind = FieldKind::Bool;
    std::string name;                   // for messages: "float", "Ref<AudioSource>", ...
    const FieldType* element = nullptr; // lists
    const RecordInfo* record = nullptr; // nested records
    bool (*isA)(Component*) = nullptr;  // component references
    std::function<bool(void* addr, const Json& j, LoadContext& ctx, const std::string& path)> load;
    std::function<FieldValue(const void* addr)> read;
    std::function<bool(void* addr, const FieldValue& v)> write; // null when not writable
    std::function<std::size_t(const void* addr)> size;          // lists
    std::function<void*(void* addr, std::size_t i)> at;         // lists
};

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

// ---- values the loader understands beyond plain scalars ----

/// Base of asset handles (sprites, clips, materials, meshes, controllers): named by string.
struct AssetName {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AssetName&, const AssetName&) = default;
};

/// A template (from the scene file's "templates", or one loaded earlier), for spawn().
struct TemplateDef;
struct TemplateRef {
    std::string name;
    std::shared_ptr<const TemplateDef> def;
    bool empty() const { return !def; }
};

/// One UI binding: an operation of a component, with the argument the scene supplies.
struct Binding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    bool hasArg = false;
    Arg arg;
};

/// A list of bindings (a button's onClick, a slider's onValueChanged...).
struct Bindings {
    std::vector<Binding> list;
    /// Calls every binding with its own argument.
    void invoke() const;
    /// Calls every binding; one without its own argument gets `value`.
    void invoke(const Arg& value) const;
    bool empty() const { return list.empty(); }
    /// Adds a binding in code (tests, generated UI).
    void add(Component& target, std::string_view op, Arg arg = {});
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
/// Fixed-size slot pool per component type, so that a type's components sit together.
class Pool {
  public:
    Pool(std::size_t size, std::size_t align) : size_(size), align_(align) {}
    ~Pool();
    void* allocate();
    void free(void* p);

  private:
    std::size_t size_;
    std::size_t align_;
    std::vector<void*> chunks_;
    void* freeList_ = nullptr;
};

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
    auto pool = std::make_shared<Pool>(sizeof(T), alignof(T));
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

#include "platform/scene/FieldTraits.h"
