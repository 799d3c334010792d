#pragma once
// How one C++ field type is loaded from a scene file, read and written, as the registry
// holds it. FieldTraits.h makes these for every loadable type.
#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <rapidjson/fwd.h>

#include "platform/core/MathTypes.h"

namespace bf {

using Json = nlohmann::json;
// A value of a parsed scene file (JsonText.h parses them).
using SceneJson = rapidjson::Value;
class Component;
class Live;
class JsonPath;
class LoadContext;
class RecordInfo;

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
    std::function<bool(void* addr, const SceneJson& j, LoadContext& ctx, const JsonPath& path)>
        load;
    std::function<FieldValue(const void* addr)> read;
    std::function<bool(void* addr, const FieldValue& v)> write; // null when not writable
    std::function<std::size_t(const void* addr)> size;          // lists
    std::function<void*(void* addr, std::size_t i)> at;         // lists
};

} // namespace bf
