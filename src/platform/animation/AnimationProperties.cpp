/*
 * Turns a clip track into a PropertySlot and writes sampled values through it. bind looks up the
 * target once: the transform properties need only the object, Color, Alpha and GroupAlpha search
 * two tables of type and field names, and Field uses the names in the track. write then runs with
 * no name lookup and reaches the object and component through refs, so it reports false once
 * either is gone. The tables are shared by the whole process and accept new entries only while no
 * world exists.
 */
#include "platform/animation/AnimationProperties.h"

#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf {

namespace {

struct Target {
    std::string type;
    std::string field;
};

// Held in a function so that the list is built on first use. A registration during static start-up
// in another source file therefore finds the defaults already in place.
std::vector<Target>& colorTargets() {
    static std::vector<Target> t = {
        {"Image", "color"}, {"Text", "color"}, {"SpriteRenderer", "color"}};
    return t;
}

std::vector<Target>& groupAlphaTargets() {
    static std::vector<Target> t = {{"FadeGroup", "alpha"}};
    return t;
}

// Keeps one entry per type. Registering Image again with the field "tint" replaces its "color"
// entry and keeps its position in the list.
void addTarget(std::vector<Target>& list, std::string type, std::string field) {
    for (Target& t : list) {
        if (t.type == type) {
            t.field = std::move(field);
            return;
        }
    }
    list.push_back({std::move(type), std::move(field)});
}

// The field of a component if it has the wanted value type.
const FieldInfo* fieldOf(const Component& c, const std::string& name, bool wantColor,
                         bool acceptEither, bool& isColor) {
    const FieldInfo* f = c.type().findField(name);
    if (!f) return nullptr;
    bool color = f->type == &fieldTypeOf<Color>();
    bool flt = f->type == &fieldTypeOf<float>();
    // With acceptEither a Color or a float passes and wantColor is ignored; otherwise the type
    // must be exactly the wanted one.
    if (acceptEither ? !(color || flt) : (wantColor ? !color : !flt)) return nullptr;
    isColor = color;
    return f;
}

// The order of components on the object decides, not the order of the table. A component whose
// type matches but whose field is absent or of another type is passed over, and the search goes
// on.
bool bindComponent(SceneObject& obj, const std::vector<Target>& targets, bool wantColor,
                   PropertySlot& out) {
    for (Component* c : obj.components()) {
        for (const Target& t : targets) {
            if (c->type().name != t.type) continue;
            bool isColor = false;
            if (const FieldInfo* f = fieldOf(*c, t.field, wantColor, false, isColor)) {
                out.component = c;
                out.field = f;
                out.isColor = isColor;
                return true;
            }
        }
    }
    return false;
}

std::string names(const std::vector<Target>& targets) {
    std::string s;
    for (const Target& t : targets)
        s += (s.empty() ? "" : ", ") + t.type;
    return s;
}

} // namespace

namespace {
// The tables are fixed once a world exists, so no world sees them change under it.
bool open(const std::string& componentType) {
    if (!World::currentOrNull()) return true;
    engineError("animation target \"" + componentType + "\" registered after start; ignored");
    return false;
}
} // namespace

bool AnimationProperties::registerColorTarget(std::string componentType, std::string field) {
    if (!open(componentType)) return false;
    addTarget(colorTargets(), std::move(componentType), std::move(field));
    return true;
}

bool AnimationProperties::registerGroupAlphaTarget(std::string componentType, std::string field) {
    if (!open(componentType)) return false;
    addTarget(groupAlphaTargets(), std::move(componentType), std::move(field));
    return true;
}

bool AnimationProperties::bind(SceneObject& obj, const AnimTrack& track, PropertySlot& out,
                               std::string& why) {
    // A slot that is used again must not keep the component or field of an earlier binding.
    out = PropertySlot{};
    out.property = track.property;
    switch (track.property) {
    case AnimProperty::Position:
    case AnimProperty::Rotation:
    case AnimProperty::Scale:
        break;
    case AnimProperty::Color:
    case AnimProperty::Alpha:
        if (!bindComponent(obj, colorTargets(), true, out)) {
            why = "has no colour target (" + names(colorTargets()) + ")";
            return false;
        }
        break;
    case AnimProperty::GroupAlpha:
        if (!bindComponent(obj, groupAlphaTargets(), false, out)) {
            why = "has no fading group (" + names(groupAlphaTargets()) + ")";
            return false;
        }
        break;
    case AnimProperty::Field: {
        for (Component* c : obj.components()) {
            // The first component of the named type settles the outcome: if its field does not
            // fit, binding fails without trying a second one of that type.
            if (c->type().name != track.componentType) continue;
            bool isColor = false;
            const FieldInfo* f = fieldOf(*c, track.field, false, true, isColor);
            if (!f) {
                why = "has no float or colour field " + track.componentType + "." + track.field;
                return false;
            }
            // write reads four floats for a colour and one for a float, so a track of another
            // width is refused here, before any value is read.
            if ((isColor ? 4 : 1) != track.width) {
                why = track.componentType + "." + track.field + " takes " +
                      (isColor ? "a colour of 4 numbers" : "one number");
                return false;
            }
            out.component = c;
            out.field = f;
            out.isColor = isColor;
            break;
        }
        if (!out.component) {
            why = "has no " + track.componentType;
            return false;
        }
        break;
    }
    }
    // Set last, so after any failure above the slot's bound() stays false.
    out.object = &obj;
    return true;
}

bool PropertySlot::write(const float* v) const {
    SceneObject* obj = object.get();
    if (!obj) return false;
    Transform& t = obj->transform();
    switch (property) {
    case AnimProperty::Position:
        t.setLocalPosition(Vec3(v[0], v[1], v[2]));
        return true;
    case AnimProperty::Rotation:
        t.setLocalRotation(eulerToQuat(Vec3(v[0], v[1], v[2])));
        return true;
    case AnimProperty::Scale:
        t.setLocalScale(Vec3(v[0], v[1], v[2]));
        return true;
    default:
        break;
    }
    // The component can be destroyed while its object lives on, so it is checked separately.
    Component* c = component.get();
    if (!c) return false;
    // The casts below rely on bind having compared the field's type with Color and float.
    void* addr = field->address(c->type().self(c));
    if (!isColor) {
        *static_cast<float*>(addr) = v[0];
        return true;
    }
    Color& col = *static_cast<Color*>(addr);
    // Alpha changes one channel of the colour and leaves red, green and blue as they are.
    if (property == AnimProperty::Alpha) {
        col.a = v[0];
    } else {
        col = Color{v[0], v[1], v[2], v[3]};
    }
    return true;
}

} // namespace bf
