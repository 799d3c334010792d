#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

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
        SceneObject& still = world.createObject("Still");
        SceneObject& root = world.createObject("Root");
        SceneObject& child = world.createObject("Child", &still);
        for (SceneObject* o : {&root, &child}) {
            o->transform().setPosition({1, 2, 3});
            o->transform().setLocalEulerAngles(c.euler);
            o->transform().setLocalScale(c.scale);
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
        expectNear(pill[0].a, pill[1].a, "capsule end", c.name);
        expectNear(pill[0].b, pill[1].b, "capsule end", c.name);
        EXPECT_NEAR(pill[0].radius, pill[1].radius, 1e-5f) << c.name;
    }
}

} // namespace
} // namespace bf::test
