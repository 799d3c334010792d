#pragma once
// Target paths of scenario scripts, as written: a component type and steps
// (`gameManager.Objective.sprite`, `Spawner.items[2]`, `gameManager.hud/Score`), or an
// object path from the scene root with steps (`/Canvas/Pause`, `/Canvas[0].Button`).
#include <string>
#include <string_view>
#include <vector>

namespace bf {
struct FieldType;
class TypeInfo;
} // namespace bf

namespace bf::scenario {

struct TargetStep {
    enum class Kind {
        Member, // .name: a field, or on an object a component type (or a field of one)
        Index,  // [i]: a list element, or on an object its child i
        Child,  // /name: a child object by name
    };
    Kind kind = Kind::Member;
    std::string name;
    int index = 0;
};

struct TargetPath {
    std::string text;              // as written
    std::string typeName;          // the starting component type; empty for an object path
    std::vector<TargetStep> steps; // an object path starts with Child steps from the root
};

/// Splits a target into its start and steps. False (and a message) when it is not a target.
bool parseTarget(std::string_view text, TargetPath& out, std::string& error);

/// Checks what can be known before the scene exists: the starting type is registered and
/// its first member is one of its fields or a component type. Sets `field` when the target
/// surely names a field of that type (through nested records), else null.
bool checkTarget(const TargetPath& target, std::string& error, const FieldType** field);

/// The registered type of that name, or null.
const TypeInfo* findType(std::string_view name);
/// " (did you mean X?)" when a registered type matches the name but for case, else "".
std::string typeHint(std::string_view name);

} // namespace bf::scenario
