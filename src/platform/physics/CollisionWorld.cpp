#include "platform/physics/CollisionWorld.h"

#include "platform/physics/CurveOrder.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/RayTests.h"

#include <algorithm>

namespace bf::phys {

namespace {

// A number in [0, 1) that looks random, fixed by the two arguments.
float unitHash(std::uint32_t a, std::uint32_t b) {
    std::uint32_t r = (a + 1) * 0x9E3779B9u ^ (b * 0x85EBCA6Bu);
    r ^= r >> 15;
    r *= 0x2C1B3C6Du;
    r ^= r >> 12;
    return static_cast<float>(r >> 8) * (1.0f / 16777216.0f);
}

} // namespace

// A proxy's first box in a tree, before any motion is known: grown by one to five margins,
// so that movers placed together do not all leave their boxes in the same step.
Aabb CollisionWorld::startBox(ProxyId id, const Aabb& bounds) const {
    return bounds.grown(margin * (1.0f + 4.0f * unitHash(id, 0)));
}

void CollisionWorld::spread(int jobs, bool worthIt, const std::function<void(int)>& job) {
    if (workers && worthIt)
        workers->run(jobs, job);
    else
        for (int i = 0; i < jobs; ++i)
            job(i);
}

ProxyId CollisionWorld::add(const ProxyDesc& desc) {
    ProxyId id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<ProxyId>(proxies_.size());
        proxies_.emplace_back();
        hot_.emplace_back();
        dirtyFlag_.push_back(0);
    }
    Proxy& p = proxies_[id];
    p.desc = desc;
    Hot& h = hot_[id];
    h.bounds = aabbOf(desc.shape);
    h.fat = h.bounds;
    h.owner = desc.owner;
    h.key = desc.key;
    h.serial = nextSerial_++;
    h.trigger = desc.trigger;
    h.reports = desc.reports;
    h.live = true;
    p.kind = desc.trigger ? kTrigger : kSolid;
    p.lastMove = steps_;
    p.addedAt = steps_;
    p.live = true;
    dirtyFlag_[id] = 0;
    p.movedSinceAdd = false;
    p.isStatic = false;
    p.placed = false;
    p.leaf = AabbTree::kNull;
    unplaced_.push_back(id);
    markDirty(id);
    ++liveCount_;
    ++kinds_[p.kind].added;
    return id;
}

void CollisionWorld::putInTree(Proxy& p, ProxyId id) {
    p.isStatic = false;
    p.placed = true;
    p.leaf = kinds_[p.kind].tree.insert(hot_[id].fat, id);
}

void CollisionWorld::placeAdded() {
    std::size_t waiting = 0;
    for (ProxyId id : unplaced_)
        waiting += proxies_[id].live && !proxies_[id].placed;
    if (waiting > 256) {
        // Places every waiting proxy, still ones straight into the hierarchy: a rough one,
        // as the first step of a scene just loaded waits on it.
        reorganise(true);
        return;
    }
    for (ProxyId id : unplaced_) {
        Proxy& p = proxies_[id];
        if (p.live && !p.placed) putInTree(p, id);
    }
    unplaced_.clear();
}

void CollisionWorld::takeOut(Proxy& p) {
    if (!p.placed) {
        // Still waiting in unplaced_; placeAdded skips it once it is no longer wanted there.
    } else if (p.isStatic) {
        const std::uint32_t entry = entryOf_[static_cast<std::size_t>(&p - proxies_.data())];
        if (entriesFilled_) entries_[entry].valid = false;
        staticIds_[entry] = kNoProxy;
        ++stale_;
    } else {
        kinds_[p.kind].tree.remove(p.leaf);
    }
    p.isStatic = false;
    p.placed = false;
    p.leaf = AabbTree::kNull;
}

void CollisionWorld::remove(ProxyId id) {
    Proxy& p = proxies_[id];
    if (!p.live) return;
    takeOut(p);
    p.live = false;
    hot_[id].live = false;
    dirtyFlag_[id] = 0;
    p.desc.user = nullptr;
    freeSlots_.push_back(id);
    --liveCount_;
}

void CollisionWorld::setShape(ProxyId id, const Shape& shape) {
    Proxy& p = proxies_[id];
    Hot& h = hot_[id];
    glm::vec3 motion = shape.center - p.desc.shape.center;
    Aabb bounds = aabbOf(shape);
    p.desc.shape = shape;
    if (bounds.min != h.bounds.min || bounds.max != h.bounds.max) {
        p.lastMove = steps_;
        // A shape set before the first update after the add is the proxy's starting shape.
        if (steps_ != p.addedAt) p.movedSinceAdd = true;
    }
    h.bounds = bounds;
    if (!p.placed) {
        h.fat = bounds;
        return; // placed with this shape later
    }
    if (h.fat.contains(h.bounds)) {
        if (p.isStatic && entriesFilled_) entries_[entryOf_[id]].shape = shape;
        return;
    }
    // Grow by the margin and stretch along the motion, expecting more of the same: 8 to 24
    // steps of it, drawn afresh at each refit, so that movers started together spread their
    // refits over the steps rather than leaving their boxes in waves. A jump (a teleport)
    // stretches the box by no more than about its own size.
    glm::vec3 ahead = (8.0f + 16.0f * unitHash(id, ++p.refits)) * motion;
    const glm::vec3 reach = h.bounds.max - h.bounds.min + glm::vec3(8.0f * margin);
    ahead = glm::clamp(ahead, -reach, reach);
    Aabb fat = h.bounds.grown(margin);
    fat.min += glm::min(ahead, glm::vec3(0.0f));
    fat.max += glm::max(ahead, glm::vec3(0.0f));
    h.fat = fat;
    if (p.isStatic) {
        takeOut(p);
        putInTree(p, id);
    } else {
        kinds_[p.kind].tree.move(p.leaf, fat);
    }
    markDirty(id);
}

void CollisionWorld::setFlags(ProxyId id, bool trigger, bool reports, std::uint32_t layer) {
    Proxy& p = proxies_[id];
    ProxyDesc& d = p.desc;
    if (d.trigger == trigger && d.reports == reports && d.layer == layer) return;
    bool morePairs = (trigger && !d.trigger) || (reports && !d.reports);
    d.trigger = trigger;
    d.reports = reports;
    d.layer = layer;
    hot_[id].trigger = trigger;
    hot_[id].reports = reports;
    std::uint8_t kind = trigger ? kTrigger : kSolid;
    if (kind != p.kind && !p.placed) {
        p.kind = kind;
        morePairs = true;
    } else if (kind != p.kind) {
        takeOut(p);
        p.kind = kind;
        putInTree(p, id);
        morePairs = true;
    } else if (p.isStatic && entriesFilled_) {
        entries_[entryOf_[id]].layer = layer;
    }
    if (morePairs) markDirty(id);
}

void CollisionWorld::reorganise(bool rough) {
    std::vector<StaticBvh::Item> items;
    items.reserve(liveCount_);
    for (ProxyId id = 0; id < proxies_.size(); ++id) {
        Proxy& p = proxies_[id];
        Hot& h = hot_[id];
        if (!p.live) continue;
        if (!p.isStatic) {
            if (!stillEnough(p)) {
                if (!p.placed) {
                    // Linked in by the rebuild below, with every other leaf.
                    h.fat = startBox(id, h.bounds);
                    p.placed = true;
                    p.leaf = kinds_[p.kind].tree.insertForRebuild(h.fat, id);
                }
                continue;
            }
            if (p.placed) kinds_[p.kind].tree.remove(p.leaf);
            p.leaf = AabbTree::kNull;
            p.isStatic = true;
            p.placed = true;
        }
        h.fat = h.bounds; // the static box is the tight one
        auto classes = static_cast<std::uint8_t>(1u << p.kind);
        items.push_back({h.bounds, id, classes});
    }
    // The hierarchy's parts and the two trees share nothing: built side by side.
    bool treesBuilt = false;
    statics_.build(
        std::move(items),
        [&](int parts, const std::function<void(int)>& part) {
            treesBuilt = true;
            spread(parts + 2, true, [&](int job) {
                if (job < 2)
                    kinds_[job].tree.rebuild();
                else
                    part(job - 2);
            });
        },
        rough);
    roughAt_ = steps_;
    if (!treesBuilt)
        for (Kind& k : kinds_)
            k.tree.rebuild();
    staticIds_ = statics_.renumberInLeafOrder();
    entryOf_.resize(proxies_.size());
    for (std::size_t i = 0; i < staticIds_.size(); ++i)
        entryOf_[staticIds_[i]] = static_cast<std::uint32_t>(i);
    // Only ray casts read the entries: a rough build, made while a scene's first step
    // waits, leaves them to the first cast or the full build.
    entriesFilled_ = false;
    if (!rough) fillEntries();
    stale_ = 0;
    unplaced_.clear();
    for (Kind& k : kinds_)
        k.added = 0;
}

// Entries in the hierarchy's leaf order, so a walk reads them front to back. The proxies
// lie in no order of memory along it: fetched a few ahead, in runs at once.
void CollisionWorld::fillEntries() {
    const std::size_t count = staticIds_.size();
    entries_.resize(count);
    constexpr std::size_t kEntryRun = 2048;
    const int runs = static_cast<int>((count + kEntryRun - 1) / kEntryRun);
    spread(runs, true, [&](int run) {
        const std::size_t begin = static_cast<std::size_t>(run) * kEntryRun;
        const std::size_t end = std::min(count, begin + kEntryRun);
        for (std::size_t i = begin; i < end; ++i) {
            const ProxyId id = staticIds_[i];
            if (i + 8 < end && staticIds_[i + 8] != kNoProxy)
                __builtin_prefetch(&proxies_[staticIds_[i + 8]]);
            if (id == kNoProxy) {
                entries_[i] = {};
                continue;
            }
            const ProxyDesc& d = proxies_[id].desc;
            entries_[i] = {d.shape, d.user, id, d.key, d.layer, true};
        }
    });
    entriesFilled_ = true;
}

void CollisionWorld::maybeOptimize() {
    placeAdded();
    ++steps_;
    std::size_t added = kinds_[0].added + kinds_[1].added;
    bool manyAdded = added > 256 && added * 4 > liveCount_;
    bool manyStale = stale_ > 64 && stale_ * 8 > staticIds_.size();
    bool manyStill = false;
    std::size_t moving = kinds_[0].tree.leafCount() + kinds_[1].tree.leafCount();
    if (steps_ % 64 == 0 && moving > 256) {
        std::size_t still = 0;
        for (const Proxy& p : proxies_)
            still += p.live && !p.isStatic && stillEnough(p);
        manyStill = still > 256 && still * 4 > moving;
    }
    bool refine = statics_.rough() && steps_ >= roughAt_ + kRefineAfter;
    if (manyAdded || manyStale || manyStill || refine) optimize();
}

void CollisionWorld::markDirty(ProxyId id) {
    if (dirtyFlag_[id]) return;
    dirtyFlag_[id] = 1;
    dirty_.push_back(id);
}

void CollisionWorld::setIgnored(std::uint32_t keyA, std::uint32_t keyB, bool ignored) {
    if (keyA == keyB) return;
    if (ignored) {
        ignored_.insert(keyOf(keyA, keyB));
        return;
    }
    ignored_.erase(keyOf(keyA, keyB));
    // The pair may be wanted again: let both proxies look for partners.
    for (ProxyId id = 0; id < proxies_.size(); ++id) {
        const Proxy& p = proxies_[id];
        if (p.live && (p.desc.key == keyA || p.desc.key == keyB)) markDirty(id);
    }
}

bool CollisionWorld::isIgnored(std::uint32_t keyA, std::uint32_t keyB) const {
    return ignored_.size() != 0 && ignored_.contains(keyOf(keyA, keyB));
}

// Every pair worth tracking holds a proxy that reports. When more proxies that do not
// report are waiting to look for partners than there are reporting proxies in all (a scene
// just loaded), the reporting ones look instead: fewer queries for the same pairs.
void CollisionWorld::findNewPairs() {
    std::size_t quietDirty = 0;
    for (ProxyId id : dirty_)
        quietDirty += dirtyFlag_[id] && hot_[id].live && !hot_[id].reports;
    if (quietDirty > 64) {
        std::vector<ProxyId> reporters;
        for (ProxyId id = 0; id < hot_.size() && reporters.size() < quietDirty; ++id)
            if (hot_[id].live && hot_[id].reports) reporters.push_back(id);
        if (reporters.size() < quietDirty) {
            for (ProxyId id : dirty_)
                dirtyFlag_[id] = 0;
            dirty_ = std::move(reporters);
            for (ProxyId id : dirty_)
                dirtyFlag_[id] = 1;
        }
    }
    // Searches go in curve order of their boxes: neighbours walk the same nodes, which are
    // then still in cache.
    Aabb around{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    searchOrder_.clear();
    for (ProxyId id : dirty_) {
        if (!dirtyFlag_[id] || !hot_[id].live) continue;
        around = Aabb::merged(around, hot_[id].fat);
        searchOrder_.push_back({0, id});
    }
    for (auto& [code, id] : searchOrder_)
        code = curveCodeIn(hot_[id].fat, around);
    sortByCode(searchOrder_);
    // Searches read the structures only; what each run of them finds is merged in run order,
    // so the pairs come out as one thread would find them.
    const int runs = static_cast<int>((searchOrder_.size() + kSearchRun - 1) / kSearchRun);
    if (found_.size() < static_cast<std::size_t>(runs))
        found_.resize(static_cast<std::size_t>(runs));
    // Threads pay for a scene's first searches, or many movers' (and the wake-ups of the
    // workers cost less than the searches).
    spread(runs, searchOrder_.size() >= 256, [&](int run) {
        std::vector<Candidate>& out = found_[static_cast<std::size_t>(run)];
        out.clear();
        const std::size_t end =
            std::min(searchOrder_.size(), static_cast<std::size_t>(run + 1) * kSearchRun);
        for (std::size_t i = static_cast<std::size_t>(run) * kSearchRun; i < end; ++i) {
            const ProxyId id = searchOrder_[i].second;
            // A solid proxy pairs only with triggers.
            unsigned kinds = hot_[id].trigger ? kBothKinds : kTriggersOnly;
            forEachNearPlaced(hot_[id].fat, kinds, [&](ProxyId other) {
                out.push_back({id, other});
                return true;
            });
        }
        // The proxies met lie in no order of memory: sifted after the walks, fetched a few
        // ahead, rather than each waited for inside a walk.
        constexpr std::size_t kAhead = 8;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (k + kAhead < out.size()) __builtin_prefetch(&hot_[out[k + kAhead].b]);
            const ProxyId id = out[k].a, other = out[k].b;
            const Hot& self = hot_[id];
            const Hot& q = hot_[other];
            if (other != id && interested(self, q) && !isIgnored(self.key, q.key))
                out[kept++] = self.serial < q.serial ? Candidate{id, other} : Candidate{other, id};
        }
        out.resize(kept);
    });
    for (const auto& entry : searchOrder_)
        dirtyFlag_[entry.second] = 0;
    std::size_t candidates = pairs_.size();
    for (int run = 0; run < runs; ++run)
        candidates += found_[static_cast<std::size_t>(run)].size();
    pairKeys_.reserve(candidates);
    for (int run = 0; run < runs; ++run) {
        for (const Candidate& c : found_[static_cast<std::size_t>(run)]) {
            const std::uint32_t sa = hot_[c.a].serial, sb = hot_[c.b].serial;
            if (pairKeys_.insert(keyOf(sa, sb))) pairs_.push_back({c.a, c.b, sa, sb, false});
        }
    }
    dirty_.clear();
}

ContactEvent CollisionWorld::eventOf(const Pair& pair) const {
    const ProxyDesc& a = proxies_[pair.a].desc;
    const ProxyDesc& b = proxies_[pair.b].desc;
    ContactEvent e{pair.a, pair.b, a.key, b.key, a.user, b.user};
    if (e.keyA > e.keyB) {
        std::swap(e.a, e.b);
        std::swap(e.keyA, e.keyB);
        std::swap(e.userA, e.userB);
    }
    return e;
}

void CollisionWorld::updateContacts(std::vector<ContactEvent>& leaves,
                                    std::vector<ContactEvent>& enters) {
    maybeOptimize();
    findNewPairs();
    std::size_t firstLeave = leaves.size(), firstEnter = enters.size();
    std::size_t kept = 0;
    // Each pair's fate is worked out apart (reading only), then applied in pair order.
    verdicts_.resize(pairs_.size());
    const int runs = static_cast<int>((pairs_.size() + kPairRun - 1) / kPairRun);
    spread(runs, pairs_.size() >= 4096, [&](int run) {
        const std::size_t end =
            std::min(pairs_.size(), static_cast<std::size_t>(run + 1) * kPairRun);
        // The pairs lie in no order of memory: fetch the proxies of the pairs a few ahead.
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = static_cast<std::size_t>(run) * kPairRun; i < end; ++i) {
            if (i + kAhead < end) {
                __builtin_prefetch(&hot_[pairs_[i + kAhead].a]);
                __builtin_prefetch(&hot_[pairs_[i + kAhead].b]);
            }
            const Pair& pair = pairs_[i];
            const Hot& a = hot_[pair.a];
            const Hot& b = hot_[pair.b];
            Verdict v;
            if (!a.live || !b.live || a.serial != pair.serialA || b.serial != pair.serialB)
                v = Verdict::Gone;
            else if (!interested(a, b) || isIgnored(a.key, b.key) || !a.fat.overlaps(b.fat))
                v = Verdict::Parted;
            else if (a.bounds.overlaps(b.bounds) &&
                     overlaps(proxies_[pair.a].desc.shape, proxies_[pair.b].desc.shape))
                v = Verdict::Touching;
            else
                v = Verdict::Apart;
            verdicts_[i] = v;
        }
    });
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        Pair pair = pairs_[i];
        const Verdict v = verdicts_[i];
        if (v == Verdict::Gone || v == Verdict::Parted) {
            if (v == Verdict::Parted && pair.touching) leaves.push_back(eventOf(pair));
            pairKeys_.erase(keyOf(pair.serialA, pair.serialB));
            continue;
        }
        const bool touching = v == Verdict::Touching;
        if (touching != pair.touching) {
            (touching ? enters : leaves).push_back(eventOf(pair));
            pair.touching = touching;
        }
        pairs_[kept++] = pair;
    }
    pairs_.resize(kept);
    auto byKeys = [](const ContactEvent& x, const ContactEvent& y) {
        return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
    };
    std::sort(leaves.begin() + static_cast<std::ptrdiff_t>(firstLeave), leaves.end(), byKeys);
    std::sort(enters.begin() + static_cast<std::ptrdiff_t>(firstEnter), enters.end(), byKeys);
}

bool CollisionWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                             std::uint32_t mask, bool hitTriggers, RayHit& hit) const {
    placeAddedForQuery();
    if (!entriesFilled_) const_cast<CollisionWorld*>(this)->fillEntries();
    bool found = false;
    std::uint32_t foundKey = 0;
    float reach = maxDistance;
    // Keeps the nearest hit; equal distances go to the lower key, whatever the walk order.
    auto offer = [&](ProxyId id, std::uint32_t key, void* user, const Shape& shape, float maxT) {
        RayShapeHit h;
        if (!rayShape(origin, direction, maxT, shape, h)) return maxT;
        if (found && h.distance == hit.distance && key > foundKey) return maxT;
        found = true;
        foundKey = key;
        hit = {id, user, h.point, h.normal, h.distance};
        return reach = h.distance;
    };
    statics_.raycast(origin, direction, reach, hitTriggers ? kBothKinds : 1u << kSolid,
                     [&](std::uint32_t entry, float maxT) {
                         const StaticEntry& e = entries_[entry];
                         if (!e.valid || !(mask & (1u << e.layer))) return maxT;
                         return offer(e.id, e.key, e.user, e.shape, maxT);
                     });
    for (unsigned kind = 0; kind < 2; ++kind) {
        if (kind == kTrigger && !hitTriggers) continue;
        kinds_[kind].tree.raycast(origin, direction, reach, [&](std::uint32_t id, float maxT) {
            const ProxyDesc& d = proxies_[id].desc;
            if (!(mask & (1u << d.layer))) return maxT;
            return offer(static_cast<ProxyId>(id), d.key, d.user, d.shape, maxT);
        });
    }
    return found;
}

} // namespace bf::phys
