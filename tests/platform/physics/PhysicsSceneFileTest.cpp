/*
 * Writes a scene to a temporary file, loads it through the scene manager and checks that component
 * fields arrive, that a reference by id finds its object, and that the loaded colliders work in a
 * physics step. The field checks come first. The step runs last, once the journal has been emptied
 * and a recorder placed on the zone.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MotorbikeController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {
namespace {

TEST(PhysicsSceneFile, EngineComponentsLoadWithTheirFields) {
    std::string path = testing::TempDir() + "physics.scene.json";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the loader opens it.
    std::ofstream(path) << R"({ "format": 1, "name": "Physics", "objects": [
        { "name": "Zone", "id": "zone", "position": [0, 1, 0], "components": [
            { "type": "BoxCollider", "fields": { "center": [0, 0.5, 0], "size": [4, 2, 4], "isTrigger": true } } ] },
        { "name": "Ball", "position": [0, 1, 0], "components": [
            { "type": "SphereCollider", "fields": { "radius": 0.25 } },
            { "type": "PhysicsBody", "fields": { "kinematic": false, "mass": 2, "useGravity": false,
                                                 "freezeRotation": true, "drag": 0.5 } } ] },
        { "name": "Pole", "position": [0, 1, 0], "components": [
            { "type": "CapsuleCollider", "fields": { "radius": 0.2, "height": 3, "axis": 2 } } ] },
        { "name": "Worker", "components": [
            { "type": "CapsuleController", "fields": { "center": [0, 1, 0], "radius": 0.4, "height": 1.8,
                                                        "slopeLimit": 50, "stepOffset": 0.25 } },
            { "type": "NavAgent", "fields": { "speed": 2, "stoppingDistance": 1.5 } } ] },
        { "name": "Bike", "components": [
            { "type": "MotorbikeController", "fields": { "effect": "#zone", "maxSpeed": 20 } } ] } ] })";
    World world;
    // An assertion that stops the test, because the lines below use what findObject returns
    // without checking for null.
    ASSERT_TRUE(world.scenes().loadFileNow(path));
    auto* zone = world.findObject("Zone")->getComponent<BoxCollider>();
    // The values compared with EXPECT_EQ, such as 0.25 and 1.5, are ones a float holds exactly, so
    // no tolerance is needed.
    EXPECT_EQ(zone->size, Vec3(4, 2, 4));
    EXPECT_TRUE(zone->isTrigger);
    // The object's y of 1 plus the collider's own offset of 0.5.
    EXPECT_NEAR(zone->worldShape().center.y, 1.5f, 1e-6f);
    auto* body = world.findObject("Ball")->getComponent<PhysicsBody>();
    EXPECT_FALSE(body->kinematic);
    EXPECT_EQ(body->mass, 2.0f);
    EXPECT_TRUE(body->freezeRotation);
    EXPECT_EQ(world.findObject("Pole")->getComponent<CapsuleCollider>()->axis, 2);
    auto* worker = world.findObject("Worker")->getComponent<CapsuleController>();
    EXPECT_EQ(worker->slopeLimit, 50.0f);
    EXPECT_EQ(worker->stepOffset, 0.25f);
    EXPECT_EQ(world.findObject("Worker")->getComponent<NavAgent>()->stoppingDistance, 1.5f);
    auto* bike = world.findObject("Bike")->getComponent<MotorbikeController>();
    // "#zone" matches the object's id, not its name, which is spelt "Zone".
    EXPECT_EQ(bike->effect.get(), world.findObject("Zone"));
    EXPECT_EQ(bike->maxSpeed, 20.0f);
    // The ball (a body) and the worker (a capsule) start inside the zone: both reported at
    // the first step, the pole (no body) not.
    contactJournal().clear();
    // The recorder sits on the zone alone, so the journal holds only the zone's side of each
    // contact.
    world.findObject("Zone")->addComponent<ContactRecorder>();
    physicsStep(world);
    // Vectors compare element by element, so the order of the reports is checked too; it matches
    // the order of the objects in the scene. The worker has no PhysicsBody and is reported through
    // its controller.
    EXPECT_EQ(contactJournal(), (std::vector<std::string>{"Zone:enter:Ball", "Zone:enter:Worker"}));
}

} // namespace
} // namespace bf::test
