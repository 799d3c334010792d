#pragma once
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace bf::test {

/// Every trigger and capsule report, as "receiver:enter:other" / ":leave:" / ":hit:".
inline std::vector<std::string>& contactJournal() {
    static std::vector<std::string> lines;
    return lines;
}

/// Writes the reports its object receives to the journal.
class ContactRecorder : public Component {
  public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerLeave(Collider& other) override { note("leave", other); }
    void onCapsuleHit(const CapsuleHit& hit) override {
        note("hit", *hit.collider);
        hits.push_back(hit);
    }
    std::vector<CapsuleHit> hits;

  private:
    void note(const char* what, Collider& other) {
        contactJournal().push_back(object().name() + ":" + what + ":" + other.object().name());
    }
};

/// Runs one physics step of the world's physics service, as the frame loop would.
inline void physicsStep(World& w) {
    w.time().inPhysicsStep = true;
    w.service<PhysicsWorld>().physicsStep();
    w.time().inPhysicsStep = false;
}

} // namespace bf::test
