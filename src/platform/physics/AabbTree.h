#pragma once
#include "platform/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A dynamic bounding-volume tree over axis-aligned boxes: leaves are inserted where they
// add the least surface area, and the tree is kept height-balanced by rotations, so
// queries stay logarithmic while leaves come, go and move. rebuild() lays the whole tree
// out again top-down by the surface-area heuristic, which is better for ray casts after
// many static leaves were added at once. Leaf ids survive moves and rebuilds.

namespace bf::phys {

namespace detail {
struct BuildItem;
struct LaneBox;
} // namespace detail

class AabbTree {
  public:
    static constexpr std::int32_t kNull = -1;

    /// Adds a leaf with the given box and user value; returns its id.
    std::int32_t insert(const Aabb& box, std::uint32_t user);
    /// Adds a leaf that queries find only after the next rebuild(), which places many such
    /// leaves at once for less than inserting each; returns its id.
    std::int32_t insertForRebuild(const Aabb& box, std::uint32_t user);
    /// Removes a leaf; its id may be reused by a later insert.
    void remove(std::int32_t leaf);
    /// Gives a leaf a new box, keeping its id.
    void move(std::int32_t leaf, const Aabb& box);
    /// Rebuilds the internal nodes top-down for query quality; leaf ids stay valid.
    void rebuild();

    /// The box and user value of a leaf.
    const Aabb& box(std::int32_t leaf) const { return nodes_[leaf].box; }
    std::uint32_t user(std::int32_t leaf) const { return nodes_[leaf].user; }
    /// Number of leaves.
    std::size_t leafCount() const { return leafCount_; }
    /// Height of the tree (0 when empty, 1 for a single leaf).
    int height() const { return root_ == kNull ? 0 : nodes_[root_].height + 1; }
    /// Checks the structure (parents, heights, enclosing boxes); for tests.
    bool isValid() const;

    /// Calls visit(user) for every leaf whose box overlaps `box`; visit returns false to stop.
    template <class F> void query(const Aabb& box, F&& visit) const;

    /// Calls visit(user, maxT) for leaves whose boxes the ray origin + t * direction enters
    /// for t <= maxT, roughly nearest first. visit returns the new maxT (a hit shortens the
    /// ray); a negative value stops the walk.
    template <class F>
    void raycast(glm::vec3 origin, glm::vec3 direction, float maxT, F&& visit) const;

  private:
    struct Node {
        Aabb box;
        std::int32_t parent = kNull;
        std::int32_t left = kNull; // kNull for a leaf
        std::int32_t right = kNull;
        std::int32_t height = 0; // 0 for a leaf
        std::uint32_t user = 0;
        bool isLeaf() const { return left == kNull; }
    };

    std::int32_t allocate();
    std::int32_t allocateForRebuild();
    void release(std::int32_t id);
    void insertLeaf(std::int32_t leaf);
    void removeLeaf(std::int32_t leaf);
    void refitUpwards(std::int32_t from);
    std::int32_t rotate(std::int32_t node);

    std::int32_t build(detail::BuildItem* items, int count, const detail::LaneBox& bounds,
                       const detail::LaneBox& centres, int depth);
    std::int32_t join(std::int32_t left, std::int32_t right, const detail::LaneBox& bounds);

    std::vector<Node> nodes_;
    std::int32_t root_ = kNull;
    std::int32_t freeList_ = kNull;
    std::size_t leafCount_ = 0;
};

namespace detail {
/// Entry distance of a ray into a box, or a negative value when it misses within maxT.
inline float rayBoxEntry(const Aabb& b, glm::vec3 o, glm::vec3 inv, float maxT) {
    float tx1 = (b.min.x - o.x) * inv.x, tx2 = (b.max.x - o.x) * inv.x;
    float ty1 = (b.min.y - o.y) * inv.y, ty2 = (b.max.y - o.y) * inv.y;
    float tz1 = (b.min.z - o.z) * inv.z, tz2 = (b.max.z - o.z) * inv.z;
    float tmin = std::max(std::max(std::min(tx1, tx2), std::min(ty1, ty2)),
                          std::max(std::min(tz1, tz2), 0.0f));
    float tmax = std::min(std::min(std::max(tx1, tx2), std::max(ty1, ty2)),
                          std::min(std::max(tz1, tz2), maxT));
    return tmin <= tmax ? tmin : -1.0f;
}
} // namespace detail

template <class F> void AabbTree::query(const Aabb& box, F&& visit) const {
    if (root_ == kNull) return;
    // A stack of its own, so a visitor may query again; the balanced height keeps it short.
    std::int32_t stack[256];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (!n.box.overlaps(box)) continue;
        if (n.isLeaf()) {
            if (!visit(n.user)) return;
        } else {
            // Both fetched at once rather than one after the other.
            __builtin_prefetch(&nodes_[n.left]);
            __builtin_prefetch(&nodes_[n.right]);
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

template <class F>
void AabbTree::raycast(glm::vec3 origin, glm::vec3 direction, float maxT, F&& visit) const {
    if (root_ == kNull) return;
    // Axis-parallel rays give infinities here; the slab test handles them, except 0 * inf,
    // which a tiny nudge of the direction avoids.
    glm::vec3 inv;
    for (int i = 0; i < 3; ++i) {
        float d = direction[i];
        if (std::abs(d) < 1e-20f) d = d < 0.0f ? -1e-20f : 1e-20f;
        inv[i] = 1.0f / d;
    }
    struct Entry {
        std::int32_t id;
        float t;
    };
    Entry stack[128];
    int top = 0;
    float t0 = detail::rayBoxEntry(nodes_[root_].box, origin, inv, maxT);
    if (t0 < 0.0f) return;
    stack[top++] = {root_, t0};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > maxT) continue;
        const Node& n = nodes_[e.id];
        if (n.isLeaf()) {
            maxT = visit(n.user, maxT);
            if (maxT < 0.0f) return;
            continue;
        }
        float tl = detail::rayBoxEntry(nodes_[n.left].box, origin, inv, maxT);
        float tr = detail::rayBoxEntry(nodes_[n.right].box, origin, inv, maxT);
        // Push the far child first so the near one is walked first.
        if (tl >= 0.0f && tr >= 0.0f) {
            if (tl <= tr) {
                stack[top++] = {n.right, tr};
                stack[top++] = {n.left, tl};
            } else {
                stack[top++] = {n.left, tl};
                stack[top++] = {n.right, tr};
            }
        } else if (tl >= 0.0f) {
            stack[top++] = {n.left, tl};
        } else if (tr >= 0.0f) {
            stack[top++] = {n.right, tr};
        }
    }
}

} // namespace bf::phys
