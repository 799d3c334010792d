/*
 * Implements a scene graph node that owns its components and keeps its active state in step with
 * its World. Parent and child links live in the Transform; this class maps them to objects and
 * answers when a link changes. Until inWorld_ is set, changes are only recorded, with no hooks run
 * and no root list updated.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/ComponentPool.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf {

namespace {
ComponentPool& objectPool() {
    // Never destroyed: a world kept in a static may let go of its objects after this would.
    static ComponentPool* pool = new ComponentPool(sizeof(SceneObject), alignof(SceneObject));
    return *pool;
}
} // namespace

// The class is final, so every allocation is one object's size.
void* SceneObject::operator new(std::size_t) {
    return objectPool().allocate();
}
void SceneObject::operator delete(void* p) {
    objectPool().free(p);
}

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

// Each component is killed before its type destroys it, as the pointer is no longer usable
// afterwards.
SceneObject::~SceneObject() {
    for (Component* c : components_) {
        c->kill();
        c->type().destroy(c);
    }
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    activeSelf_ = on;
    if (!inWorld_) return;
    // An own flag turned on under an inactive parent is only stored; the tree becomes active when
    // the parent does.
    bool parentActive = !parent() || parent()->activeInHierarchy();
    if (on && parentActive) world_->activateTree(*this);
    if (!on && activeInHierarchy_) world_->deactivateTree(*this);
}

SceneObject* SceneObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->object() : nullptr;
}

SceneObject* SceneObject::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &transform_.child(i).object();
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (int i = 0; i < childCount(); ++i) {
        SceneObject* c = child(i);
        if (c->name() == name) return c;
    }
    return nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    transform_.setParent(parent ? &parent->transform() : nullptr, keepWorld);
}

// Called by Transform::setParent() after relinking, with the active state from before. An active
// object moved under an inactive parent is deactivated here, though its own flag stays on.
void SceneObject::onParentChanged(bool wasActive) {
    if (!inWorld_) return;
    auto& roots = world_->roots_;
    auto it = std::find(roots.begin(), roots.end(), this);
    if (parent() && it != roots.end()) roots.erase(it);
    if (!parent() && it == roots.end()) roots.push_back(this);
    bool nowActive = activeSelf_ && (!parent() || parent()->activeInHierarchy());
    if (nowActive && !wasActive) world_->activateTree(*this);
    if (!nowActive && wasActive) world_->deactivateTree(*this);
}

// Only sets up ownership and order; the world's part is done by addComponent().
void SceneObject::attach(Component* c) {
    c->object_ = this;
    components_.push_back(c);
}

Component& SceneObject::addComponent(const TypeInfo& type) {
    Component* c = type.create();
    // Set before the world sees the component, since type() is needed for lookup and for the
    // destructor.
    c->type_ = &type;
    attach(c);
    if (inWorld_) world_->attachComponent(*this, *c);
    return *c;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (Component* c : components_) {
        // Matches the exact type only, whereas the template version also finds derived classes
        // through its cast.
        if (&c->type() == &type) return c;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    std::string p = parent() ? parent()->path() : std::string();
    return p + "/" + name_;
}

} // namespace bf
