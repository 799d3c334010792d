/*
 * Gives the assembly tests a shared world and the helpers that drive it. SetUp attaches only the
 * log sink, so each test calls build itself, and the helpers that use camera, parts or slots work
 * only after that. A pointer event is handed to the input service first and frames run afterwards,
 * so a test sees the state once the components have reacted. Time is moved on by counting frames,
 * 60 to the second.
 */
#pragma once
// A small assembly bench built in code: a camera tagged "MainCamera" looking along +z at a
// row of parts (kinematic bodies) below a row of slots (trigger volumes), the drag input,
// the part order and a mission with one step per part after the first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/DragAbles.h"
#include "assembly/DropCollisionDetection.h"
#include "assembly/GameobjectDragAndDrop.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "session/MissionController.h"

namespace bf::test {

class AssemblyFixture : public testing::Test {
  protected:
    static constexpr int kParts = 3;

    void SetUp() override { world.log().addSink(&sink); }

    // Call it once per test, after any change to withTrim, which is read here. A second call would
    // append another set to steps, parts and slots.
    void build(int screenWidth = 1920, int screenHeight = 1080) {
        Screen::setSize(screenWidth, screenHeight);
        SceneObject& camObject = world.createObject("Camera");
        camObject.setTag("MainCamera");
        camObject.transform().setPosition({0, 0, -10});
        camera = &camObject.addComponent<Camera>();

        SceneObject& missionsObject = world.createObject("Missions");
        missions = &missionsObject.addComponent<MissionController>();
        // Runs up to and including kParts: Step0 is active from the start and placing part i leads
        // to step i + 1, so three parts need four steps.
        for (int i = 0; i <= kParts; ++i) {
            SceneObject& step = world.createObject("Step" + std::to_string(i), &missionsObject);
            step.setActive(i == 0);
            steps.push_back(&step);
        }

        SceneObject& rig = world.createObject("Rig");
        order = &rig.addComponent<DragAbles>();
        SceneObject& drags = world.createObject("Drags", &rig);
        SceneObject& drops = world.createObject("Drops", &rig);
        for (int i = 0; i < kParts; ++i) {
            // Gives x = -4, -1 and 2, shared by part and slot, so each part has its own slot
            // straight above it.
            const float x = -4.0f + 3.0f * static_cast<float>(i);
            SceneObject& part = world.createObject("Part" + std::to_string(i), &drags);
            part.transform().setPosition({x, -2, 0});
            // Starts off layer 0 so that a test can see the snap change it to 0.
            part.setLayer(8);
            part.addComponent<BoxCollider>();
            part.addComponent<PhysicsBody>().kinematic = true;
            part.addComponent<DropCollisionDetection>();
            if (withTrim) {
                SceneObject& trim = world.createObject("Trim", &part);
                trim.setLayer(8);
                world.createObject("Bolt", &trim).setLayer(8);
            }
            parts.push_back(&part);

            SceneObject& slot = world.createObject("Slot" + std::to_string(i), &drops);
            slot.transform().setPosition({x, 2.5f, 0});
            // Turns of 30, 60 and 90 degrees, while the parts start unturned, so taking over the
            // slot's rotation is a visible change.
            slot.transform().setEulerAngles({0, 30.0f * static_cast<float>(i + 1), 0});
            slot.addComponent<BoxCollider>().isTrigger = true;
            slots.push_back(&slot);
        }
        // The first pair is opened by hand; Pick_Drag_Drop opens the later ones.
        parts[0]->setTag("DragDrop");
        slots[0]->setTag("Drop");
        drag = &world.createObject("Input").addComponent<GameobjectDragAndDrop>();
        // Comes last so that the components start with the whole hierarchy and the first tags in
        // place.
        world.frame();
    }

    // The z of the result is the depth from the camera, which the dragging tests compare; pointer
    // drops it.
    Vec3 screenOf(const SceneObject& o) const {
        return camera->worldToScreenPoint(o.transform().position());
    }
    void pointer(PointerPhase phase, float x, float y, int frames = 1) {
        Input::service().injectPointer(phase, x, y);
        run(frames);
    }
    void pointer(PointerPhase phase, const Vec3& screen, int frames = 1) {
        pointer(phase, screen.x, screen.y, frames);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.frame();
    }
    // Adding 0.5 rounds to the nearest frame, as the cast cuts off: 0.6 s gives 36.5 and so 36
    // frames.
    void seconds(double s) { run(static_cast<int>(s * 60 + 0.5)); }
    /// Presses on the part, drags it onto its slot and keeps the pointer there.
    void dragOntoSlot(int i) {
        pointer(PointerPhase::Down, screenOf(*parts[static_cast<std::size_t>(i)]));
        // Three frames leave time for the contact to be reported and handled before the caller
        // checks.
        pointer(PointerPhase::Move, screenOf(*slots[static_cast<std::size_t>(i)]), 3);
    }

    bool withTrim = true; // parts carry a child with a child of its own
    World world;
    CaptureSink sink;
    Camera* camera = nullptr;
    MissionController* missions = nullptr;
    DragAbles* order = nullptr;
    GameobjectDragAndDrop* drag = nullptr;
    std::vector<SceneObject*> steps, parts, slots;
};

// Compares each axis on its own. A tolerance of 0 demands equal coordinates, for places that must
// be reached exactly.
inline void expectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace bf::test
