#include "platform/physics/PhysicsWorld.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/CapsuleMotion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/PhysicsBody.h"

#include <algorithm>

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

PhysicsWorld::ObjectEntry& PhysicsWorld::entry(SceneObject& obj) {
    ObjectEntry& e = objects_[&obj];
    if (e.id == 0) {
        e.id = nextObjectId_++;
        e.physics = this;
    }
    if (!e.watching) {
        e.watching = true;
        e.object = &obj;
        obj.transform().setWatcher(&e);
        obj.transform().localToWorld(); // it is told of changes after a read
    }
    return e;
}

void PhysicsWorld::releaseEntry(SceneObject& obj) {
    auto it = objects_.find(&obj);
    if (it == objects_.end() || it->second.reporters != 0 || !it->second.colliders.empty()) return;
    if (obj.transform().watcher() == &it->second) obj.transform().setWatcher(nullptr);
    // One still in the moved list goes when the list is next read.
    if (it->second.queued)
        it->second.watching = false;
    else
        objects_.erase(it);
}

void PhysicsWorld::assignKey(Collider& c) {
    if (c.key_ == 0) c.key_ = nextKey_++;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.proxy_ != phys::kNoProxy) return;
    assignKey(c);
    ObjectEntry& e = entry(c.object());
    bool isController = dynamic_cast<CapsuleController*>(&c) != nullptr;
    if (isController) ++e.reporters;
    e.colliders.push_back(&c);
    phys::ProxyDesc d;
    d.shape = c.worldShape();
    d.key = c.key_;
    d.owner = e.id;
    d.layer = static_cast<std::uint32_t>(c.object().layer());
    d.trigger = c.isTrigger;
    d.reports = e.reporters > 0;
    d.user = &c;
    c.proxy_ = kernel_.add(d);
    c.syncedTrigger_ = d.trigger;
    c.syncedLayer_ = d.layer;
    c.lastInputs_ = c.currentInputs();
    c.lastPoseChanges_ = c.transform().changeCount();
    c.slot_ = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back(&c);
    if (isController) refreshFlags(e);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.proxy_ == phys::kNoProxy) return;
    kernel_.remove(c.proxy_);
    c.proxy_ = phys::kNoProxy;
    Collider* last = colliders_.back();
    colliders_[c.slot_] = last;
    last->slot_ = c.slot_;
    colliders_.pop_back();
    ObjectEntry& e = entry(c.object());
    e.colliders.erase(std::find(e.colliders.begin(), e.colliders.end(), &c));
    if (dynamic_cast<CapsuleController*>(&c)) {
        --e.reporters;
        refreshFlags(e);
    }
    releaseEntry(c.object());
}

void PhysicsWorld::addBody(PhysicsBody& b) {
    bodies_.push_back(&b);
    ObjectEntry& e = entry(b.object());
    ++e.reporters;
    refreshFlags(e);
}

void PhysicsWorld::removeBody(PhysicsBody& b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &b);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    ObjectEntry& e = entry(b.object());
    --e.reporters;
    refreshFlags(e);
    releaseEntry(b.object());
}

void PhysicsWorld::refreshFlags(const ObjectEntry& e) {
    for (Collider* c : e.colliders) {
        c->syncedTrigger_ = c->isTrigger;
        c->syncedLayer_ = static_cast<std::uint32_t>(c->object().layer());
        kernel_.setFlags(c->proxy_, c->syncedTrigger_, e.reporters > 0, c->syncedLayer_);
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

void PhysicsWorld::syncCollider(Collider& c) {
    auto layer = static_cast<std::uint32_t>(c.object().layer());
    if (c.syncedTrigger_ != c.isTrigger || c.syncedLayer_ != layer) {
        c.syncedTrigger_ = c.isTrigger;
        c.syncedLayer_ = layer;
        kernel_.setFlags(c.proxy_, c.isTrigger, kernel_.desc(c.proxy_).reports, layer);
    }
    // Reading the world matrix of every collider each step is most of the cost of a large
    // still scene; the pose change count says when it cannot have moved.
    const std::uint32_t poseChanges = c.transform().changeCount();
    if (poseChanges == c.lastPoseChanges_ && c.shapeParams() == c.lastInputs_.params &&
        c.center == c.lastInputs_.center)
        return;
    c.lastPoseChanges_ = poseChanges;
    Collider::ShapeInputs in = c.currentInputs();
    if (in == c.lastInputs_) return;
    c.lastInputs_ = in;
    kernel_.setShape(c.proxy_, c.worldShape());
}

void PhysicsWorld::syncColliders() {
    // Syncing reads transforms and never changes one, so the list does not grow meanwhile.
    for (ObjectEntry* e : moved_) {
        e->queued = false;
        if (!e->watching) {
            objects_.erase(e->object);
            continue;
        }
        for (Collider* c : e->colliders)
            syncCollider(*c);
    }
    moved_.clear();
    // Fields set by scripts tell no one: compare them, touching nothing outside the collider.
    for (Collider* c : colliders_) {
        if (c->isTrigger != c->syncedTrigger_ || c->center != c->lastInputs_.center ||
            c->shapeParams() != c->lastInputs_.params)
            syncCollider(*c);
    }
    syncedFrame_ = Time::frameCount();
}

void PhysicsWorld::syncIfStale() {
    if (syncedFrame_ != Time::frameCount()) syncColliders();
}

// ---- the step ----

void PhysicsWorld::physicsStep() {
    const float dt = Time::kStepLength;
    for (PhysicsBody* b : bodies_)
        if (!b->kinematic) integrate(*b, dt);
    syncColliders();
    for (PhysicsBody* b : bodies_)
        if (!b->kinematic) pushOut(*b);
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
void PhysicsWorld::pushOut(PhysicsBody& b) {
    auto it = objects_.find(&b.object());
    if (it == objects_.end()) return;
    const ObjectEntry& e = it->second;
    Vec3 total(0.0f);
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (Collider* c : e.colliders) {
            if (c->isTrigger) continue;
            phys::Shape shape = c->worldShape().translated(total);
            kernel_.queryAabb(phys::aabbOf(shape), [&](phys::ProxyId id) {
                const phys::ProxyDesc& other = kernel_.desc(id);
                if (other.trigger || other.owner == e.id || kernel_.isIgnored(c->key_, other.key))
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
    for (Collider* c : e.colliders)
        syncCollider(*c);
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
        if (p.a->proxy_ == phys::kNoProxy || p.b->proxy_ == phys::kNoProxy) continue;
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
    // Its own proxy may lag behind its transform (moved by a script since the last sync).
    syncCollider(c);
    phys::Shape shape = kernel_.desc(c.proxy_).shape;
    phys::CapsuleMoveSettings s;
    s.radius = shape.radius;
    s.height = glm::length(shape.b - shape.a) + 2.0f * shape.radius;
    s.slopeLimit = c.slopeLimit;
    s.stepOffset = std::max(0.0f, c.stepOffset);
    s.skin = std::max(1e-4f, c.skinWidth);
    phys::CapsuleSelf self{entry(c.object()).id, c.key_, c.grounded_};
    std::vector<phys::CapsuleContact> contacts;
    phys::CapsuleMoveResult r =
        phys::moveCapsule(kernel_, shape.center, displacement, s, self, contacts);
    Vec3 moved = r.center - shape.center;
    Transform& t = c.transform();
    t.setPosition(t.position() + moved);
    syncCollider(c);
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
