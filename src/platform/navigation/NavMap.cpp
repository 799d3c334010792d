/*
 * Answers route queries from grids cached per floor height. A query rounds the walker's height to
 * a floor level, hashes the current static colliders and rebuilds that floor's grid only if the
 * hash differs from the one it was built with. Each floor is checked when it is asked for, so a
 * change in the scene costs nothing for floors nobody walks on.
 */
#include "platform/navigation/NavMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace bf {

namespace {
bool isStaticObstacle(const Collider& c) {
    return !c.isTrigger && !c.attachedBody() && !dynamic_cast<const CapsuleController*>(&c);
}
} // namespace

std::uint64_t NavMap::staticSignature() const {
    // Order-independent: the physics world reorders its list as colliders come and go.
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (const Collider* c : physics().colliders()) {
        if (!isStaticObstacle(*c)) continue;
        // Mixes each collider's key with its transform's change count, so a move alters the hash.
        // Adding the mixed values gives the same sum in any order.
        std::uint64_t h =
            (static_cast<std::uint64_t>(c->key()) << 32) ^ c->transform().changeCount();
        h *= 0x9E3779B97F4A7C15ull;
        sum += h ^ (h >> 29);
        ++count;
    }
    return sum ^ (count * 0xD6E8FEB86659FD93ull);
}

NavMap::Floor& NavMap::floorFor(float y) {
    // Rounds to the nearest step: with steps of 0.3, a height of 0.1 falls on level 0 and 0.2 on
    // level 1.
    const int level = static_cast<int>(std::floor(y / std::max(stepHeight, 0.05f) + 0.5f));
    auto it = std::find_if(floors_.begin(), floors_.end(),
                           [level](const Floor& f) { return f.level == level; });
    const std::uint64_t signature = staticSignature();
    if (it == floors_.end()) {
        // The inverted signature cannot equal the current one, so the check below always builds a
        // new floor. The iterator is fetched again because push_back may move the elements.
        floors_.push_back(Floor{level, ~signature, {}});
        it = floors_.end() - 1;
    }
    if (it->signature != signature) {
        rebuild(*it, y);
        it->signature = signature;
    }
    return *it;
}

void NavMap::rebuild(Floor& floor, float y) {
    ++builds_;
    std::vector<GroundRect> obstacles;
    GroundRect area{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Collider* c : physics().colliders()) {
        if (!isStaticObstacle(*c)) continue;
        const phys::Aabb box = phys::aabbOf(c->worldShape());
        // Skips what the walker steps onto or passes beneath: at y = 0 with the default heights,
        // tops up to 0.3 and undersides from 2.0.
        if (box.max.y <= y + stepHeight || box.min.y >= y + agentHeight) continue;
        obstacles.push_back({box.min.x, box.min.z, box.max.x, box.max.z});
        area.minX = std::min(area.minX, box.min.x);
        area.minZ = std::min(area.minZ, box.min.z);
        area.maxX = std::max(area.maxX, box.max.x);
        area.maxZ = std::max(area.maxZ, box.max.z);
    }
    // An empty grid makes findPath return the straight line. The area still holds its inverted
    // starting limits here and could not be built.
    if (obstacles.empty()) {
        floor.grid = NavGrid();
        return;
    }
    // The build grows obstacles by agentRadius, so adding it here leaves the full margin free
    // beyond them.
    const float grow = margin + agentRadius;
    area = {area.minX - grow, area.minZ - grow, area.maxX + grow, area.maxZ + grow};
    float cell = std::max(cellSize, 0.05f);
    const float cells = (area.maxX - area.minX) * (area.maxZ - area.minZ) / (cell * cell);
    // The cell count falls with the square of the cell size, hence the root: four times too many
    // cells doubles the size.
    if (cells > static_cast<float>(maxCells))
        cell *= std::sqrt(cells / static_cast<float>(maxCells));
    floor.grid.build(area, cell, obstacles, agentRadius);
}

NavPath NavMap::route(const Vec3& from, const Vec3& to) {
    NavPath path;
    route(from, to, path);
    return path;
}

void NavMap::route(const Vec3& from, const Vec3& to, NavPath& out) {
    floorFor(from.y).grid.findPath(from, to, out);
}

} // namespace bf
