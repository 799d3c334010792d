#pragma once
#include "platform/physics/CollisionWorld.h"

#include <vector>

// Moving an upright capsule by a displacement with collide-and-slide. A move runs in
// three passes: up (the rising part of the move, plus the step offset when the capsule
// stood on the ground and moves sideways), sideways, then down (the falling part plus
// the step taken). Each pass sweeps the capsule, stops at the first contact and slides
// the rest of the way along the surface, for a few iterations. Surfaces steeper than the
// slope limit are treated as vertical walls sideways and are slid down on the way down;
// a step that ends on such a surface is undone and the move repeated without it. The
// capsule keeps a thin skin of clearance so resting contacts are seen by the next move.

namespace bf::phys {

/// Size and handling of the moving capsule, in world units.
struct CapsuleMoveSettings {
    float radius = 0.5f;
    float height = 2.0f;      // total, caps included
    float slopeLimit = 45.0f; // degrees; steeper surfaces block like walls
    float stepOffset = 0.3f;  // highest ledge climbed without jumping
    float skin = 0.01f;       // clearance kept to surfaces
    int maxIterations = 4;    // slides per pass
};

/// A surface touched during a move.
struct CapsuleContact {
    ProxyId proxy = kNoProxy;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

/// Who is moving, so the capsule does not collide with itself or ignored partners.
struct CapsuleSelf {
    std::uint32_t owner = 0;
    std::uint32_t key = 0;
    bool wasGrounded = false;
};

struct CapsuleMoveResult {
    glm::vec3 center{0.0f}; // where the capsule's centre ended
    bool grounded = false;  // touching something below at the end of the move
    bool sides = false;     // hit something sideways
    bool above = false;     // hit something overhead
};

/// Moves the capsule centred at `center` by `displacement` through the world's solid
/// (non-trigger) proxies; appends one contact per proxy touched, in the order touched.
CapsuleMoveResult moveCapsule(const CollisionWorld& world, glm::vec3 center, glm::vec3 displacement,
                              const CapsuleMoveSettings& settings, const CapsuleSelf& self,
                              std::vector<CapsuleContact>& contacts);

} // namespace bf::phys
