#pragma once
// The loading context of a scene file and the few JSON helpers field loaders use, so that
// component headers need not pull in the JSON library.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/FieldType.h"

namespace bf {

class Component;
class RecordInfo;
class SceneObject;
struct TemplateDef;

/// Where a value sits in its file, for error lines ("objects[2].components[0].fields.speed").
/// Readers build one on the stack per level they descend; it is spelled out only on a fault.
class JsonPath {
  public:
    /// A key of the document.
    explicit JsonPath(std::string_view key) : key_(key) {}
    /// A start spelled by spell(context) when needed, for values read after their parents.
    JsonPath(std::string (*spell)(const void*), const void* context)
        : spell_(spell), context_(context), kind_(Kind::Spelled) {}
    /// A key of an object at parent.
    JsonPath(const JsonPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
    /// An item of a list at parent.
    JsonPath(const JsonPath& parent, std::size_t index)
        : parent_(&parent), index_(index), kind_(Kind::Index) {}
    /// The path as error lines show it.
    std::string str() const;

  private:
    enum class Kind { Key, Index, Spelled };
    const JsonPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    std::string (*spell_)(const void*) = nullptr;
    const void* context_ = nullptr;
    Kind kind_ = Kind::Key;
};

class LoadContext {
  public:
    virtual ~LoadContext() = default;
    /// The object with this id in the file being loaded, or null.
    virtual SceneObject* objectById(std::string_view id) = 0;
    /// A template by name: the file's own first, then those loaded before.
    virtual std::shared_ptr<const TemplateDef> templateByName(const std::string& name) = 0;
    /// Records the first error; always returns false.
    bool fail(const JsonPath& path, const std::string& message) {
        if (error.empty()) error = path.str() + ": " + message;
        return false;
    }
    std::string error;
};

namespace json {
bool isNull(const SceneJson& j);
bool isArray(const SceneJson& j);
bool isObject(const SceneJson& j);
bool isString(const SceneJson& j);
std::size_t size(const SceneJson& j);
const SceneJson& at(const SceneJson& j, std::size_t i);
/// The text of a string value; empty for any other.
std::string_view text(const SceneJson& j);
/// Loads "#id" or null into *out; false (with the error in ctx) otherwise.
bool objectRef(const SceneJson& j, LoadContext& ctx, const JsonPath& path, SceneObject** out);
/// Whether loading a value of this type looks objects up by id, so that it must wait until
/// every object of the file is known.
bool namesObjects(const FieldType& type);
/// Loads the fields of a record from a JSON object, reporting unknown names.
bool record(void* self, const RecordInfo& info, const SceneJson& j, LoadContext& ctx,
            const JsonPath& path);
} // namespace json

/// Component of the object matching isA, or null.
Component* findComponentWhere(SceneObject& obj, bool (*isA)(Component*));

} // namespace bf
