#pragma once
#include "platform/physics/AabbTree.h"
#include "platform/physics/PairSet.h"
#include "platform/physics/Shape.h"
#include "platform/physics/StaticBvh.h"
#include "platform/physics/Workers.h"

#include <cstdint>
#include <functional>
#include <vector>

// The collision kernel: proxies (one per enabled collider), trigger pairs tracked from
// step to step, ray casts and region queries.
//
// Trigger tracking must detect begin and end of overlap and report both in a
// deterministic order. Only proxies whose box has changed (or whose flags changed) look
// for new partners, so a step costs what moves, not what exists. A moving proxy's box is
// grown by a margin and stretched along its motion, so small moves leave the structures
// alone. Candidate pairs live in a cache until their boxes part; each step every cached
// pair gets an exact test and its touching state is compared with the last step's. A
// removed proxy leaves its pairs without a report.
//
// Proxies live in a dynamic AABB tree while they move, and in a static hierarchy, built
// for walking speed, while they stand still (new proxies start there). A static proxy that
// moves goes to a tree; the hierarchy is rebuilt when enough of it has gone stale or
// enough still proxies have gathered in the trees. Solid and trigger proxies are told
// apart everywhere (one tree each, a kind bit on every static subtree), because a solid
// proxy only ever pairs with a trigger: its search skips every other solid.
//
// Large batches (a scene's first searches, the searches and pair tests of many movers, the
// rebuilds) are shared with worker threads; each job writes only its own results and they
// are merged in job order, so reports and their order are the same with or without them.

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
    float margin = 0.3f;
    /// The threads that share large batches of searches, pair tests and rebuilds; nullptr
    /// for the calling thread alone. The results and their order are the same either way.
    Workers* workers = &Workers::shared();

    /// Adds a proxy; it finds its partners at the next updateContacts(). Proxies added
    /// since the last query are placed in the trees together, by the next query or update.
    ProxyId add(const ProxyDesc& desc);
    /// Removes a proxy; its pairs end without a leave report.
    void remove(ProxyId id);
    /// Places the proxy's shape anew (the collider moved, turned or was resized).
    void setShape(ProxyId id, const Shape& shape);
    /// Changes how the proxy takes part in contacts.
    void setFlags(ProxyId id, bool trigger, bool reports, std::uint32_t layer);
    /// A live proxy's description (its shape as last set) and tight bounds.
    const ProxyDesc& desc(ProxyId id) const { return proxies_[id].desc; }
    const Aabb& bounds(ProxyId id) const { return hot_[id].bounds; }
    /// Whether the id names a proxy that has not been removed.
    bool isLive(ProxyId id) const { return id < proxies_.size() && proxies_[id].live; }
    /// Whether the proxy was added since the last update and waits to be placed. Such
    /// proxies may be given shapes and flags from several threads at once, one thread each.
    bool isFresh(ProxyId id) const { return !proxies_[id].placed && dirtyFlag_[id]; }
    /// Number of proxies added since the last update or query, still to be placed.
    std::size_t freshCount() const { return unplaced_.size(); }
    /// Number of live proxies.
    std::size_t proxyCount() const { return liveCount_; }

    /// Ignores (or stops ignoring) contacts between the proxies with these keys.
    void setIgnored(std::uint32_t keyA, std::uint32_t keyB, bool ignored);
    /// Whether contacts between the proxies with these keys are ignored.
    bool isIgnored(std::uint32_t keyA, std::uint32_t keyB) const;

    /// Tests every trigger pair and appends the contacts that ended and began since the
    /// last call, each list sorted by (keyA, keyB). Leaves are meant to be reported first.
    void updateContacts(std::vector<ContactEvent>& leaves, std::vector<ContactEvent>& enters);
    /// Number of candidate trigger pairs in the cache.
    std::size_t pairCount() const { return pairs_.size(); }

    /// Nearest hit along origin + t * direction (unit), t <= maxDistance, on the layers in
    /// mask, trigger proxies included when hitTriggers. Proxies holding the origin are not hit.
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                 bool hitTriggers, RayHit& hit) const;

    /// Calls visit(id) for every live proxy whose tight box overlaps `box`; visit returns
    /// false to stop. The world must not be changed from inside visit.
    template <class F> void queryAabb(const Aabb& box, F&& visit) const {
        forEachNear(box, kBothKinds,
                    [&](ProxyId id) { return hot_[id].bounds.overlaps(box) ? visit(id) : true; });
    }

    /// Moves still proxies into the static hierarchies and lays the trees out again (done by
    /// itself after many additions, and from time to time as proxies come to rest).
    void optimize() { reorganise(false); }

  private:
    struct Proxy {
        ProxyDesc desc;
        std::int32_t leaf = AabbTree::kNull; // in the tree; kNull while static
        std::uint64_t lastMove = 0;          // step count when its box last changed
        bool live = false;
        bool isStatic = false;
        bool movedSinceAdd = false;
        bool placed = false;       // in a tree or the static hierarchy
        std::uint64_t addedAt = 0; // step count when added
        std::uint8_t kind = 0;     // kSolid or kTrigger: which tree holds it
        std::uint32_t refits = 0;  // tree boxes given since added: varies the look-ahead
    };
    // What walks of the static hierarchy need of a static proxy, kept beside each other in
    // the hierarchy's leaf order so a walk does not touch the proxies themselves.
    struct StaticEntry {
        Shape shape;
        void* user = nullptr;
        ProxyId id = kNoProxy;
        std::uint32_t key = 0;
        std::uint32_t layer = 0;
        bool valid = false; // still static and live
    };
    // What pair searches and the pair pass read of a proxy, one cache line each, so neither
    // touches the proxies themselves.
    struct alignas(64) Hot {
        Aabb bounds; // tight
        Aabb fat;    // in the tree, or the static box
        std::uint32_t owner = 0;
        std::uint32_t key = 0;
        std::uint32_t serial = 0; // tells a reused slot from the proxy a pair was made with
        bool trigger = false;
        bool reports = false;
        bool live = false;
    };
    // The moving proxies of one kind.
    struct Kind {
        AabbTree tree;
        std::size_t added = 0; // since the last optimisation
    };
    static constexpr unsigned kSolid = 0, kTrigger = 1;
    static constexpr unsigned kBothKinds = 3, kTriggersOnly = 2;
    struct Pair {
        ProxyId a, b;
        std::uint32_t serialA, serialB;
        bool touching;
    };

    template <class A, class B> static bool interested(const A& a, const B& b) {
        return (a.trigger || b.trigger) && (a.reports || b.reports) && a.owner != b.owner;
    }
    static std::uint64_t keyOf(std::uint32_t x, std::uint32_t y) {
        return x < y ? (std::uint64_t(x) << 32) | y : (std::uint64_t(y) << 32) | x;
    }
    void markDirty(ProxyId id);
    Aabb startBox(ProxyId id, const Aabb& bounds) const;
    void findNewPairs();
    void takeOut(Proxy& p);               // from its kind's structures
    void putInTree(Proxy& p, ProxyId id); // into its kind's tree, with its fat box
    // A proxy whose owner carries a body or capsule is expected to move, so it waits its
    // still steps like one that moved; any other is still until it moves.
    bool stillEnough(const Proxy& p) const {
        return (!p.movedSinceAdd && !p.desc.reports) || steps_ - p.lastMove >= kStillSteps;
    }
    void maybeOptimize();
    void fillEntries();
    // What optimize() does; a rough hierarchy costs less to build, and is built in full
    // some steps later, past the first steps of a scene that must not wait on it.
    void reorganise(bool rough);
    // Puts the proxies added since the last query where queries find them: all at once
    // through optimize() when there are many, else one by one into their trees.
    void placeAdded();
    // Queries are const, but the first after a batch of additions places them: that
    // changes where proxies are kept, never what a query answers.
    void placeAddedForQuery() const {
        if (!unplaced_.empty()) const_cast<CollisionWorld*>(this)->placeAdded();
    }
    // Every live proxy of the kinds in `kinds` (bits) whose tree or static box overlaps
    // `box`; visit returns false to stop.
    template <class F> void forEachNear(const Aabb& box, unsigned kinds, F&& visit) const {
        placeAddedForQuery();
        forEachNearPlaced(box, kinds, visit);
    }
    // The same once every proxy is placed; changes nothing, so threads may walk at once.
    template <class F> void forEachNearPlaced(const Aabb& box, unsigned kinds, F&& visit) const {
        bool more = true;
        for (unsigned kind = 0; kind < 2 && more; ++kind) {
            if (!(kinds & (1u << kind))) continue;
            kinds_[kind].tree.query(
                box, [&](std::uint32_t id) { return more = visit(static_cast<ProxyId>(id)); });
        }
        if (!more) return;
        statics_.queryEach(box, kinds, [&](std::uint32_t entry) {
            return staticIds_[entry] == kNoProxy || visit(staticIds_[entry]);
        });
    }
    ContactEvent eventOf(const Pair& p) const;
    // Calls job(0..jobs-1), on the workers when parallel and the batch is worth it.
    void spread(int jobs, bool worthIt, const std::function<void(int)>& job);

    // A pair found by a search, lower serial first.
    struct Candidate {
        ProxyId a, b;
    };
    enum class Verdict : std::uint8_t { Gone, Parted, Apart, Touching };
    static constexpr std::size_t kSearchRun = 64; // searches per job
    static constexpr std::size_t kPairRun = 1024; // pair tests per job

    std::vector<Proxy> proxies_;
    std::vector<Hot> hot_; // by proxy id
    std::vector<ProxyId> freeSlots_;
    std::vector<ProxyId> dirty_; // to look for partners at the next update
    // By proxy id: 1 while in dirty_. Apart from hot_, so that clearing the marks after the
    // searches writes none of the lines the searches' threads read.
    std::vector<std::uint8_t> dirtyFlag_;
    std::vector<ProxyId> unplaced_; // added, not yet in a tree (may hold removed ones)
    std::vector<Pair> pairs_;
    PairSet pairKeys_; // serial pairs present in pairs_
    PairSet ignored_;  // key pairs
    Kind kinds_[2];    // solid, trigger
    StaticBvh statics_;
    std::vector<StaticEntry> entries_;   // by static item
    std::vector<ProxyId> staticIds_;     // by static item; kNoProxy once no longer valid
    std::vector<std::uint32_t> entryOf_; // by proxy id: its static item, while static
    bool entriesFilled_ = true;          // entries_ matches staticIds_
    std::vector<std::pair<std::uint32_t, std::uint32_t>> searchOrder_; // scratch
    std::vector<std::vector<Candidate>> found_;                        // scratch, by job
    std::vector<Verdict> verdicts_;                                    // scratch, by pair
    std::size_t stale_ = 0;                                            // entries no longer valid
    std::uint32_t nextSerial_ = 1;
    std::size_t liveCount_ = 0;
    std::uint64_t steps_ = 0;
    std::uint64_t roughAt_ = 0;                       // step count of the last rough build
    static constexpr std::uint64_t kStillSteps = 32;  // steps unmoved before a proxy is still
    static constexpr std::uint64_t kRefineAfter = 16; // steps before a rough build is redone
};

} // namespace bf::phys
