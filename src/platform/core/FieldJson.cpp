#include "platform/core/FieldJson.h"

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"

namespace bf {

Component* findComponentWhere(SceneObject& obj, bool (*isA)(Component*)) {
    for (Component* c : obj.components()) {
        if (isA(c)) return c;
    }
    return nullptr;
}

// ---- JSON helpers ----

namespace json {
bool isNull(const Json& j) {
    return j.is_null();
}
bool isArray(const Json& j) {
    return j.is_array();
}
bool isObject(const Json& j) {
    return j.is_object();
}
bool isString(const Json& j) {
    return j.is_string();
}
std::size_t size(const Json& j) {
    return j.size();
}
const Json& at(const Json& j, std::size_t i) {
    return j[i];
}
const std::string& text(const Json& j) {
    static const std::string empty;
    return j.is_string() ? j.get_ref<const std::string&>() : empty;
}

bool objectRef(const Json& j, LoadContext& ctx, const std::string& path, SceneObject** out) {
    *out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.fail(path, "expected \"#id\" or null");
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() < 2 || s[0] != '#')
        return ctx.fail(path, "expected \"#id\" or null, got \"" + s + "\"");
    SceneObject* obj = ctx.objectById(s.substr(1));
    if (!obj) return ctx.fail(path, "no object with id \"" + s.substr(1) + "\"");
    *out = obj;
    return true;
}

bool record(void* self, const RecordInfo& info, const Json& j, LoadContext& ctx,
            const std::string& path) {
    if (!j.is_object()) return ctx.fail(path, "expected an object of fields");
    std::string fieldPath; // one buffer for every field's path
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.findField(it.key());
        fieldPath.assign(path).append(".").append(it.key());
        if (!f) return ctx.fail(fieldPath, "unknown field \"" + it.key() + "\" of " + info.name);
        if (!f->type->load(f->address(self), it.value(), ctx, fieldPath)) return false;
    }
    return true;
}
} // namespace json

} // namespace bf
