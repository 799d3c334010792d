#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/TypeRegistry.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace bf {

BF_TYPE_NAME(Collider, "Collider")

PhysicsBody* Collider::attachedBody() const {
    for (Component* c : object().components()) { // no list is made: asked for per route
        auto* b = dynamic_cast<PhysicsBody*>(c);
        if (b && b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

void Collider::onEnable() {
    world().service<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* p = world().findService<PhysicsWorld>()) p->removeCollider(*this);
}

Collider::WorldFrame Collider::worldFrame() const {
    return WorldFrame::of(transform());
}

Collider::WorldFrame Collider::WorldFrame::of(const Transform& t) {
    const Mat4& m = t.localToWorld();
    const Vec3& s = t.localScale();
    if (t.parent() || s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return of(m);
    // A root's frame is its own rotation, turned over along mirrored axes: no lengths to take.
    WorldFrame f;
    f.origin = Vec3(m[3]);
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    for (int i = 0; i < 3; ++i) {
        f.axis[i] = s[i] < 0.0f ? -r[i] : r[i];
        f.scale[i] = std::abs(s[i]);
    }
    return f;
}

Collider::WorldFrame Collider::WorldFrame::of(const Mat4& m) {
    WorldFrame f;
    f.origin = Vec3(m[3]);
    for (int i = 0; i < 3; ++i)
        f.scale[i] = glm::length(Vec3(m[i]));
    // The z axis follows from the other two; only its length is needed from the matrix.
    for (int i = 0; i < 2; ++i)
        f.axis[i] =
            f.scale[i] > 1e-12f ? Vec3(m[i]) * (1.0f / f.scale[i]) : Vec3(i == 0, i == 1, 0);
    Vec3 y = f.axis[1] - glm::dot(f.axis[1], f.axis[0]) * f.axis[0];
    float y2 = glm::dot(y, y);
    f.axis[1] = y2 > 1e-12f ? y * (1.0f / std::sqrt(y2)) : Vec3(0, 1, 0);
    Vec3 z = glm::cross(f.axis[0], f.axis[1]);
    // Keep a mirrored frame mirrored so the z axis still points where the object's does.
    f.axis[2] = glm::dot(z, Vec3(m[2])) < 0.0f ? -z : z;
    return f;
}

} // namespace bf
