#include "platform/physics/PhysicsWorld.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/CapsuleMotion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace bf {

PhysicsWorld& physics() {
    return world().service<PhysicsWorld>();
}

// ---- registration ----

void PhysicsWorld::ObjectEntry::transformChanged(Transform&) {
    if (queued) return;
    queued = true;
    physics->moved_.push_back(this);
}

PhysicsWorld::ObjectEntry* PhysicsWorld::findEntry(const SceneObject& obj) {
    auto* e = dynamic_cast<ObjectEntry*>(obj.transform().watcher());
    return e && e->physics == this ? e : nullptr;
}

PhysicsWorld::ObjectEntry& PhysicsWorld::entry(SceneObject& obj) {
    if (ObjectEntry* e = findEntry(obj)) return *e;
    std::uint32_t index = 0;
    if (freeEntries_.empty()) {
        index = static_cast<std::uint32_t>(entries_.size());
        ObjectEntry& fresh = entries_.emplace_back();
        fresh.physics = this;
        fresh.index = index;
    } else {
        index = freeEntries_.back();
        freeEntries_.pop_back();
    }
    ObjectEntry& e = entries_[index];
    e.object = &obj;
    obj.transform().setWatcher(&e);
    obj.transform().localToWorld(); // it is told of changes after a read
    return e;
}

void PhysicsWorld::releaseEntry(ObjectEntry& e) {
    if (e.reporters != 0 || e.firstSlot != kNoSlot) return;
    e.object->transform().setWatcher(nullptr);
    // One still in the moved list is passed over there, or stands for its next object.
    e.object = nullptr;
    freeEntries_.push_back(e.index);
}

// The link of the object's collider list that holds the slot.
std::uint32_t* PhysicsWorld::linkTo(ObjectEntry& e, std::uint32_t slot) {
    std::uint32_t* link = &e.firstSlot;
    while (*link != slot)
        link = &states_[*link].next;
    return link;
}

void PhysicsWorld::assignKey(Collider& c) {
    if (c.key_ == 0) c.key_ = nextKey_++;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.slot_ != kNoSlot) return;
    assignKey(c);
    ObjectEntry& e = entry(c.object());
    const bool isController = c.kind() == Collider::Kind::Controller;
    if (isController) ++e.reporters;
    const auto slot = static_cast<std::uint32_t>(colliders_.size());
    ColliderState& s = states_.emplace_back();
    s.center = c.center;
    s.params = c.shapeParams();
    s.trigger = c.isTrigger;
    s.layer = static_cast<std::uint32_t>(c.object().layer());
    s.kind = c.kind();
    s.entry = e.index;
    *linkTo(e, kNoSlot) = slot; // last, so an object's colliders keep their order
    colliders_.push_back(&c);
    c.slot_ = slot;
    // Its object's other colliders take the fresh frame at their next reshape; an object
    // that moved since they were shaped has told of it.
    e.frame = c.worldFrame();
    e.layer = s.layer;
    phys::ProxyDesc d;
    d.shape = shapeOf(slot, e.frame);
    d.key = c.key_;
    d.owner = e.index + 1;
    d.layer = s.layer;
    d.trigger = s.trigger;
    d.reports = e.reporters > 0;
    d.user = &c;
    s.proxy = kernel_.add(d);
    if (isController) refreshFlags(e);
}

void PhysicsWorld::removeCollider(Collider& c) {
    const std::uint32_t slot = c.slot_;
    if (slot == kNoSlot) return;
    kernel_.remove(states_[slot].proxy);
    ObjectEntry& e = entries_[states_[slot].entry];
    *linkTo(e, slot) = states_[slot].next;
    // The last slot fills the hole.
    const auto last = static_cast<std::uint32_t>(colliders_.size() - 1);
    if (slot != last) {
        *linkTo(entries_[states_[last].entry], last) = slot;
        states_[slot] = states_[last];
        colliders_[slot] = colliders_[last];
        colliders_[slot]->slot_ = slot;
    }
    states_.pop_back();
    colliders_.pop_back();
    c.slot_ = kNoSlot;
    if (c.kind() == Collider::Kind::Controller) {
        --e.reporters;
        refreshFlags(e);
    }
    releaseEntry(e);
}

void PhysicsWorld::addBody(PhysicsBody& b) {
    ObjectEntry& e = entry(b.object());
    bodies_.push_back({&b, e.index});
    ++e.reporters;
    refreshFlags(e);
}

void PhysicsWorld::removeBody(PhysicsBody& b) {
    auto it = std::find_if(bodies_.begin(), bodies_.end(),
                           [&](const BodyEntry& k) { return k.body == &b; });
    if (it == bodies_.end()) return;
    ObjectEntry& e = entries_[it->entry];
    bodies_.erase(it);
    --e.reporters;
    refreshFlags(e);
    releaseEntry(e);
}

void PhysicsWorld::refreshFlags(const ObjectEntry& e) {
    for (std::uint32_t slot = e.firstSlot; slot != kNoSlot; slot = states_[slot].next) {
        const ColliderState& s = states_[slot];
        kernel_.setFlags(s.proxy, s.trigger, e.reporters > 0, s.layer);
    }
}

void PhysicsWorld::ignoreContacts(Collider& a, Collider& b, bool ignore) {
    assignKey(a);
    assignKey(b);
    kernel_.setIgnored(a.key_, b.key_, ignore);
}

bool PhysicsWorld::isIgnoringContacts(const Collider& a, const Collider& b) const {
    return a.key_ != 0 && b.key_ != 0 && kernel_.isIgnored(a.key_, b.key_);
}

// ---- keeping shapes current ----

namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u); // the browser's library has no bit_cast yet
    return u;
}

// Bit for bit, so a NaN that stays put is no change.
template <int N, glm::qualifier Q>
bool sameBits(const glm::vec<N, float, Q>& a, const glm::vec<N, float, Q>& b) {
    bool same = true;
    for (int i = 0; i < N; ++i)
        same &= bitsOf(a[i]) == bitsOf(b[i]);
    return same;
}

// The size fields of a collider, read through its own kind where the engine knows it.
Vec4 paramsOf(const Collider& c, Collider::Kind kind) {
    switch (kind) {
    case Collider::Kind::Box:
        return static_cast<const BoxCollider&>(c).shapeParams();
    case Collider::Kind::Sphere:
        return static_cast<const SphereCollider&>(c).shapeParams();
    case Collider::Kind::Capsule:
        return static_cast<const CapsuleCollider&>(c).shapeParams();
    case Collider::Kind::Controller:
        return static_cast<const CapsuleController&>(c).shapeParams();
    case Collider::Kind::Custom:
        break;
    }
    return c.shapeParams();
}

} // namespace

// Copies the collider's fields into its state when they differ (bit for bit) from those
// the kernel has, and marks the state for reshape(). True when they differed.
bool PhysicsWorld::takeFields(std::uint32_t slot) {
    const Collider& c = *colliders_[slot];
    ColliderState& s = states_[slot];
    const Vec4 params = paramsOf(c, s.kind);
    if (c.isTrigger == s.trigger && sameBits(c.center, s.center) && sameBits(params, s.params))
        return false;
    s.center = c.center;
    s.params = params;
    s.flagsStale |= c.isTrigger != s.trigger;
    s.trigger = c.isTrigger;
    s.stale = true;
    return true;
}

phys::Shape PhysicsWorld::shapeOf(std::uint32_t slot, const Collider::WorldFrame& f) const {
    const ColliderState& s = states_[slot];
    switch (s.kind) {
    case Collider::Kind::Box:
        return BoxCollider::shapeIn(f, s.center, s.params);
    case Collider::Kind::Sphere:
        return SphereCollider::shapeIn(f, s.center, s.params);
    case Collider::Kind::Capsule:
        return CapsuleCollider::shapeIn(f, s.center, s.params);
    case Collider::Kind::Controller:
        return CapsuleController::shapeIn(f, s.center, s.params);
    case Collider::Kind::Custom:
        break;
    }
    return colliders_[slot]->worldShape();
}

// Asks for the memory reshape() will read of the object: its transform and its first
// collider's proxy.
void PhysicsWorld::prefetch(const ObjectEntry& e) const {
    if (!e.object || e.firstSlot == kNoSlot) return;
    const char* t = reinterpret_cast<const char*>(&e.object->transform());
    for (std::size_t at = 0; at < sizeof(Transform) + 63; at += 64)
        __builtin_prefetch(t + at);
    __builtin_prefetch(&kernel_.desc(states_[e.firstSlot].proxy));
}

// Reads the object's world frame and layer, and shapes its colliders with them.
void PhysicsWorld::reshape(ObjectEntry& e) {
    // A body alone has nothing to shape; a collider added later reads the pose anew.
    if (e.firstSlot == kNoSlot) return;
    const SceneObject& obj = *e.object;
    e.frame = Collider::WorldFrame::of(obj.transform());
    e.layer = static_cast<std::uint32_t>(obj.layer());
    shapeColliders(e);
}

// Gives the kernel every one of the object's colliders' fields and shapes in the frame and
// layer last read of the object.
void PhysicsWorld::shapeColliders(const ObjectEntry& e) {
    for (std::uint32_t slot = e.firstSlot; slot != kNoSlot; slot = states_[slot].next) {
        ColliderState& s = states_[slot];
        if (s.layer != e.layer || s.flagsStale) {
            s.layer = e.layer;
            s.flagsStale = false;
            kernel_.setFlags(s.proxy, s.trigger, e.reporters > 0, s.layer);
        }
        kernel_.setShape(s.proxy, shapeOf(slot, e.frame));
        s.stale = false;
    }
}

void PhysicsWorld::syncColliders() {
    // Fields set by scripts tell no one: compare them all, touching only the colliders.
    const auto count = static_cast<std::uint32_t>(colliders_.size());
    if (kernel_.workers && kernel_.freshCount() >= kSpreadReshapes) {
        takeFreshScene(count);
    } else {
        for (std::uint32_t slot = 0; slot < count; ++slot) {
            if (slot + kAhead < count) __builtin_prefetch(colliders_[slot + kAhead]);
            if (takeFields(slot)) changed_.push_back(slot);
        }
    }
    // Syncing reads transforms and never changes one, so the list does not grow meanwhile.
    for (std::size_t i = 0; i < moved_.size(); ++i) {
        if (i + kAhead < moved_.size()) prefetch(*moved_[i + kAhead]);
        ObjectEntry& e = *moved_[i];
        e.queued = false;
        if (e.object) reshape(e);
    }
    moved_.clear();
    // The objects left have not moved since their frames were last read: each transform
    // has told of every change since, and those that told were reshaped just now.
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        if (i + kAhead < changed_.size())
            __builtin_prefetch(&kernel_.desc(states_[changed_[i + kAhead]].proxy));
        const ColliderState& s = states_[changed_[i]];
        if (s.stale) shapeColliders(entries_[s.entry]);
    }
    changed_.clear();
    syncedFrame_ = Time::frameCount();
}

// A scene just loaded set the fields of thousands of colliders whose proxies wait to be
// placed. The fields are compared in runs on the worker threads, and an unmoved object
// with one such collider is shaped there and then: only its own state and proxy change.
// The other changed slots are left for the caller, in slot order as one thread finds them.
void PhysicsWorld::takeFreshScene(std::uint32_t count) {
    constexpr std::uint32_t kRun = 512;
    const std::uint32_t runs = (count + kRun - 1) / kRun;
    if (changedByRun_.size() < runs) changedByRun_.resize(runs);
    kernel_.workers->run(static_cast<int>(runs), [&](int run) {
        std::vector<std::uint32_t>& changed = changedByRun_[static_cast<std::size_t>(run)];
        changed.clear();
        const std::uint32_t begin = static_cast<std::uint32_t>(run) * kRun;
        const std::uint32_t end = std::min(count, begin + kRun);
        for (std::uint32_t slot = begin; slot < end; ++slot) {
            if (slot + kAhead < end) __builtin_prefetch(colliders_[slot + kAhead]);
            if (!takeFields(slot)) continue;
            const ColliderState& s = states_[slot];
            const ObjectEntry& e = entries_[s.entry];
            if (s.next == kNoSlot && s.kind != Collider::Kind::Custom && e.firstSlot == slot &&
                !e.queued && kernel_.isFresh(s.proxy))
                shapeColliders(e);
            else
                changed.push_back(slot);
        }
    });
    for (std::uint32_t run = 0; run < runs; ++run)
        changed_.insert(changed_.end(), changedByRun_[run].begin(), changedByRun_[run].end());
}

// One collider's object, now: its own proxy may lag behind a script's changes since the
// last sync.
void PhysicsWorld::syncOne(const Collider& c) {
    takeFields(c.slot_);
    reshape(entries_[states_[c.slot_].entry]);
}

void PhysicsWorld::syncIfStale() {
    if (syncedFrame_ != Time::frameCount()) syncColliders();
}

// ---- the step ----

void PhysicsWorld::physicsStep() {
    const float dt = Time::kStepLength;
    // A scene's first step runs batch after batch on the workers with this thread's own
    // work between them: they wait for each rather than sleep.
    std::optional<phys::Workers::Hold> hold;
    if (kernel_.workers && kernel_.freshCount() >= kSpreadReshapes) hold.emplace(*kernel_.workers);
    // The kinematic flag is a field scripts set: one look at every body per step.
    dynamic_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (i + kAhead < bodies_.size()) __builtin_prefetch(bodies_[i + kAhead].body);
        if (bodies_[i].body->kinematic) continue;
        integrate(*bodies_[i].body, dt);
        dynamic_.push_back(bodies_[i]);
    }
    syncColliders();
    for (const BodyEntry& k : dynamic_)
        pushOut(*k.body, entries_[k.entry]);
    report();
}

void PhysicsWorld::integrate(PhysicsBody& b, float dt) {
    if (b.useGravity) b.velocity += gravity * dt;
    if (b.drag > 0.0f) b.velocity /= 1.0f + b.drag * dt;
    Transform& t = b.transform();
    if (glm::dot(b.velocity, b.velocity) > 0.0f) t.setPosition(t.position() + b.velocity * dt);
    float spin = glm::length(b.angularVelocity);
    if (!b.freezeRotation && spin > 0.0f) {
        Quat turn = glm::angleAxis(glm::radians(spin * dt), b.angularVelocity / spin);
        t.setRotation(glm::normalize(turn * t.rotation()));
    }
}

// Moves a dynamic body out of the solid colliders it overlaps, a few rounds deep, and
// removes the part of its velocity that points into them.
void PhysicsWorld::pushOut(PhysicsBody& b, ObjectEntry& e) {
    const std::uint32_t owner = e.index + 1;
    Vec3 total(0.0f);
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (std::uint32_t slot = e.firstSlot; slot != kNoSlot; slot = states_[slot].next) {
            const ColliderState& s = states_[slot];
            if (s.trigger) continue;
            const std::uint32_t key = colliders_[slot]->key_;
            phys::Shape shape = kernel_.desc(s.proxy).shape.translated(total);
            kernel_.queryAabb(phys::aabbOf(shape), [&](phys::ProxyId id) {
                const phys::ProxyDesc& other = kernel_.desc(id);
                if (other.trigger || other.owner == owner || kernel_.isIgnored(key, other.key))
                    return true;
                phys::Penetration p;
                if (!phys::penetration(shape, other.shape, p) || p.depth <= 1e-6f) return true;
                total += p.normal * p.depth;
                shape = shape.translated(p.normal * p.depth);
                float into = glm::dot(b.velocity, p.normal);
                if (into < 0.0f) b.velocity -= into * p.normal;
                moved = true;
                return true;
            });
        }
        if (!moved) break;
    }
    if (total == Vec3(0.0f)) return;
    Transform& t = b.transform();
    t.setPosition(t.position() + total);
    reshape(e);
}

void PhysicsWorld::report() {
    leaves_.clear();
    enters_.clear();
    kernel_.updateContacts(leaves_, enters_);
    if (leaves_.empty() && enters_.empty()) return;
    // Callbacks may destroy colliders: hold every report's pair by Ref before the first.
    struct Pending {
        Ref<Collider> a, b;
        bool enter;
    };
    std::vector<Pending> pending;
    pending.reserve(leaves_.size() + enters_.size());
    for (const phys::ContactEvent& ev : leaves_)
        pending.push_back(
            {static_cast<Collider*>(ev.userA), static_cast<Collider*>(ev.userB), false});
    for (const phys::ContactEvent& ev : enters_)
        pending.push_back(
            {static_cast<Collider*>(ev.userA), static_cast<Collider*>(ev.userB), true});
    auto deliver = [](Collider& to, Collider& other, bool enter) {
        std::vector<Ref<Component>> targets(to.object().components().begin(),
                                            to.object().components().end());
        for (const Ref<Component>& r : targets) {
            Component* comp = r.get();
            if (!comp || !comp->isActiveAndEnabled() || !other.isAlive()) continue;
            if (enter)
                comp->onTriggerEnter(other);
            else
                comp->onTriggerLeave(other);
        }
    };
    for (const Pending& p : pending) {
        if (!p.a || !p.b) continue;
        // A collider switched off by an earlier report of this step drops out silently.
        if (p.a->slot_ == kNoSlot || p.b->slot_ == kNoSlot) continue;
        deliver(*p.a, *p.b, p.enter);
        if (p.a && p.b) deliver(*p.b, *p.a, p.enter);
    }
}

// ---- queries ----

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask) {
    float len = glm::length(direction);
    if (len <= 0.0f || !(maxDistance >= 0.0f)) return false;
    syncIfStale();
    phys::RayHit h;
    if (!kernel_.raycast(origin, direction / len, maxDistance, layerMask, queriesHitTriggers, h))
        return false;
    hit.collider = static_cast<Collider*>(h.user);
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

void PhysicsWorld::moveController(CapsuleController& c, const Vec3& displacement) {
    syncIfStale();
    syncOne(c);
    const ColliderState& state = states_[c.slot_];
    phys::Shape shape = kernel_.desc(state.proxy).shape;
    phys::CapsuleMoveSettings s;
    s.radius = shape.radius;
    s.height = glm::length(shape.b - shape.a) + 2.0f * shape.radius;
    s.slopeLimit = c.slopeLimit;
    s.stepOffset = std::max(0.0f, c.stepOffset);
    s.skin = std::max(1e-4f, c.skinWidth);
    phys::CapsuleSelf self{state.entry + 1, c.key_, c.grounded_};
    std::vector<phys::CapsuleContact> contacts;
    phys::CapsuleMoveResult r =
        phys::moveCapsule(kernel_, shape.center, displacement, s, self, contacts);
    Vec3 moved = r.center - shape.center;
    Transform& t = c.transform();
    t.setPosition(t.position() + moved);
    syncOne(c);
    c.grounded_ = r.grounded;
    c.sides_ = r.sides;
    c.above_ = r.above;
    c.lastMotion_ = moved;
    if (contacts.empty()) return;

    float length = glm::length(displacement);
    Vec3 direction = length > 0.0f ? displacement / length : Vec3(0.0f);
    std::vector<Ref<Collider>> touched;
    for (const phys::CapsuleContact& k : contacts)
        touched.emplace_back(static_cast<Collider*>(kernel_.desc(k.proxy).user));
    Ref<CapsuleController> self_(&c);
    std::vector<Ref<Component>> targets(c.object().components().begin(),
                                        c.object().components().end());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        CapsuleHit hit{&c,    touched[i].get(), contacts[i].point, contacts[i].normal, direction,
                       length};
        for (const Ref<Component>& r : targets) {
            if (!self_ || !touched[i]) break;
            hit.collider = touched[i].get();
            if (Component* comp = r.get(); comp && comp->isActiveAndEnabled())
                comp->onCapsuleHit(hit);
        }
    }
}

} // namespace bf
