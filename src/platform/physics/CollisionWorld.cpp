#include "platform/physics/CollisionWorld.h"

#include "platform/physics/Narrowphase.h"
#include "platform/physics/RayTests.h"

#include <algorithm>

namespace bf::phys {

ProxyId CollisionWorld::add(const ProxyDesc& desc) {
    ProxyId id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<ProxyId>(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = proxies_[id];
    p.desc = desc;
    p.bounds = aabbOf(desc.shape);
    p.fat = p.bounds;
    p.leaf = tree_.insert(p.fat, id);
    p.serial = nextSerial_++;
    p.live = true;
    p.dirty = false;
    markDirty(id);
    ++liveCount_;
    ++addedSinceOptimize_;
    return id;
}

void CollisionWorld::remove(ProxyId id) {
    Proxy& p = proxies_[id];
    if (!p.live) return;
    tree_.remove(p.leaf);
    p.leaf = AabbTree::kNull;
    p.live = false;
    p.dirty = false;
    p.desc.user = nullptr;
    freeSlots_.push_back(id);
    --liveCount_;
}

void CollisionWorld::setShape(ProxyId id, const Shape& shape) {
    Proxy& p = proxies_[id];
    glm::vec3 motion = shape.center - p.desc.shape.center;
    p.desc.shape = shape;
    p.bounds = aabbOf(shape);
    if (p.fat.contains(p.bounds)) return;
    // Grow by the margin and stretch along the motion, expecting more of the same.
    Aabb fat = p.bounds.grown(margin);
    glm::vec3 ahead = 2.0f * motion;
    fat.min += glm::min(ahead, glm::vec3(0.0f));
    fat.max += glm::max(ahead, glm::vec3(0.0f));
    p.fat = fat;
    tree_.move(p.leaf, fat);
    markDirty(id);
}

void CollisionWorld::setFlags(ProxyId id, bool trigger, bool reports, std::uint32_t layer) {
    ProxyDesc& d = proxies_[id].desc;
    if (d.trigger == trigger && d.reports == reports && d.layer == layer) return;
    bool morePairs = (trigger && !d.trigger) || (reports && !d.reports);
    d.trigger = trigger;
    d.reports = reports;
    d.layer = layer;
    if (morePairs) markDirty(id);
}

void CollisionWorld::markDirty(ProxyId id) {
    if (proxies_[id].dirty) return;
    proxies_[id].dirty = true;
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

void CollisionWorld::findNewPairs() {
    for (ProxyId id : dirty_) {
        Proxy& p = proxies_[id];
        if (!p.live || !p.dirty) continue;
        p.dirty = false;
        tree_.query(p.fat, [&](std::uint32_t other) {
            if (other == id) return true;
            const Proxy& q = proxies_[other];
            if (!interested(p.desc, q.desc) || isIgnored(p.desc.key, q.desc.key)) return true;
            ProxyId a = id, b = other;
            if (p.serial > q.serial) std::swap(a, b);
            if (pairKeys_.insert(keyOf(proxies_[a].serial, proxies_[b].serial)))
                pairs_.push_back({a, b, proxies_[a].serial, proxies_[b].serial, false});
            return true;
        });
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
    if (addedSinceOptimize_ > 256 && addedSinceOptimize_ * 4 > liveCount_) {
        tree_.rebuild();
        addedSinceOptimize_ = 0;
    }
    findNewPairs();
    std::size_t firstLeave = leaves.size(), firstEnter = enters.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        Pair pair = pairs_[i];
        const Proxy& a = proxies_[pair.a];
        const Proxy& b = proxies_[pair.b];
        bool gone = !a.live || !b.live || a.serial != pair.serialA || b.serial != pair.serialB;
        bool keep = !gone && interested(a.desc, b.desc) && !isIgnored(a.desc.key, b.desc.key) &&
                    a.fat.overlaps(b.fat);
        if (!keep) {
            if (!gone && pair.touching) leaves.push_back(eventOf(pair));
            pairKeys_.erase(keyOf(pair.serialA, pair.serialB));
            continue;
        }
        bool touching = a.bounds.overlaps(b.bounds) && overlaps(a.desc.shape, b.desc.shape);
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

bool CollisionWorld::wereTouching(ProxyId a, ProxyId b) const {
    for (const Pair& p : pairs_)
        if (p.touching && ((p.a == a && p.b == b) || (p.a == b && p.b == a))) return true;
    return false;
}

bool CollisionWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                             std::uint32_t mask, bool hitTriggers, RayHit& hit) const {
    bool found = false;
    std::uint32_t foundKey = 0;
    tree_.raycast(origin, direction, maxDistance, [&](std::uint32_t id, float maxT) {
        const Proxy& p = proxies_[id];
        if (!(mask & (1u << p.desc.layer)) || (p.desc.trigger && !hitTriggers)) return maxT;
        RayShapeHit h;
        if (!rayShape(origin, direction, maxT, p.desc.shape, h)) return maxT;
        // Equal distances go to the lower key, whatever order the tree walks in.
        if (found && h.distance == hit.distance && p.desc.key > foundKey) return maxT;
        found = true;
        foundKey = p.desc.key;
        hit.proxy = static_cast<ProxyId>(id);
        hit.user = p.desc.user;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.distance = h.distance;
        return h.distance;
    });
    return found;
}

} // namespace bf::phys
