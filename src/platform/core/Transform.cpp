/*
 * Keeps a position, rotation and scale relative to the parent and derives world values from them.
 * Setters end in markDirty(), and localToWorld() rebuilds the cached matrix on demand, parents
 * first. World-space setters convert into the parent's space and then go through the local ones,
 * so there is one path for change tracking.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace bf {

// Relies on the rule that everything below a dirty transform is dirty. It holds because
// localToWorld() cleans the ancestors before the node itself. Clearing dirty_ anywhere else
// without a following markDirty() would leave stale matrices below.
void Transform::markDirty() {
    if (dirty_) return; // descendants are dirty already
    dirty_ = true;
    ++changes_;
    tellWatcher();
    for (Transform* c : children_)
        c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    // Normalized because repeated products drift from unit length, which would add scale to the
    // matrix.
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}
Vec3 Transform::localEulerAngles() const {
    return quatToEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const Vec3& d) {
    setLocalRotation(eulerToQuat(d));
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Translation × rotation × scale, composed column by column.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        const Mat4 local(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f),
                         Vec4(r[2] * localScale_.z, 0.0f), Vec4(localPosition_, 1.0f));
        // The recursive call cleans the whole chain upwards, so a clean node has no dirty
        // ancestor.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}
Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}
Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
// Multiplied axis by axis, ignoring rotation, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
void Transform::setPosition(const Vec3& p) {
    // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
    setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p);
}
void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
Vec3 Transform::eulerAngles() const {
    return quatToEuler(rotation());
}
void Transform::setEulerAngles(const Vec3& d) {
    setRotation(eulerToQuat(d));
}
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::forward() const {
    return rotation() * kWorldForward;
}
Vec3 Transform::right() const {
    return rotation() * kWorldRight;
}
Vec3 Transform::up() const {
    return rotation() * kWorldUp;
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorld() * Vec4(p, 1));
}
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocal() * Vec4(p, 1));
}
// Directions use the rotation alone, so position and scale do not affect them, unlike points.
Vec3 Transform::transformDirection(const Vec3& d) const {
    return rotation() * d;
}
Vec3 Transform::inverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::translate(const Vec3& d) {
    setPosition(position() + d);
}
void Transform::rotate(const Vec3& degrees) {
    // Multiplying on the right turns about the transform's own axes; translate() by contrast moves
    // along world axes.
    setLocalRotation(localRotation_ * eulerToQuat(degrees));
}
void Transform::lookAt(const Vec3& point, const Vec3& up) {
    Vec3 dir = point - position();
    // A target at the transform's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-7f) return;
    setRotation(lookRotation(dir, up));
}

Transform* Transform::parent() const {
    return parent_;
}

// Refuses the present parent, itself and its own descendants, which would close a loop and make
// the upward recursions endless.
void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    // World values must be read before link(), after which they would be computed through the new
    // parent.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    link(parent);
    // Cleared so that markDirty() can't return early and is sure to count the change and tell the
    // watcher.
    dirty_ = false;
    markDirty();
    if (keepWorld) {
        setPosition(p);
        setRotation(r);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // Divides by the parent's scale and restores its sign: world 6 under -2 gives 6 / 2 * -1 =
        // -3. A zero parent scale is divided as 1e-12 and counts as positive, avoiding a division
        // by zero.
        setLocalScale(s / glm::max(glm::abs(ps), Vec3(1e-12f)) * glm::sign(ps + Vec3(1e-30f)));
    }
    // Comes last so that hooks run by the change of activity see the final pose.
    owner_->onParentChanged(wasActive);
}

// Changes the links only, with no loop check or notification. The remaining siblings keep their
// order and a new child goes last.
void Transform::link(Transform* parent) {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

Transform& Transform::child(int i) const {
    // Throws std::out_of_range for a bad index; a negative one becomes a huge size_t and fails the
    // same check.
    return *children_.at(static_cast<size_t>(i));
}

int Transform::siblingIndex() const {
    // A root gives 0 whatever its place among the world's roots.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Walks up through all ancestors, so grandchildren count, but a transform is not a child of
// itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

} // namespace bf
