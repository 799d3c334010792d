#include "platform/physics/Collider.h"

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
    const Mat4& m = transform().localToWorld();
    WorldFrame f;
    f.origin = Vec3(m[3]);
    for (int i = 0; i < 3; ++i) {
        Vec3 c(m[i]);
        float len = glm::length(c);
        f.scale[i] = len;
        f.axis[i] = len > 1e-12f ? c / len : Vec3(i == 0, i == 1, i == 2);
    }
    Vec3 y = f.axis[1] - glm::dot(f.axis[1], f.axis[0]) * f.axis[0];
    f.axis[1] = glm::length(y) > 1e-6f ? glm::normalize(y) : Vec3(0, 1, 0);
    Vec3 z = glm::cross(f.axis[0], f.axis[1]);
    // Keep a mirrored frame mirrored so the z axis still points where the object's does.
    f.axis[2] = glm::dot(z, Vec3(m[2])) < 0.0f ? -z : z;
    return f;
}

Vec3 Collider::WorldFrame::point(const Vec3& local) const {
    return origin + axis[0] * (local.x * scale[0]) + axis[1] * (local.y * scale[1]) +
           axis[2] * (local.z * scale[2]);
}

Collider::ShapeInputs Collider::currentInputs() const {
    return {transform().localToWorld(), shapeParams(), center};
}

} // namespace bf
