#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace bf {

class World;
class TypeInfo;

/// An entity of the scene graph: name, tag, layer, own active flag, transform and
/// components. Created and owned by a World.
class SceneObject final : public Live {
  public:
    ~SceneObject() override;
    // Objects come from one pool, a chunk at a time: a scene load makes thousands.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) {
        if ((layer & 31) == layer_) return;
        layer_ = layer & 31;
        transform_.tellWatcher();
    }

    /// Own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Own flag and every ancestor's.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own flag; runs creation, enable and disable hooks down the hierarchy.
    void setActive(bool on);

    /// Kept across scene loads (roots only take effect).
    bool keptAcrossLoads() const { return keep_; }
    void keepAcrossLoads(bool on = true) { keep_ = on; }
    /// Destroy requested at the end of this frame.
    bool destroyPending() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;
    int childCount() const { return transform_.childCount(); }
    /// Child i, or null when out of range.
    SceneObject* child(int i) const;
    /// Direct child by exact name, active or not.
    SceneObject* findChild(std::string_view name) const;
    void setParent(SceneObject* parent, bool keepWorld = true);

    /// Adds a component of type T; runs its creation and enable hooks when the object is
    /// active and part of the world.
    template <class T> T& addComponent();
    Component& addComponent(const TypeInfo& type);

    template <class T> T* getComponent() const {
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
    /// First T on this object or a descendant (depth first); inactive ones only if asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (int i = 0; i < childCount(); ++i) {
            if (T* t = child(i)->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    const std::vector<Component*>& components() const { return components_; }

    /// Object path from the scene root, "/A/B".
    std::string path() const;

  private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;
    friend class ObjectBuilder;
    SceneObject(World& world, std::string name);
    void onParentChanged(bool wasActive);
    void attach(Component* c);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (int i = 0; i < childCount(); ++i)
            child(i)->collectInChildren(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set when the object joins the world
    bool keep_ = false;
    bool inWorld_ = false; // false while staged by a scene load
    bool destroyPending_ = false;
    bool destroyed_ = false;
    std::uint64_t sequence_ = 0;
    std::size_t worldIndex_ = 0;
    Transform transform_;
    std::vector<Component*> components_;
};

} // namespace bf

#include "platform/core/TypeRegistry.h"

namespace bf {
template <class T> T& SceneObject::addComponent() {
    return static_cast<T&>(addComponent(typeOf<T>()));
}
} // namespace bf
