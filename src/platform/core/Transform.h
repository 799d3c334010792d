#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace bf {

class SceneObject;
class Transform;

/// Told when a watched transform's world pose may have changed (its own change or an
/// ancestor's) or its object's layer changed. Told once per change after the world pose was
/// last read, so a watcher that reads it when told hears of every change.
class TransformWatcher {
  public:
    virtual ~TransformWatcher() = default;
    virtual void transformChanged(Transform& t) = 0;
};

/// Local pose (position, rotation, scale) of a scene object under its parent, with world
/// accessors. The world matrix is cached and invalidated down the hierarchy on change.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    /// Local rotation as Euler degrees (z, then x, then y), each 0..360.
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);

    Vec3 position() const;
    Quat rotation() const;
    /// World scale, ignoring any skew from rotated, non-uniformly scaled parents.
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    /// Local-to-world matrix (cached).
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const;
    Vec3 inverseTransformDirection(const Vec3& world) const;

    /// Moves by a displacement in world space.
    void translate(const Vec3& worldDelta);
    /// Rotates by Euler degrees about the object's own axes.
    void rotate(const Vec3& degrees);
    /// Turns the forward axis at the point, world up as up.
    void lookAt(const Vec3& point, const Vec3& up = kWorldUp);

    Transform* parent() const;
    /// Reparents; keepWorld keeps the world pose, otherwise the local pose is kept.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int i) const;
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;
    /// Grows each time the world pose may have changed (own or an ancestor's change); a
    /// cache of something derived from the pose is current while this count is unchanged.
    std::uint32_t changeCount() const { return changes_; }
    /// The one watcher told of this transform's changes, or null.
    TransformWatcher* watcher() const { return watcher_; }
    void setWatcher(TransformWatcher* w) { watcher_ = w; }

  private:
    friend class SceneObject;
    friend class World;
    friend class SceneLoader;
    friend class ObjectBuilder;
    void markDirty();
    void tellWatcher() {
        if (watcher_) watcher_->transformChanged(*this);
    }
    /// Moves this transform under `parent` (or makes it a root) in both child lists, and
    /// nothing more: poses, activity and hooks are the caller's. The one place the links
    /// change.
    void link(Transform* parent);

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
    std::uint32_t changes_ = 0;
    TransformWatcher* watcher_ = nullptr;
};

} // namespace bf
