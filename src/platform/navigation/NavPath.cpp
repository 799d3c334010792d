/*
 * Routes come from the current world's NavMap service and are measured by horizontal distance
 * alone.
 */
#include "platform/navigation/NavPath.h"

#include "platform/core/World.h"
#include "platform/navigation/NavMap.h"

namespace bf {
namespace {
float groundDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(b.x - a.x, b.z - a.z));
}
} // namespace

// From (0,0,0) through (3,5,4) and (3,0,10) this gives 5 + 6 = 11; a firstCorner past the end
// gives 0.
float NavPath::lengthFrom(const Vec3& from, std::size_t firstCorner) const {
    float total = 0.0f;
    Vec3 at = from;
    for (std::size_t i = firstCorner; i < corners.size(); ++i) {
        total += groundDistance(at, corners[i]);
        at = corners[i];
    }
    return total;
}

NavPath findNavPath(const Vec3& from, const Vec3& to) {
    NavPath path;
    findNavPath(from, to, path);
    return path;
}

void findNavPath(const Vec3& from, const Vec3& to, NavPath& out) {
    if (World* w = World::currentOrNull()) {
        w->service<NavMap>().route(from, to, out);
        return;
    }
    // Replaces corners left from an earlier route.
    out.corners.assign(1, to);
}

} // namespace bf
