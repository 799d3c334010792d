#pragma once
// The loading context of a scene file and the few JSON helpers field loaders use, so that
// component headers need not pull in the JSON library.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/FieldType.h"

namespace bf {

class Component;
class RecordInfo;
class SceneObject;
struct TemplateDef;

class LoadContext {
  public:
    virtual ~LoadContext() = default;
    /// The object with this id in the file being loaded, or null.
    virtual SceneObject* objectById(const std::string& id) = 0;
    /// A template by name: the file's own first, then those loaded before.
    virtual std::shared_ptr<const TemplateDef> templateByName(const std::string& name) = 0;
    /// Records the first error; always returns false.
    bool fail(const std::string& path, const std::string& message) {
        if (error.empty()) error = path + ": " + message;
        return false;
    }
    std::string error;
};

namespace json {
bool isNull(const Json& j);
bool isArray(const Json& j);
bool isObject(const Json& j);
bool isString(const Json& j);
std::size_t size(const Json& j);
const Json& at(const Json& j, std::size_t i);
const std::string& text(const Json& j);
/// Loads "#id" or null into *out; false (with the error in ctx) otherwise.
bool objectRef(const Json& j, LoadContext& ctx, const std::string& path, SceneObject** out);
/// Loads the fields of a record from a JSON object, reporting unknown names.
bool record(void* self, const RecordInfo& info, const Json& j, LoadContext& ctx,
            const std::string& path);
} // namespace json

/// Component of the object matching isA, or null.
Component* findComponentWhere(SceneObject& obj, bool (*isA)(Component*));

} // namespace bf
