#pragma once
// Which component fields clips may animate. The UI and render types are found by their
// registered type names and field names, so this module needs none of their headers:
// "color" and "alpha" go to the first colour target on the object (Image, Text and
// SpriteRenderer by default, field "color"), "groupAlpha" to its FadeGroup ("alpha").
// "Type.field" reaches a float or colour field of any registered component type.
#include <string>

#include "platform/animation/AnimationAsset.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace bf {

struct FieldInfo;

/// A bound clip track: where its sampled values go.
struct PropertySlot {
    AnimProperty property = AnimProperty::Position;
    Ref<SceneObject> object;
    Ref<Component> component; // colour, alpha and field targets
    const FieldInfo* field = nullptr;
    bool isColor = false; // a Color field (else a float)

    bool bound() const { return object.alive(); }
    /// Writes one sampled value; false when its target is gone.
    bool write(const float* values) const;
};

class AnimationProperties {
  public:
    /// Lets "color" and "alpha" tracks animate `field` (a Color) of `componentType`. Only
    /// before the first world exists (static registration); later calls are refused (false).
    static bool registerColorTarget(std::string componentType, std::string field = "color");
    /// Lets "groupAlpha" tracks animate `field` (a float) of `componentType`; as above.
    static bool registerGroupAlphaTarget(std::string componentType, std::string field = "alpha");
    /// Binds a track's property on `obj`; false with the reason when `obj` has nothing to animate.
    static bool bind(SceneObject& obj, const AnimTrack& track, PropertySlot& out, std::string& why);
};

} // namespace bf
