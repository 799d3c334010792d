/*
 * Checks that the shape a collider works out from its fields and its object's transform is right,
 * and that it reaches the collision kernel. The first test compares two objects with equal
 * transforms, one a root and one under an untouched parent, whose frames are found in different
 * ways. The second fills a world with colliders, changes their fields after adding them, runs one
 * physics step and then looks each one up in the kernel by its bounds. The step has to come before
 * the lookup, since that is what the test expects to bring the kernel up to date.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace bf::test {
namespace {

void expectNear(const Vec3& a, const Vec3& b, const char* what, const char* name) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " " << i << ": " << name;
}

// A root's frame comes from its own rotation and scale, any other from its world matrix:
// a collider must take the same shape both ways, mirrored and flattened scales included.
TEST(Collider, ARootTakesTheShapeItHasUnderAStillParent) {
    struct Case {
        const char* name;
        Vec3 scale;
        Vec3 euler;
    };
    const Case cases[] = {
        {"plain", {1, 1, 1}, {0, 0, 0}},
        {"turned and stretched", {3, 0.5f, 2}, {30, 45, 60}},
        {"mirrored in x", {-2, 1, 1}, {10, 80, 0}},
        {"mirrored in two axes", {-1, -3, 1}, {0, 0, 90}},
        {"mirrored in all", {-1, -1, -2}, {45, 0, 45}},
        {"flattened", {1, 0, 1}, {20, 0, 0}},
    };
    for (const Case& c : cases) {
        World world;
        // Left at its default transform, so the child's world placement equals its local values
        // and can be compared directly with the root's.
        SceneObject& still = world.createObject("Still");
        SceneObject& root = world.createObject("Root");
        SceneObject& child = world.createObject("Child", &still);
        for (SceneObject* o : {&root, &child}) {
            o->transform().setPosition({1, 2, 3});
            o->transform().setLocalEulerAngles(c.euler);
            o->transform().setLocalScale(c.scale);
            // An off-centre box makes its centre pass through rotation and scale too, so a lost
            // mirror sign shows in the position as well as in the axes.
            o->addComponent<BoxCollider>().center = {0.5f, 0, 0.25f};
            o->addComponent<CapsuleCollider>().axis = 0;
        }
        const phys::Shape box[] = {root.getComponent<BoxCollider>()->worldShape(),
                                   child.getComponent<BoxCollider>()->worldShape()};
        expectNear(box[0].center, box[1].center, "box centre", c.name);
        expectNear(box[0].halfExtents, box[1].halfExtents, "box half size", c.name);
        for (int i = 0; i < 3; ++i)
            expectNear(box[0].axes[i], box[1].axes[i], "box axis", c.name);
        const phys::Shape pill[] = {root.getComponent<CapsuleCollider>()->worldShape(),
                                    child.getComponent<CapsuleCollider>()->worldShape()};
        // The ends are compared in order, so a capsule with a and b swapped counts as different.
        expectNear(pill[0].a, pill[1].a, "capsule end", c.name);
        expectNear(pill[0].b, pill[1].b, "capsule end", c.name);
        EXPECT_NEAR(pill[0].radius, pill[1].radius, 1e-5f) << c.name;
    }
}

// A scene just loaded sets the fields of thousands of colliders after they arrive; the first
// step shapes them on several threads. Every collider's proxy must then hold its shape and
// flags: objects with one collider or two, with and without a body, moved or not.
TEST(Collider, ThousandsOfFieldsSetOnArrivalReachTheFirstStep) {
    World world;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 6000; ++i) {
        SceneObject& o = world.createObject("o");
        // A grid 80 wide and 75 deep, one unit apart. Object 90, for example, stands at (10, 0,
        // 1), gets a box 0.9 wide, a second collider and a body, and is then lifted by 2.
        o.transform().setPosition({static_cast<float>(i % 80), 0.0f, static_cast<float>(i / 80)});
        o.transform().setLocalEulerAngles({static_cast<float>(i % 7) * 10.0f, 0, 0});
        Collider* c = nullptr;
        switch (i % 3) {
        case 0: {
            auto& b = o.addComponent<BoxCollider>();
            b.size = {0.5f + 0.01f * static_cast<float>(i % 50), 1.0f, 0.75f};
            c = &b;
            break;
        }
        case 1: {
            auto& s = o.addComponent<SphereCollider>();
            s.radius = 0.2f + 0.01f * static_cast<float>(i % 30);
            c = &s;
            break;
        }
        default: {
            auto& k = o.addComponent<CapsuleCollider>();
            k.radius = 0.3f;
            k.height = 1.0f + 0.02f * static_cast<float>(i % 40);
            c = &k;
        }
        }
        // Set through the base class after the component was added, like the sizes above, so a
        // shape taken on arrival would be out of date.
        c->isTrigger = i % 4 == 0;
        c->center = {0.0f, 0.1f * static_cast<float>(i % 5), 0.0f};
        colliders.push_back(c);
        if (i % 10 == 0) { // a second collider on the same object
            auto& second = o.addComponent<SphereCollider>();
            second.radius = 0.4f;
            second.isTrigger = true;
            colliders.push_back(&second);
        }
        if (i % 6 == 0) o.addComponent<PhysicsBody>().kinematic = true;
        // This move comes after the colliders and any body are in place, so the proxy must follow
        // the transform as it stands at the step.
        if (i % 9 == 0) o.transform().setPosition(o.transform().position() + Vec3(0, 2, 0));
    }
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    physics.physicsStep();
    const phys::CollisionWorld& kernel = physics.kernel();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const Collider& c = *colliders[i];
        // Worked out afresh from the collider, as the reference for what the kernel holds.
        const phys::Aabb want = phys::aabbOf(c.worldShape());
        int found = 0;
        kernel.queryAabb(want, [&](phys::ProxyId id) {
            // Neighbours and a second collider on the same object can overlap this box, so the
            // user pointer picks out the right proxy and the search goes on past the others.
            if (kernel.desc(id).user != &c) return true;
            ++found;
            const phys::Aabb got = kernel.bounds(id);
            for (int a = 0; a < 3; ++a) {
                EXPECT_FLOAT_EQ(got.min[a], want.min[a]) << "collider " << i;
                EXPECT_FLOAT_EQ(got.max[a], want.max[a]) << "collider " << i;
            }
            EXPECT_EQ(kernel.desc(id).trigger, c.isTrigger) << "collider " << i;
            return false;
        });
        // Zero means that the proxy's stored box doesn't reach the place where its collider is
        // now.
        ASSERT_EQ(found, 1) << "collider " << i;
    }
}

} // namespace
} // namespace bf::test
