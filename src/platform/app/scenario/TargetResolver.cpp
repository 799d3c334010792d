/*
 * Walks a parsed target through the live world to the object, component or field it names.
 * resolveTarget runs one Walker, whose node_ moves along the steps and whose node_.where grows
 * with it for messages. References are followed only when a further step needs what they point to,
 * so a path that ends on one yields the field itself; asObject and asComponent follow it then. The
 * resulting node holds raw pointers into the world, so it is good only while what they point to
 * lives.
 */
#include "platform/app/scenario/TargetResolver.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace bf::scenario {

namespace {

using Kind = TargetNode::Kind;
using StepKind = TargetStep::Kind;

// A field type that scripts may read but not set.
template <class V> const FieldType& readOnly() {
    // A copy made once for each V, so the type from fieldTypeOf keeps its write and the address
    // stays valid for the node's type pointer.
    static const FieldType type = [] {
        FieldType t = fieldTypeOf<V>();
        t.write = nullptr;
        return t;
    }();
    return type;
}

std::string stepText(const TargetStep& s) {
    switch (s.kind) {
    case StepKind::Member:
        return "." + s.name;
    case StepKind::Index:
        return "[" + std::to_string(s.index) + "]";
    case StepKind::Child:
        return "/" + s.name;
    }
    return "";
}

// Walks one path; `node` is where the walk stands, `node.where` what has been walked.
class Walker {
  public:
    Walker(World& world, const TargetPath& path, std::string& error)
        : world_(world), path_(path), error_(error) {}

    // out is assigned only after the last step succeeds, so a failed walk leaves the caller's node
    // as it was.
    bool walk(TargetNode& out) {
        std::size_t i = 0;
        if (!path_.typeName.empty()) {
            if (!startAtType()) return false;
        } else {
            if (path_.steps.empty() || path_.steps[0].kind != StepKind::Child) {
                return fail("not an object path");
            }
            // A null parent means the scene roots. child may take several steps and leaves i on
            // the last one, hence the ++i after it.
            if (!child(nullptr, i)) return false;
            ++i;
        }
        for (; i < path_.steps.size(); ++i) {
            if (!step(i)) return false;
        }
        out = node_;
        return true;
    }

  private:
    bool fail(const std::string& what) {
        error_ = what;
        return false;
    }

    bool startAtType() {
        const TypeInfo* type = findType(path_.typeName);
        if (!type)
            return fail("unknown component type \"" + path_.typeName + "\"" +
                        typeHint(path_.typeName));
        // The type's own instance is preferred, but it may belong to another world; then this
        // world is searched, active components first.
        Component* c = type->instance ? type->instance() : nullptr;
        if (c && &c->world() != &world_) c = nullptr;
        if (!c) c = world_.findComponent(*type);
        if (!c) {
            // None active: an inactive one can still be looked at (expect-active ... false).
            auto all = world_.findComponents(*type, true);
            if (!all.empty()) c = all.front();
        }
        if (!c) return fail("no " + type->name + " component in the scene");
        setComponent(*c);
        node_.where = path_.typeName;
        return true;
    }

    void setObject(SceneObject& o) {
        node_.kind = Kind::Object;
        node_.object = &o;
        node_.component = nullptr;
        node_.address = nullptr;
        node_.type = nullptr;
    }
    void setComponent(Component& c) {
        node_.kind = Kind::Component;
        node_.object = &c.object();
        node_.component = &c;
        node_.address = nullptr;
        node_.type = nullptr;
    }
    // object and component keep the owner of the field, which heldMaterial needs to find the
    // renderer's slot.
    void setField(void* address, const FieldType& type) {
        node_.kind = Kind::Field;
        node_.address = address;
        node_.type = &type;
    }

    // A reference field stands for what it refers to.
    bool followReference() {
        // Anything that is not a reference passes unchanged with true, so callers test for
        // Kind::Field afterwards to spot a plain value.
        if (node_.kind != Kind::Field) return true;
        FieldKind k = node_.type->kind;
        if (k != FieldKind::ObjectRef && k != FieldKind::ComponentRef) return true;
        FieldValue v = node_.type->read(node_.address);
        if (!v.ref) return fail(node_.where + " is empty");
        if (k == FieldKind::ObjectRef) {
            setObject(*static_cast<SceneObject*>(v.ref));
        } else {
            setComponent(*static_cast<Component*>(v.ref));
        }
        return true;
    }

    bool step(std::size_t& i) {
        const TargetStep& s = path_.steps[i];
        bool ok = true;
        switch (s.kind) {
        case StepKind::Member:
            ok = member(s.name);
            break;
        case StepKind::Index:
            ok = index(s.index);
            break;
        case StepKind::Child:
            if (!followReference()) return false;
            if (node_.kind == Kind::Field) {
                return fail(node_.where + " is a " + node_.type->name + ", not an object");
            }
            // child adds its own text to where, as the name may span several steps, so the append
            // below is skipped.
            return child(node_.object, i);
        }
        // Only after success, so a message names the last place reached.
        if (ok) node_.where += stepText(s);
        return ok;
    }

    bool member(const std::string& name) {
        // Compares addresses, so a copy of the type, such as readOnly makes, would not match.
        if (node_.kind == Kind::Field && node_.type == &fieldTypeOf<MaterialAsset>())
            return materialMember(name);
        if (node_.kind == Kind::Field) {
            if (node_.type->kind == FieldKind::Record) {
                const FieldInfo* f = node_.type->record->findField(name);
                if (!f)
                    return fail(node_.where + " (" + node_.type->name + ") has no field \"" + name +
                                "\"");
                // The record's address is the base here, so nested records chain: each step starts
                // from the address the one before it found.
                setField(f->address(node_.address), *f->type);
                return true;
            }
            if (!followReference()) return false;
            // A followed reference is now an object or component; what is still a field has no
            // members to enter.
            if (node_.kind == Kind::Field) {
                return fail(node_.where + " is a " + node_.type->name + " and has no field \"" +
                            name + "\"");
            }
        }
        if (node_.kind == Kind::Component) {
            Component& c = *node_.component;
            // The component's own field wins over a component type of the same name, as in
            // checkTarget.
            if (const FieldInfo* f = c.type().findField(name)) {
                setField(f->address(c.type().self(&c)), *f->type);
                return true;
            }
            // A name that is no type stops here, so from a component the fields of its sibling
            // components are not searched; from an object they are.
            if (!findType(name))
                return fail(node_.where + " (" + c.type().name + ") has no field \"" + name + "\"");
        }
        return objectMember(*node_.object, name);
    }

    // A material handle's .color and .offset (of the main texture) read the material as it
    // is held: on a renderer, the one its slot draws with (its own copy once it has one,
    // else the shared asset); elsewhere, the material the handle names.
    bool materialMember(const std::string& name) {
        Material* m = heldMaterial();
        if (!m) return fail(node_.where + " names no material");
        if (name == "color") {
            // The address points into the material itself, and the type has no write, so a script
            // can see the colour but not set it.
            setField(&m->color, readOnly<Color>());
        } else if (name == "offset") {
            setField(&m->mainTexture().offset, readOnly<Vec2>());
        } else {
            return fail(node_.where + " is a material; it has color and offset, no \"" + name +
                        "\"");
        }
        return true;
    }

    Material* heldMaterial() const {
        const auto* handle = static_cast<const MaterialAsset*>(node_.address);
        if (auto* r = dynamic_cast<Renderer*>(node_.component)) {
            // The handle is matched by its address, not its value, to learn its slot:
            // materialAsset is slot 0 and extraMaterialAssets[1] is slot 2.
            if (handle == &r->materialAsset) return r->sharedMaterial(0);
            for (std::size_t i = 0; i < r->extraMaterialAssets.size(); ++i) {
                if (handle == &r->extraMaterialAssets[i])
                    return r->sharedMaterial(static_cast<int>(i) + 1);
            }
        }
        return handle->get();
    }

    // On an object, .Type is its component of that type; any other name is a field of the
    // first of its components that has one by that name.
    bool objectMember(SceneObject& obj, const std::string& name) {
        // A registered type name is final: if the object lacks that component the walk fails
        // without trying fields.
        if (const TypeInfo* type = findType(name)) {
            Component* c = obj.getComponent(*type);
            if (!c) return fail(obj.path() + " has no " + name + " component");
            setComponent(*c);
            return true;
        }
        for (Component* c : obj.components()) {
            if (const FieldInfo* f = c->type().findField(name)) {
                // setComponent must come first, because it clears the address and type that
                // setField fills in.
                setComponent(*c);
                setField(f->address(c->type().self(c)), *f->type);
                return true;
            }
        }
        return fail(obj.path() + " has no component type or field \"" + name + "\"" +
                    typeHint(name));
    }

    bool index(int i) {
        if (node_.kind == Kind::Field && node_.type->kind == FieldKind::List) {
            std::size_t n = node_.type->size(node_.address);
            // parseTarget lets only digits through, so i is not negative and the cast keeps its
            // value; a null answer means there is no such element.
            void* at = node_.type->at(node_.address, static_cast<std::size_t>(i));
            if (!at) {
                return fail(node_.where + " has " + std::to_string(n) + " element" +
                            (n == 1 ? "" : "s") + ", no [" + std::to_string(i) + "]");
            }
            setField(at, *node_.type->element);
            return true;
        }
        if (!followReference()) return false;
        if (node_.kind == Kind::Field)
            return fail(node_.where + " is a " + node_.type->name + ", not a list");
        // A component stands for its object here, so Spawner[0] is the first child of the object
        // that holds the Spawner.
        SceneObject& obj = *node_.object;
        SceneObject* c = obj.child(i);
        if (!c) {
            int n = obj.childCount();
            return fail(obj.path() + " has " + std::to_string(n) + " child" +
                        (n == 1 ? "" : "ren") + ", no [" + std::to_string(i) + "]");
        }
        setObject(*c);
        return true;
    }

    // A child by name. Object names may hold dots, so the longest name that joins this step
    // with the .member steps after it and names a child wins.
    bool child(SceneObject* parent, std::size_t& i) {
        std::size_t last = i;
        while (last + 1 < path_.steps.size() && path_.steps[last + 1].kind == StepKind::Member)
            ++last;
        // Tries the longest join first. /a.b.c has steps a, b and c: a.b.c is tried, then a.b,
        // then a. If a.b exists, i ends on b and .c becomes the next step. Testing end before
        // lowering it lets the body run for end == i, even at 0, without a wrapped index.
        for (std::size_t end = last + 1; end-- > i;) {
            std::string name = path_.steps[i].name;
            for (std::size_t k = i + 1; k <= end; ++k)
                name += "." + path_.steps[k].name;
            SceneObject* found = nullptr;
            if (parent) {
                found = parent->findChild(name);
            } else {
                // Of several roots with the same name the first in roots() is taken.
                for (SceneObject* r : world_.roots()) {
                    if (r->name() == name) {
                        found = r;
                        break;
                    }
                }
            }
            if (found) {
                setObject(*found);
                node_.where += "/" + name;
                i = end;
                return true;
            }
        }
        if (!parent) return fail("no object \"/" + path_.steps[i].name + "\" at the scene root");
        return fail(parent->path() + " has no child \"" + path_.steps[i].name + "\"");
    }

    World& world_;
    const TargetPath& path_;
    std::string& error_;
    TargetNode node_;
};

} // namespace

bool resolveTarget(World& world, const TargetPath& path, TargetNode& out, std::string& error) {
    Walker w(world, path, error);
    if (!w.walk(out)) {
        // The walk sets only the reason; the target goes in front, as in: target Spawner.items[9]:
        // Spawner.items has 3 elements, no [9].
        error = "target " + path.text + ": " + error;
        return false;
    }
    return true;
}

SceneObject* asObject(const TargetNode& node, std::string& error) {
    switch (node.kind) {
    case Kind::Object:
        return node.object;
    case Kind::Component:
        return &node.component->object();
    case Kind::Field:
        break;
    }
    // The walk leaves a final reference unfollowed, so it is read here; a component reference
    // gives the object that component sits on.
    if (node.type->kind == FieldKind::ObjectRef || node.type->kind == FieldKind::ComponentRef) {
        FieldValue v = node.type->read(node.address);
        if (!v.ref) {
            error = node.where + " is empty";
            return nullptr;
        }
        if (node.type->kind == FieldKind::ObjectRef) return static_cast<SceneObject*>(v.ref);
        return &static_cast<Component*>(v.ref)->object();
    }
    error = node.where + " is a " + node.type->name + ", not an object";
    return nullptr;
}

Component* asComponent(const TargetNode& node, std::string& error) {
    switch (node.kind) {
    case Kind::Component:
        return node.component;
    case Kind::Object:
        error = node.where + " is an object; name one of its components (" + node.where + ".Type)";
        return nullptr;
    case Kind::Field:
        break;
    }
    // An object reference is refused like an object, since neither says which component is meant.
    if (node.type->kind == FieldKind::ComponentRef) {
        FieldValue v = node.type->read(node.address);
        if (!v.ref) {
            error = node.where + " is empty";
            return nullptr;
        }
        return static_cast<Component*>(v.ref);
    }
    error = node.where + " is a " + node.type->name + ", not a component";
    return nullptr;
}

std::string describeObject(const SceneObject& obj) {
    return obj.path();
}

std::string describeComponent(const Component& c) {
    return c.object().path() + "." + c.type().name;
}

} // namespace bf::scenario
