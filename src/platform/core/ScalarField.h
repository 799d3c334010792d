#pragma once
// Builds the field type of a plain value from its load, read and write functions; shared
// by the files that define the loadable value types.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace bf::detail {

template <class V>
FieldType scalar(FieldKind kind, const char* name,
                 bool (*load)(V&, const SceneJson&, LoadContext&, const JsonPath&),
                 void (*read)(const V&, FieldValue&), bool (*write)(V&, const FieldValue&)) {
    FieldType t;
    t.kind = kind;
    t.name = name;
    t.load = [load](void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path) {
        return load(*static_cast<V*>(addr), j, ctx, path);
    };
    t.read = [read, kind](const void* addr) {
        FieldValue v;
        v.kind = kind;
        read(*static_cast<const V*>(addr), v);
        return v;
    };
    if (write) {
        t.write = [write](void* addr, const FieldValue& v) {
            return write(*static_cast<V*>(addr), v);
        };
    }
    return t;
}

} // namespace bf::detail
