/*
 * Moves bodies in and out of trigger volumes and compares the enter and leave lines written by the
 * recorders with exact lists, order included. A contact gives two lines, one with either object
 * first. Most tests go through step(), which empties the journal first, so a list covers one
 * physics step, while the contacts themselves carry over from step to step. What a step reports
 * therefore depends on the steps before it.
 */
#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace bf::test {
namespace {

using Lines = std::vector<std::string>;

class TriggerContacts : public testing::Test {
  protected:
    // The world is new for each test, but the journal is reached through a free function and not
    // held by the fixture, so it has to be emptied here.
    void SetUp() override { contactJournal().clear(); }

    // The size is the full extent: a volume of size 2 at x = 5 covers 4 to 6. It gets no
    // PhysicsBody, so two volumes that overlap stay silent.
    SceneObject& volume(const char* name, Vec3 at, Vec3 size = {2, 2, 2}) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        o.addComponent<ContactRecorder>();
        return o;
    }

    // A solid sphere whose PhysicsBody is what lets it report contacts with a volume. Tests move
    // it by setting its position between steps.
    SceneObject& body(const char* name, Vec3 at, float radius = 0.5f) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().radius = radius;
        o.addComponent<PhysicsBody>(); // kinematic
        o.addComponent<ContactRecorder>();
        return o;
    }

    Lines step() {
        contactJournal().clear();
        physicsStep(world);
        // Returned by value, so a list that a test keeps is not changed by the next step.
        return contactJournal();
    }

    World world;
};

TEST_F(TriggerContacts, BodyPassingThroughAVolumeEntersOnceAndLeavesOnce) {
    volume("Gate", {5, 0, 0});
    SceneObject& ball = body("Ball", {0, 0, 0});
    // The ball (radius 0.5) touches the gate (x 4..6) for centres 3.5..6.5.
    struct Expect {
        float x;
        Lines lines;
    };
    // The rows form one walk, each relying on the state left by the row before. At 3.4 the ball
    // reaches 3.9, short of the gate, and at 3.6 it reaches 4.1. At 6.4 its near side is at 5.9,
    // still inside, and at 6.6 it is at 6.1. Staying inside reports nothing.
    const Expect path[] = {
        {0, {}},
        {3.4f, {}},
        {3.6f, {"Gate:enter:Ball", "Ball:enter:Gate"}},
        {5.0f, {}},
        {6.4f, {}},
        {6.6f, {"Gate:leave:Ball", "Ball:leave:Gate"}},
        {9.0f, {}},
        {5.0f, {"Gate:enter:Ball", "Ball:enter:Gate"}}, // straight back in
    };
    for (const Expect& e : path) {
        ball.transform().setPosition({e.x, 0, 0});
        EXPECT_EQ(step(), e.lines) << "at x = " << e.x;
    }
}

TEST_F(TriggerContacts, LeaveComesBeforeEnterInOneStep) {
    volume("A", {0, 0, 0});
    volume("B", {10, 0, 0});
    SceneObject& ball = body("Ball", {0, 0, 0});
    EXPECT_EQ(step(), (Lines{"A:enter:Ball", "Ball:enter:A"}));
    // One jump takes the ball out of A and into B, so the end of one contact and the start of the
    // other fall in the same step.
    ball.transform().setPosition({10, 0, 0});
    EXPECT_EQ(step(), (Lines{"A:leave:Ball", "Ball:leave:A", "B:enter:Ball", "Ball:enter:B"}));
}

TEST_F(TriggerContacts, ReportsOfOneStepComeInCreationOrder) {
    volume("V1", {0, 0, 0});
    SceneObject& ball = body("Ball", {20, 0, 0});
    // The names are out of numerical order on purpose of the check: sorting by name would put V0
    // first, while creation order gives V1, Ball, V2, V0. Within a pair, the object created first
    // also leads.
    volume("V2", {0, 0.5f, 0});
    volume("V0", {0, -0.5f, 0});
    // This step sees the ball at x = 20, touching nothing, so all three contacts begin together in
    // the next one.
    step();
    ball.transform().setPosition({0, 0, 0});
    EXPECT_EQ(step(), (Lines{"V1:enter:Ball", "Ball:enter:V1", "Ball:enter:V2", "V2:enter:Ball",
                             "Ball:enter:V0", "V0:enter:Ball"}));
}

TEST_F(TriggerContacts, ActivationInsideAVolumeEntersAtTheNextStep) {
    volume("Zone", {0, 0, 0});
    SceneObject& ball = body("Ball", {0, 0, 0});
    EXPECT_EQ(step(), (Lines{"Zone:enter:Ball", "Ball:enter:Zone"}));
    ball.setActive(false);
    EXPECT_EQ(step(), Lines{}); // dropped out without a leave
    // The contact was forgotten while the ball was inactive, so the same overlap counts as a new
    // enter.
    ball.setActive(true);
    EXPECT_EQ(step(), (Lines{"Zone:enter:Ball", "Ball:enter:Zone"}));
}

TEST_F(TriggerContacts, DisabledOrDestroyedCollidersLeaveNoReport) {
    SceneObject& zone = volume("Zone", {0, 0, 0});
    SceneObject& a = body("A", {0, 0, 0});
    // B stays in the zone throughout. Its lasting contact must give no lines while A's collider
    // goes and comes back.
    body("B", {0.5f, 0, 0});
    step();
    a.getComponent<SphereCollider>()->setEnabled(false);
    EXPECT_EQ(step(), Lines{});
    a.getComponent<SphereCollider>()->setEnabled(true);
    EXPECT_EQ(step(), (Lines{"Zone:enter:A", "A:enter:Zone"}));
    world.destroyNow(zone);
    EXPECT_EQ(step(), Lines{});
    // Silence is not enough: the pairs of the destroyed zone must also be gone from the tracked
    // set.
    EXPECT_EQ(world.service<PhysicsWorld>().trackedPairs(), 0u);
}

TEST_F(TriggerContacts, PairsWithoutABodyOrCapsuleReportNothing) {
    volume("Zone", {0, 0, 0});
    SceneObject& prop = world.createObject("Prop");
    prop.addComponent<BoxCollider>();
    prop.addComponent<ContactRecorder>();
    volume("Other", {0.5f, 0, 0}); // trigger against trigger, no body either
    EXPECT_EQ(step(), Lines{});
    // Nothing moves here. The body alone turns the two existing overlaps into enters, while Zone
    // and Other still have no body between them and stay silent.
    prop.addComponent<PhysicsBody>();
    EXPECT_EQ(step(), (Lines{"Zone:enter:Prop", "Prop:enter:Zone", "Prop:enter:Other",
                             "Other:enter:Prop"}));
}

TEST_F(TriggerContacts, SolidPairsReportNothing) {
    SceneObject& a = body("A", {0, 0, 0});
    body("B", {0.5f, 0, 0});
    EXPECT_EQ(step(), Lines{});
    // The centres are 0.5 apart and the radii add up to 1, so the spheres overlap all along and
    // only the flag changes.
    a.getComponent<SphereCollider>()->isTrigger = true; // now one of them is a volume
    EXPECT_EQ(step(), (Lines{"A:enter:B", "B:enter:A"}));
}

TEST_F(TriggerContacts, IgnoredPairsAreNotReported) {
    SceneObject& zone = volume("Zone", {0, 0, 0});
    SceneObject& a = body("A", {5, 0, 0});
    SceneObject& b = body("B", {5, 0, 0});
    PhysicsWorld& p = world.service<PhysicsWorld>();
    // Set while A is still outside at x = 5, so its contact is never begun. B makes the same move
    // and shows that the zone itself still reports.
    p.ignoreContacts(*zone.getComponent<Collider>(), *a.getComponent<Collider>());
    step();
    a.transform().setPosition({0, 0, 0});
    b.transform().setPosition({0, 0, 0});
    EXPECT_EQ(step(), (Lines{"Zone:enter:B", "B:enter:Zone"}));
    // Passing false lifts the ignoring. A is already inside, so its enter comes at the next step
    // without a move.
    p.ignoreContacts(*zone.getComponent<Collider>(), *a.getComponent<Collider>(), false);
    EXPECT_EQ(step(), (Lines{"Zone:enter:A", "A:enter:Zone"}));
    // Ignoring a touching pair ends its contact.
    p.ignoreContacts(*zone.getComponent<Collider>(), *b.getComponent<Collider>());
    EXPECT_EQ(step(), (Lines{"Zone:leave:B", "B:leave:Zone"}));
}

TEST_F(TriggerContacts, CollidersFollowRotationAndScale) {
    // A thin slab turned 45 degrees about y and stretched along its local x.
    SceneObject& slab = volume("Slab", {0, 0, 0}, {1, 1, 0.2f});
    // The turn takes local x to (0.71, 0, -0.71). The probe at (2.5, 0, -2.5) is about 3.54 along
    // that axis, within the half length of 4, and the one at (3, 0, -3) is about 4.24 along, more
    // than the ball's 0.1 can bridge.
    slab.transform().setRotation(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
    slab.transform().setLocalScale({8, 1, 1});
    SceneObject& ball = body("Ball", {0, 0, 0}, 0.1f);
    struct Probe {
        Vec3 at;
        bool inside;
    };
    const Probe probes[] = {
        {{2.5f, 0, -2.5f}, true},  // along the turned, stretched axis
        {{2.5f, 0, 2.5f}, false},  // across it
        {{3.0f, 0, -3.0f}, false}, // beyond its end (half length 4)
        {{0, 0.55f, 0}, true},     // top face at 0.5, ball radius 0.1
        {{0, 0.65f, 0}, false},
    };
    // Kept across the probes because only changes are reported: the third probe gives no line and
    // must still count as outside.
    bool inside = false;
    for (const Probe& p : probes) {
        ball.transform().setPosition(p.at);
        for (const std::string& line : step()) {
            if (line == "Ball:enter:Slab") inside = true;
            if (line == "Ball:leave:Slab") inside = false;
        }
        EXPECT_EQ(inside, p.inside) << p.at.x << "," << p.at.y << "," << p.at.z;
    }
}

TEST_F(TriggerContacts, ReportsRunThroughTheFrameLoop) {
    volume("Zone", {0, 0, 0});
    SceneObject& ball = body("Ball", {5, 0, 0});
    world.frame();
    world.frame();
    EXPECT_TRUE(contactJournal().empty());
    ball.transform().setPosition({0, 0, 0});
    // The journal is not cleared between these frames, so the list also shows that several steps
    // in contact add no second enter.
    for (int i = 0; i < 3; ++i)
        world.frame(); // at least one 0.02 s step
    EXPECT_EQ(contactJournal(), (Lines{"Zone:enter:Ball", "Ball:enter:Zone"}));
}

TEST_F(TriggerContacts, ACallbackThatDestroysAColliderStopsItsLaterReports) {
    struct Destroyer : Component {
        Ref<SceneObject> victim;
        void onTriggerEnter(Collider&) override {
            if (victim) object().world().destroyNow(*victim);
        }
    };
    SceneObject& zone = volume("Zone", {0, 0, 0});
    SceneObject& a = body("A", {0, 0, 0});
    SceneObject& b = body("B", {0, 0, 0});
    // A was created before B, so the zone meets A first. That callback destroys B, whose own
    // contact with the zone was due in the same step and must leave no lines.
    zone.addComponent<Destroyer>().victim = &b;
    (void)a;
    Lines lines = step();
    EXPECT_EQ(lines, (Lines{"Zone:enter:A", "A:enter:Zone"}));
}

} // namespace
} // namespace bf::test
