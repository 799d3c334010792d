/*
 * Gives field loaders their access to JSON: value tests, text, object references and the fields of
 * a record. record hands each key's value to the loader of the matching field, and faults go to
 * the LoadContext with a path spelled from the chain of JsonPath parents. namesObjects looks at a
 * field type, not at a value, to tell whether loading it needs objects by id.
 */
#include "platform/core/FieldJson.h"

#include <rapidjson/document.h>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

Component* findComponentWhere(SceneObject& obj, bool (*isA)(Component*)) {
    for (Component* c : obj.components()) {
        if (isA(c)) return c;
    }
    return nullptr;
}

std::string JsonPath::str() const {
    std::string s;
    // Spells from the root down: key "objects", index 2, key "fields" gives "objects[2].fields".
    // Parents are held by pointer, so each must still exist when a child is spelled.
    if (parent_) s = parent_->str();
    switch (kind_) {
    case Kind::Spelled:
        s += spell_(context_);
        break;
    case Kind::Index:
        s.append("[").append(std::to_string(index_)).append("]");
        break;
    case Kind::Key:
        if (parent_) s += '.';
        s += key_;
        break;
    }
    return s;
}

// ---- JSON helpers ----

namespace json {
bool isNull(const SceneJson& j) {
    return j.IsNull();
}
bool isArray(const SceneJson& j) {
    return j.IsArray();
}
bool isObject(const SceneJson& j) {
    return j.IsObject();
}
bool isString(const SceneJson& j) {
    return j.IsString();
}
std::size_t size(const SceneJson& j) {
    if (j.IsArray()) return j.Size();
    return j.IsObject() ? j.MemberCount() : 0;
}
const SceneJson& at(const SceneJson& j, std::size_t i) {
    // j must be an array and i below its size.
    return j[static_cast<rapidjson::SizeType>(i)];
}
std::string_view text(const SceneJson& j) {
    return j.IsString() ? std::string_view(j.GetString(), j.GetStringLength()) : std::string_view();
}

bool objectRef(const SceneJson& j, LoadContext& ctx, const JsonPath& path, SceneObject** out) {
    *out = nullptr;
    if (j.IsNull()) return true;
    if (!j.IsString()) return ctx.fail(path, "expected \"#id\" or null");
    const std::string_view s = text(j);
    // A lone "#" is refused too, so after success with a non-null object callers can cut off the
    // first character to get the id.
    if (s.size() < 2 || s[0] != '#')
        return ctx.fail(path, "expected \"#id\" or null, got \"" + std::string(s) + "\"");
    SceneObject* obj = ctx.objectById(s.substr(1));
    if (!obj) return ctx.fail(path, "no object with id \"" + std::string(s.substr(1)) + "\"");
    *out = obj;
    return true;
}

namespace {
// Records nest their own lists only through a few levels; deeper is taken as naming objects.
bool namesObjects(const FieldType& type, int depth) {
    // Without a limit, a record that lists itself would recurse without end. True is the cautious
    // answer: it only makes the value wait for the objects.
    if (depth > 8) return true;
    switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Bindings:
        return true;
    case FieldKind::List:
        return !type.element || namesObjects(*type.element, depth + 1);
    case FieldKind::Record:
        if (!type.record) return true;
        for (const FieldInfo& f : type.record->fields) {
            if (!f.type || namesObjects(*f.type, depth + 1)) return true;
        }
        return false;
    default:
        return false;
    }
}
} // namespace

bool namesObjects(const FieldType& type) {
    return namesObjects(type, 0);
}

bool record(void* self, const RecordInfo& info, const SceneJson& j, LoadContext& ctx,
            const JsonPath& path) {
    if (!j.IsObject()) return ctx.fail(path, "expected an object of fields");
    // Only keys present in the JSON are written; a field left out keeps the value it had. After a
    // fault, the fields loaded before it stay changed.
    for (auto it = j.MemberBegin(); it != j.MemberEnd(); ++it) {
        const std::string_view key = text(it->name);
        const FieldInfo* f = info.findField(key);
        const JsonPath fieldPath(path, key);
        if (!f)
            return ctx.fail(fieldPath,
                            "unknown field \"" + std::string(key) + "\" of " + info.name);
        if (!f->type->load(f->address(self), it->value, ctx, fieldPath)) return false;
    }
    return true;
}
} // namespace json

} // namespace bf
