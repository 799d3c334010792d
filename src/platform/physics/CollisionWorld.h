#pragma once
#include "platform/physics/AabbTree.h"
#include "platform/physics/PairSet.h"
#include "platform/physics/Shape.h"

#include <cstdint>
#include <vector>

// The collision kernel: proxies (one per enabled collider) in one AABB tree, trigger
// pairs tracked from step to step, ray casts and region queries.
//
// Trigger tracking must detect begin and end of overlap and report both in a
// deterministic order. Only proxies whose box has changed (or whose flags changed) look
// for new partners, so a step costs what moves, not what exists. A proxy starts with its
// tight box; once it moves its box is grown by a margin and stretched along its motion,
// so small moves leave the tree alone. Candidate pairs live in a cache until their boxes
// part; each step every cached pair gets an exact test and its touching state is
// compared with the last step's. A removed proxy leaves its pairs without a report.

namespace bf::phys {

using ProxyId = std::uint32_t;
inline constexpr ProxyId kNoProxy = 0xffffffffu;

/// What a proxy is and how it takes part in contacts.
struct ProxyDesc {
    Shape shape;
    std::uint32_t key = 0;   // the caller's stable id: orders reports, names ignored pairs
    std::uint32_t owner = 0; // proxies of one owner (one object) never pair
    std::uint32_t layer = 0; // 0..31
    bool trigger = false;
    bool reports = false; // its owner takes trigger reports (carries a body or capsule)
    void* user = nullptr;
};

/// One begin or end of a trigger contact; keyA < keyB.
struct ContactEvent {
    ProxyId a = kNoProxy;
    ProxyId b = kNoProxy;
    std::uint32_t keyA = 0;
    std::uint32_t keyB = 0;
    void* userA = nullptr;
    void* userB = nullptr;
};

/// The nearest hit of a ray cast.
struct RayHit {
    ProxyId proxy = kNoProxy;
    void* user = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class CollisionWorld {
public:
    /// Extra room around a moving proxy's box before the tree needs an update.
    float margin = 0.1f;

    /// Adds a proxy; it finds its partners at the next updateContacts().
    ProxyId add(const ProxyDesc& desc);
    /// Removes a proxy; its pairs end without a leave report.
    void remove(ProxyId id);
    /// Places the proxy's shape anew (the collider moved, turned or was resized).
    void setShape(ProxyId id, const Shape& shape);
    /// Changes how the proxy takes part in contacts.
    void setFlags(ProxyId id, bool trigger, bool reports, std::uint32_t layer);
    const ProxyDesc& desc(ProxyId id) const { return proxies_[id].desc; }
    const Aabb& bounds(ProxyId id) const { return proxies_[id].bounds; }
    bool isLive(ProxyId id) const { return id < proxies_.size() && proxies_[id].live; }
    std::size_t proxyCount() const { return liveCount_; }

    /// Ignores (or stops ignoring) contacts between the proxies with these keys.
    void setIgnored(std::uint32_t keyA, std::uint32_t keyB, bool ignored);
    bool isIgnored(std::uint32_t keyA, std::uint32_t keyB) const;

    /// Tests every trigger pair and appends the contacts that ended and began since the
    /// last call, each list sorted by (keyA, keyB). Leaves are meant to be reported first.
    void updateContacts(std::vector<ContactEvent>& leaves, std::vector<ContactEvent>& enters);
    /// Whether the two proxies were touching at the last updateContacts().
    bool wereTouching(ProxyId a, ProxyId b) const;
    std::size_t pairCount() const { return pairs_.size(); }

    /// Nearest hit along origin + t * direction (unit), t <= maxDistance, on the layers in
    /// mask, trigger proxies included when hitTriggers. Proxies holding the origin are not hit.
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                 bool hitTriggers, RayHit& hit) const;

    /// Calls visit(id) for every live proxy whose tight box overlaps `box`; visit returns
    /// false to stop. The world must not be changed from inside visit.
    template <class F>
    void queryAabb(const Aabb& box, F&& visit) const {
        tree_.query(box, [&](std::uint32_t id) {
            return proxies_[id].bounds.overlaps(box) ? visit(static_cast<ProxyId>(id)) : true;
        });
    }

    /// Lays the tree out again for query speed (done by itself after many additions).
    void optimize() { tree_.rebuild(); }

private:
    struct Proxy {
        ProxyDesc desc;
        Aabb bounds; // tight
        Aabb fat;    // in the tree
        std::int32_t leaf = AabbTree::kNull;
        std::uint32_t serial = 0; // tells a reused slot from the proxy a pair was made with
        bool live = false;
        bool dirty = false;
    };
    struct Pair {
        ProxyId a, b;
        std::uint32_t serialA, serialB;
        bool touching;
    };

    static bool interested(const ProxyDesc& a, const ProxyDesc& b) {
        return (a.trigger || b.trigger) && (a.reports || b.reports) && a.owner != b.owner;
    }
    static std::uint64_t keyOf(std::uint32_t x, std::uint32_t y) {
        return x < y ? (std::uint64_t(x) << 32) | y : (std::uint64_t(y) << 32) | x;
    }
    void markDirty(ProxyId id);
    void findNewPairs();
    ContactEvent eventOf(const Pair& p) const;

    std::vector<Proxy> proxies_;
    std::vector<ProxyId> freeSlots_;
    std::vector<ProxyId> dirty_;
    std::vector<Pair> pairs_;
    PairSet pairKeys_; // serial pairs present in pairs_
    PairSet ignored_;  // key pairs
    AabbTree tree_;
    std::uint32_t nextSerial_ = 1;
    std::size_t liveCount_ = 0;
    std::size_t addedSinceOptimize_ = 0;
};

} // namespace bf::phys
