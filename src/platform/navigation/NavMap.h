#pragma once
// The walkable ground of a world, for its navigation agents: a grid per floor height, built
// from the static solid colliders of the physics world (those without a body, not triggers,
// not capsule controllers) that stand in a walker's way — higher than it can step onto and
// lower than its head. A grid is built when first asked for and rebuilt when a static
// collider comes, goes or moves.
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Service.h"
#include "platform/navigation/NavGrid.h"
#include "platform/navigation/NavPath.h"

namespace bf {

class NavMap : public Service {
  public:
    float cellSize = 0.5f;
    /// Walkers' radius: obstacles are grown by it.
    float agentRadius = 0.4f;
    /// Heights above the walker's feet that an obstacle must reach into to block it.
    float stepHeight = 0.3f;
    float agentHeight = 2.0f;
    /// Free ground kept round the obstacles, so routes can go round the outermost ones.
    float margin = 3.0f;
    /// Grids larger than this many cells use coarser cells.
    std::size_t maxCells = 1u << 20;

    /// The route from `from` to `to` for a walker whose feet are at from.y.
    NavPath route(const Vec3& from, const Vec3& to);
    /// The same into an existing route, reusing its storage.
    void route(const Vec3& from, const Vec3& to, NavPath& out);
    /// Number of grid builds so far (for tests and tools).
    int builds() const { return builds_; }

    void sceneUnloading() override { floors_.clear(); }

  private:
    struct Floor {
        int level = 0; // floor height in steps of `stepHeight`
        std::uint64_t signature = 0;
        NavGrid grid;
    };
    Floor& floorFor(float y);
    std::uint64_t staticSignature() const;
    void rebuild(Floor& floor, float y);

    std::vector<Floor> floors_;
    int builds_ = 0;
};

} // namespace bf
