#pragma once
// Resolves target paths against the live world through the type registry.
#include <string>

#include "platform/app/scenario/TargetPath.h"

namespace bf {
class World;
class SceneObject;
class Component;
struct FieldType;
} // namespace bf

namespace bf::scenario {

/// What a target names right now: an object, a component, or a field (or list element)
/// of one. Valid until the world runs again.
struct TargetNode {
    enum class Kind { Object, Component, Field };
    Kind kind = Kind::Object;
    SceneObject* object = nullptr;   // Object
    Component* component = nullptr;  // Component; for a field, the component holding it
    void* address = nullptr;         // Field
    const FieldType* type = nullptr; // Field
    std::string where;               // how it was reached, for messages ("Foo.bar[2]")
};

/// Follows the path in the world. False (and a message naming the step) when a step
/// cannot be taken.
bool resolveTarget(World& world, const TargetPath& path, TargetNode& out, std::string& error);

/// The node as an object: a component's object, a reference field's target.
SceneObject* asObject(const TargetNode& node, std::string& error);
/// The node as a component: a component-reference field's target. Objects are not
/// components.
Component* asComponent(const TargetNode& node, std::string& error);

/// "/A/B" for an object, "/A/B.Type" for a component.
std::string describeObject(const SceneObject& obj);
std::string describeComponent(const Component& c);

} // namespace bf::scenario
