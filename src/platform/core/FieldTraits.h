/*
 * Builds a FieldType for each C++ field type: functions that take a field's untyped address and
 * cast it back to the type they were made for. fieldTypeOf makes one per type on first use and
 * returns the same object afterwards, so other field types can point to it. Lists and records nest
 * by calling the loaders of their elements and fields. Names built from type names are filled in
 * through the registry's onNamed.
 */
#pragma once
// How each C++ field type is loaded from a scene file, read and written. Scalars are
// defined in ScalarFields.cpp, VectorFields.cpp, ReferenceFields.cpp and BindingsField.cpp;
// the templates below cover references, assets, lists and nested records. JSON is touched
// only through the helpers of FieldJson.h, so that component headers need not pull in the
// JSON library.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/FieldJson.h"

namespace bf {

#define BF_SCALAR_FIELD(T)                                                                         \
    template <> struct FieldTraits<T> { static FieldType make(); };
BF_SCALAR_FIELD(bool)
BF_SCALAR_FIELD(int)
BF_SCALAR_FIELD(float)
BF_SCALAR_FIELD(double)
BF_SCALAR_FIELD(std::string)
BF_SCALAR_FIELD(Vec2)
BF_SCALAR_FIELD(Vec3)
BF_SCALAR_FIELD(Vec4)
BF_SCALAR_FIELD(Quat)
BF_SCALAR_FIELD(Color)
BF_SCALAR_FIELD(Ref<SceneObject>)
BF_SCALAR_FIELD(Bindings)
BF_SCALAR_FIELD(TemplateRef)
#undef BF_SCALAR_FIELD

/// Enums are stored as their integer values.
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType make() {
        // Starts as a copy of the int type, so whatever is not replaced below, such as the kind,
        // stays as for int. The functions may hold base by reference because fieldTypeOf returns a
        // static object.
        FieldType t = FieldTraits<int>::make();
        t.name = "enum";
        const FieldType& base = fieldTypeOf<int>();
        t.load = [&base](void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path) {
            int v = 0;
            // Goes through an int because the enum may have another size in memory; a failed load
            // leaves the enum untouched.
            if (!base.load(&v, j, ctx, path)) return false;
            *static_cast<E*>(addr) = static_cast<E>(v);
            return true;
        };
        t.read = [](const void* addr) {
            FieldValue v;
            v.kind = FieldKind::Int;
            v.number = static_cast<double>(static_cast<int>(*static_cast<const E*>(addr)));
            return v;
        };
        t.write = [&base](void* addr, const FieldValue& v) {
            int n = 0;
            if (!base.write(&n, v)) return false;
            *static_cast<E*>(addr) = static_cast<E>(n);
            return true;
        };
        return t;
    }
};

/// A reference to a component: "#id" names the object, whose component of this type is taken.
template <class C> struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    // The cast also accepts classes derived from C, so a reference to a base class finds a derived
    // component.
    static bool isA(Component* c) { return dynamic_cast<C*>(c) != nullptr; }
    static std::string label() { return "Ref<" + typeNameOf<C>() + ">"; }
    static FieldType make() {
        FieldType t;
        t.kind = FieldKind::ComponentRef;
        t.isA = &isA;
        t.load = [](void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path) {
            SceneObject* obj = nullptr;
            if (!json::objectRef(j, ctx, path, &obj)) return false;
            auto& ref = *static_cast<Ref<C>*>(addr);
            if (!obj) {
                ref.reset();
                return true;
            }
            Component* c = findComponentWhere(*obj, &isA);
            if (!c) {
                return ctx.fail(path, "object \"" + std::string(json::text(j).substr(1)) +
                                          "\" has no " + typeNameOf<C>());
            }
            ref = static_cast<C*>(c);
            return true;
        };
        t.read = [](const void* addr) {
            FieldValue v;
            v.kind = FieldKind::ComponentRef;
            v.ref = static_cast<const Ref<C>*>(addr)->get();
            return v;
        };
        t.write = [](void* addr, const FieldValue& v) {
            if (v.kind != FieldKind::ComponentRef && v.kind != FieldKind::ObjectRef) return false;
            auto* c = dynamic_cast<C*>(v.ref);
            // A null v.ref passes and clears the reference. A value that is not a C is refused; an
            // object given here is not searched for a component.
            if (v.ref && !c) return false;
            *static_cast<Ref<C>*>(addr) = c;
            return true;
        };
        return t;
    }
};

/// Asset handles are named by strings.
template <class A> struct FieldTraits<A, std::enable_if_t<std::is_base_of_v<AssetName, A>>> {
    static std::string label() { return typeNameOf<A>(); }
    static FieldType make() {
        FieldType t;
        t.kind = FieldKind::Asset;
        t.load = [](void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path) {
            auto& a = *static_cast<A*>(addr);
            if (json::isNull(j)) {
                a = A{};
                return true;
            }
            if (!json::isString(j)) return ctx.fail(path, "expected an asset name");
            a = A{};
            a.name.assign(json::text(j));
            // Only asset types with a static check(name, error) have their names checked; others
            // take any string. The name is already stored when a check refuses it.
            if constexpr (requires(std::string & e) { A::check(a.name, e); }) {
                std::string err;
                if (!A::check(a.name, err)) return ctx.fail(path, err);
            }
            return true;
        };
        t.read = [](const void* addr) {
            FieldValue v;
            v.kind = FieldKind::Asset;
            v.text = static_cast<const A*>(addr)->name;
            return v;
        };
        t.write = [](void* addr, const FieldValue& v) {
            if (v.kind != FieldKind::Asset && v.kind != FieldKind::Text) return false;
            // Sets the name alone and leaves other members of A as they were, whereas load starts
            // from a fresh A.
            static_cast<A*>(addr)->name = v.text;
            return true;
        };
        return t;
    }
};

/// Lists of any loadable type.
template <class E> struct FieldTraits<std::vector<E>> {
    static std::string label() { return "list of " + fieldTypeOf<E>().name; }
    static FieldType make() {
        FieldType t;
        t.kind = FieldKind::List;
        t.element = &fieldTypeOf<E>();
        const FieldType* el = t.element;
        t.load = [el](void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path) {
            auto& v = *static_cast<std::vector<E>*>(addr);
            if (json::isNull(j)) {
                v.clear();
                return true;
            }
            if (!json::isArray(j)) return ctx.fail(path, "expected a list");
            // Items load into a separate list that replaces the old one only at the end, so a
            // fault in any item leaves the field unchanged. Each item starts from its default, so
            // a record item that omits a key gets the default and not the value of an earlier
            // item.
            std::vector<E> out(json::size(j));
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (!el->load(&out[i], json::at(j, i), ctx, JsonPath(path, i))) return false;
            }
            v = std::move(out);
            return true;
        };
        t.read = [](const void* addr) {
            FieldValue v;
            v.kind = FieldKind::List;
            // Carries only the item count; the items are reached through size and at.
            v.number = static_cast<double>(static_cast<const std::vector<E>*>(addr)->size());
            return v;
        };
        t.size = [](const void* addr) { return static_cast<const std::vector<E>*>(addr)->size(); };
        t.at = [](void* addr, std::size_t i) -> void* {
            auto& v = *static_cast<std::vector<E>*>(addr);
            // An index past the end gives null. The pointer is good only until the list is resized
            // or replaced.
            return i < v.size() ? &v[i] : nullptr;
        };
        return t;
    }
};

// Describes R once, on first use, and keeps the result for the rest of the process, so field types
// can hold a pointer to it.
template <class R> const RecordInfo& recordInfoOf() {
    static RecordInfo info = [] {
        RecordInfo r;
        Describe<R> d(r);
        R::describe(d);
        return r;
    }();
    // A static initializer runs once, so the callback is registered a single time however often
    // this is called. It needs no capture, as info is static.
    static const bool named = [] {
        TypeRegistry::get().onNamed([] { info.name = typeNameOf<R>(); });
        return true;
    }();
    (void)named;
    return info;
}

// Components are kept out even when they have a describe of their own, so they cannot be loaded as
// plain nested records.
template <class R>
concept DescribedRecord = !std::is_base_of_v<Component, R> && requires(Describe<R> & d) {
    R::describe(d);
};

/// Plain records with their own describe (per-item data such as level settings).
template <DescribedRecord R> struct FieldTraits<R> {
    static std::string label() { return typeNameOf<R>(); }
    static FieldType make() {
        FieldType t;
        t.kind = FieldKind::Record;
        t.record = &recordInfoOf<R>();
        const RecordInfo* info = t.record;
        t.load = [info](void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path) {
            // Null resets the whole record to its defaults. An object changes only the fields it
            // names, so an empty one changes nothing.
            if (json::isNull(j)) {
                *static_cast<R*>(addr) = R{};
                return true;
            }
            return json::record(addr, *info, j, ctx, path);
        };
        // Reports the kind alone, since a record has no single value; its fields are reached
        // through t.record.
        t.read = [](const void*) {
            FieldValue v;
            v.kind = FieldKind::Record;
            return v;
        };
        return t;
    }
};

// The returned reference stays valid and keeps its address, which lists and enums rely on. Making
// the type comes first, so an element's naming callback is registered before that of its list,
// whose label reads the element's name.
template <class V> const FieldType& fieldTypeOf() {
    static FieldType type = FieldTraits<V>::make();
    // Labels made of type names follow the registry, as names may be given after this.
    if constexpr (requires { FieldTraits<V>::label(); }) {
        static const bool named = [] {
            TypeRegistry::get().onNamed([] { type.name = FieldTraits<V>::label(); });
            return true;
        }();
        (void)named;
    }
    return type;
}

} // namespace bf
