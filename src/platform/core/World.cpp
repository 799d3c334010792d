/*
 * Owns the scene objects and services of one running world and drives them frame by frame. Objects
 * enter through createObject or adopt, and activation runs their components' onCreate and onEnable
 * and puts them in a bucket per type. Each frame walks those buckets in a fixed type order, with
 * service hooks between the passes. Callbacks may create, disable or destroy things at any point,
 * so removal leaves null holes and dead objects wait in a graveyard. Both are cleared in
 * finishFrame, when no pass is walking the lists.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/MemoryPreferences.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

namespace {
World* gCurrentWorld = nullptr;
// Bounds the rounds in runFirstFrames, so components that keep creating others cannot hang a
// frame.
constexpr int kMaxStartRounds = 64;

// Lists parents before their children, depth first.
void collectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (int i = 0; i < root.childCount(); ++i)
        collectTree(*root.child(i), out);
}
} // namespace

World::World() {
    prefs_ = std::make_unique<MemoryPreferences>();
    log_.addSink(&stdoutSink_);
    // Saved before this world takes over, so the destructor can hand the role back.
    previous_ = gCurrentWorld;
    makeCurrent();
}

World::~World() {
    // Callbacks run during teardown must find this world as the current one. Afterwards the world
    // that was current returns, or previous_ if that was this one.
    World* keep = gCurrentWorld;
    makeCurrent();
    tearingDown_ = true; // roots go in order without each one being searched for
    for (SceneObject* obj : std::vector<SceneObject*>(roots_))
        destroyNow(*obj);
    roots_.clear();
    freeGraveyard();
    // The snapshot and slots hold plain pointers into services_, so they are emptied before the
    // services are freed.
    snapshot_ = std::make_shared<const ServiceList>();
    bySlot_.clear();
    services_.clear();
    gCurrentWorld = (keep == this) ? previous_ : keep;
}

World& World::current() {
    if (!gCurrentWorld) {
        // Engine state lives in a world; reaching for it without one is a programming error.
        std::fputs("[engine] error: no current world (make a World first)\n", stderr);
        std::abort();
    }
    return *gCurrentWorld;
}
World* World::currentOrNull() {
    return gCurrentWorld;
}
void World::makeCurrent() {
    gCurrentWorld = this;
}

void World::setPrefs(std::unique_ptr<Preferences> prefs) {
    // Null brings back in-memory preferences, so prefs_ is not left empty.
    prefs_ = prefs ? std::move(prefs) : std::make_unique<MemoryPreferences>();
}

std::size_t World::newServiceSlot() {
    // Static, so all worlds share one numbering; a world that lacks some service has a null in
    // bySlot_ at that slot.
    static std::size_t next = 0;
    return next++;
}

void World::addService(std::size_t slot, std::unique_ptr<Service> service) {
    if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = service.get();
    // A new list is built and swapped in rather than edited, because eachService or destroyNow may
    // be walking the old one.
    auto sorted = std::make_shared<ServiceList>(*snapshot_);
    const int order = service->order();
    // Finds the first service of a higher order, so equal orders stay in the order they were
    // added. With orders 10, 20, 20, a new 15 goes to index 1 and a new 20 to the end.
    auto pos = std::find_if(sorted->begin(), sorted->end(),
                            [&](const Service* e) { return e->order() > order; });
    const auto at = pos - sorted->begin();
    sorted->insert(pos, service.get());
    services_.insert(services_.begin() + at, std::move(service)); // kept in the same order
    snapshot_ = std::move(sorted);
}

void World::eachService(void (Service::*hook)()) {
    // Holding the list keeps it alive if a hook adds a service; the newcomer is first called on
    // the next eachService.
    const std::shared_ptr<const ServiceList> list = snapshot_;
    for (Service* sv : *list)
        (sv->*hook)();
}

// Creates buckets on demand up to the type's index. Growing may move them all, so don't hold a
// Bucket reference across a callback.
World::Bucket& World::bucket(const TypeInfo& type) {
    if (static_cast<std::size_t>(type.index) >= buckets_.size()) {
        buckets_.resize(static_cast<std::size_t>(type.index) + 1);
    }
    return buckets_[static_cast<std::size_t>(type.index)];
}

// ---- objects ----

std::unique_ptr<SceneObject> World::makeStagedObject(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
}

void World::registerObject(SceneObject& obj) {
    obj.inWorld_ = true;
    // Objects and components draw from one counter, so a lower sequence_ means registered earlier;
    // findComponent relies on it.
    obj.sequence_ = ++sequence_;
    obj.worldIndex_ = objects_.size();
    objects_.push_back(&obj);
    for (Component* c : obj.components_)
        c->sequence_ = ++sequence_;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    SceneObject* obj = new SceneObject(*this, std::move(name));
    registerObject(*obj);
    // The object joins the hierarchy before it is activated, so its callbacks already see the
    // parent.
    if (parent) {
        obj->transform_.link(&parent->transform_);
    } else {
        roots_.push_back(obj);
    }
    if (!parent || parent->activeInHierarchy()) activateTree(*obj);
    return *obj;
}

void World::adopt(std::vector<std::unique_ptr<SceneObject>> staged,
                  const std::vector<SceneObject*>& rootsInOrder, SceneObject* parent) {
    // Staged objects arrive parents first (file order); ownership passes to the world.
    for (auto& obj : staged)
        registerObject(*obj.release());
    for (SceneObject* root : rootsInOrder) {
        if (parent) {
            root->transform_.link(&parent->transform_);
            // link changes nothing but the child lists, so the cached world pose must be
            // invalidated here.
            root->transform_.markDirty();
        } else {
            roots_.push_back(root);
        }
    }
    // A second loop, so that every root is in place before the first callback runs. Such a
    // callback may destroy a later root, hence the destroyed_ check.
    for (SceneObject* root : rootsInOrder) {
        if (!root->destroyed_ && (!parent || parent->activeInHierarchy())) activateTree(*root);
    }
}

void World::attachComponent(SceneObject& obj, Component& c) {
    c.sequence_ = ++sequence_;
    // On an inactive object onCreate is put off until activateTree reaches the component.
    if (!obj.activeInHierarchy_) return;
    c.created_ = true;
    c.onCreate();
    refreshListed(c);
}

void World::activateTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    // Only the part whose own flags are on becomes active.
    auto collect = [&](auto& self, SceneObject& o) -> void {
        // An object that is switched off ends the walk, so its children stay inactive even if
        // their own flags are on.
        if (!o.activeSelf_ || o.activeInHierarchy_ || o.destroyed_) return;
        tree.push_back(&o);
        for (int i = 0; i < o.childCount(); ++i)
            self(self, *o.child(i));
    };
    collect(collect, root);
    // All flags are set before any callback, so a callback sees the whole tree as active.
    for (SceneObject* o : tree)
        o->activeInHierarchy_ = true;
    for (SceneObject* o : tree) {
        // Callbacks may add or destroy components, so the loop goes over a copy made of Refs. Each
        // component gets onCreate and then onEnable before the next one starts, so an early
        // onEnable can run before a later component's onCreate.
        std::vector<Ref<Component>> comps(o->components_.begin(), o->components_.end());
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            // An earlier callback may have destroyed this component or switched its object off
            // again.
            if (!c || c->destroyed_ || !o->activeInHierarchy_) continue;
            if (!c->created_) {
                c->created_ = true;
                c->onCreate();
            }
            // Asked again, because onCreate may have destroyed the component.
            if (ref.get()) refreshListed(*c);
        }
    }
}

void World::deactivateTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeInHierarchy_) return;
        tree.push_back(&o);
        for (int i = 0; i < o.childCount(); ++i)
            self(self, *o.child(i));
    };
    collect(collect, root);
    // With the flags cleared first, refreshListed below finds each listed component unwanted,
    // unlists it and calls onDisable.
    for (SceneObject* o : tree)
        o->activeInHierarchy_ = false;
    for (SceneObject* o : tree) {
        std::vector<Ref<Component>> comps(o->components_.begin(), o->components_.end());
        for (const Ref<Component>& ref : comps) {
            if (Component* c = ref.get()) {
                refreshListed(*c);
                // Comes after onDisable, so routines started there are stopped too.
                c->stopAllRoutines();
            }
        }
    }
}

// Brings the listing in line with the enabled, active and destroyed flags. It acts just when the
// wanted state differs from listed_, so repeated calls don't repeat onEnable or onDisable.
void World::refreshListed(Component& c) {
    SceneObject& o = *c.object_;
    bool want = c.enabled_ && o.activeInHierarchy_ && o.inWorld_ && !c.destroyed_;
    if (want == c.listed_) return;
    if (want) {
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
            // onCreate may have disabled or destroyed the component, or listed it through a nested
            // call; going on would list it wrongly or twice.
            if (!(c.enabled_ && o.activeInHierarchy_) || c.destroyed_ || c.listed_) return;
        }
        // Listed before onEnable, so a nested refresh from that callback finds nothing to do.
        list(c);
        c.onEnable();
    } else {
        unlist(c);
        c.onDisable();
    }
}

void World::list(Component& c) {
    Bucket& b = bucket(c.type());
    c.listIndex_ = static_cast<std::uint32_t>(b.listed.size());
    b.listed.push_back(&c);
    c.listed_ = true;
    // A component switched off and on before its first frame is queued twice; runFirstFrames skips
    // the second entry by started_.
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void World::unlist(Component& c) {
    Bucket& b = bucket(c.type());
    // Leaves a hole instead of erasing, so the indexes of a running pass and of other components
    // stay valid until compact.
    b.listed[c.listIndex_] = nullptr;
    ++b.holes;
    c.listed_ = false;
}

// Queues the object for finishFrame. The pending flag keeps out duplicates, and the queue holds
// Refs because destroyNow may get to the object first.
void World::destroy(SceneObject& obj) {
    if (obj.destroyed_ || obj.destroyPending_) return;
    obj.destroyPending_ = true;
    pendingDestroy_.emplace_back(&obj);
}

// Destroys the subtree in stages: mark everything, disable everything, call onDestroy, tell the
// services, then unlink and kill. The order lets each callback still reach the rest of the tree.
void World::destroyNow(SceneObject& obj) {
    if (obj.destroyed_) return;
    std::vector<SceneObject*> tree;
    collectTree(obj, tree);
    // Marked up front, so callbacks can't list these components again and a nested destroyNow on
    // them returns at once.
    for (SceneObject* o : tree)
        o->destroyed_ = true;
    for (SceneObject* o : tree) {
        o->activeInHierarchy_ = false;
        for (Component* c : o->components_) {
            if (c->listed_) {
                unlist(*c);
                c->onDisable();
            }
            c->stopAllRoutines();
        }
    }
    for (SceneObject* o : tree) {
        for (Component* c : o->components_) {
            c->destroyed_ = true;
            // A component that never became active had no onCreate, so it gets no onDestroy
            // either.
            if (c->created_) c->onDestroy();
            c->stopAllRoutines(); // anything onDestroy started
        }
    }
    const std::shared_ptr<const ServiceList> services = snapshot_;
    for (SceneObject* o : tree) {
        for (Service* sv : *services)
            sv->objectDestroyed(*o);
    }
    // Just the top link is cut. The subtree stays linked, which freeGraveyard needs to find the
    // children.
    if (obj.parent()) {
        obj.transform_.link(nullptr);
    } else if (!tearingDown_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
    }
    for (SceneObject* o : tree) {
        if (o->inWorld_ && o->worldIndex_ < objects_.size() && objects_[o->worldIndex_] == o) {
            // A hole rather than an erase keeps every other worldIndex_ right and lets loops over
            // objects_ carry on.
            objects_[o->worldIndex_] = nullptr;
            ++objectHoles_;
        }
        for (Component* c : o->components_)
            c->kill();
        o->kill();
    }
    // The memory outlives this call because a component may be destroyed from inside its own
    // callback.
    graveyard_.push_back(&obj); // freed with its subtree at the end of the frame
}

void World::unloadScene() {
    eachService(&Service::sceneUnloading);
    // Walks a copy, since destroyNow erases from roots_. The keep_ flag counts on roots alone;
    // children go or stay with their root.
    for (SceneObject* obj : std::vector<SceneObject*>(roots_)) {
        if (!obj->keep_) destroyNow(*obj);
    }
}

// Returns the earliest registered match among active objects; compact keeps that order.
SceneObject* World::findObject(std::string_view name) const {
    for (SceneObject* o : objects_) {
        if (o && o->activeInHierarchy_ && o->name_ == name) return o;
    }
    return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    for (SceneObject* o : objects_) {
        if (o && o->activeInHierarchy_ && o->tag_ == tag) return o;
    }
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : objects_) {
        if (o && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    }
    return out;
}

namespace {
// Names need not be unique, so every object of a matching name is tried.
SceneObject* walkPath(const std::vector<SceneObject*>& candidates, std::string_view rest) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    for (SceneObject* o : candidates) {
        if (o->name() != part) continue;
        if (slash == std::string_view::npos) return o;
        std::vector<SceneObject*> kids;
        for (int i = 0; i < o->childCount(); ++i)
            kids.push_back(o->child(i));
        // A dead end moves on to the next candidate: with two roots named A, of which the second
        // alone has a child B, /A/B is still found.
        if (SceneObject* found = walkPath(kids, rest.substr(slash + 1))) return found;
    }
    return nullptr;
}
} // namespace

SceneObject* World::findByPath(std::string_view path) const {
    // A path needs a leading slash and at least one more character. Unlike findObject, this also
    // finds inactive objects.
    if (path.size() < 2 || path[0] != '/') return nullptr;
    return walkPath(roots_, path.substr(1));
}

std::vector<SceneObject*> World::allObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (SceneObject* o : objects_) {
        if (o) out.push_back(o);
    }
    return out;
}

Component* World::findComponent(const TypeInfo& type) const {
    if (static_cast<std::size_t>(type.index) >= buckets_.size()) return nullptr;
    Component* best = nullptr;
    for (Component* c : buckets_[static_cast<std::size_t>(type.index)].listed) {
        // Bucket order follows when components were enabled, so the oldest is picked by sequence_
        // instead.
        if (c && (!best || c->sequence_ < best->sequence_)) best = c;
    }
    return best;
}

std::vector<Component*> World::findComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    // Goes through objects, not buckets, because buckets hold no inactive components. Results come
    // in object registration order.
    for (SceneObject* o : objects_) {
        if (!o || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (Component* c : o->components_) {
            if (&c->type() == &type && (includeInactive || c->listed_)) out.push_back(c);
        }
    }
    return out;
}

// ---- frames ----

void World::runPass(unsigned hook, void (Component::*fn)()) {
    // A type first used inside a callback registers itself then; the pass walks a copy.
    const TypeRegistry& registry = TypeRegistry::get();
    // Copied again only when the registry's version has moved on.
    if (passOrderVersion_ != registry.version()) {
        passOrder_ = registry.passOrder();
        passOrderVersion_ = registry.version();
    }
    for (std::size_t t = 0; t < passOrder_.size(); ++t) {
        const TypeInfo* type = passOrder_[t];
        if (!(type->hooks & hook)) continue;
        auto idx = static_cast<std::size_t>(type->index);
        if (idx >= buckets_.size()) continue;
        // Indexing each time: callbacks may list new components (they wait for next frame).
        std::size_t n = buckets_[idx].listed.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = buckets_[idx].listed[i];
            // Skips holes and components still waiting for onFirstFrame.
            if (c && c->started_) (c->*fn)();
        }
    }
}

void World::runFirstFrames() {
    for (int round = 0; round < kMaxStartRounds && !pendingStart_.empty(); ++round) {
        // Taken out of the member first, because onFirstFrame may list more components; those form
        // the next round. What is left after the last round waits for the next frame.
        std::vector<Ref<Component>> pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (const Ref<Component>& ref : pending) {
            Component* c = ref.get();
            // A component unlisted before its turn is dropped here, and list queues it again when
            // it comes back.
            if (!c || !c->listed_ || c->started_) continue;
            c->started_ = true;
            c->onFirstFrame();
        }
    }
}

void World::runPhysics() {
    constexpr double kEps = 1e-9;
    const int maxSteps = static_cast<int>(Time::kMaxStepsTime / Time::kStepLength);
    time_.accumulator += time_.frameTime;
    int steps = 0;
    // Runs as many whole steps as the saved-up time covers. If the step were 0.02, a frame of 0.05
    // would run two and carry 0.01 over. The small epsilon lets a sum that rounding left just
    // short still count as a full step.
    while (time_.accumulator + kEps >= Time::kStepLength && steps < maxSteps) {
        time_.inPhysicsStep = true;
        runPass(kHookPhysicsStep, &Component::onPhysicsStep);
        eachService(&Service::physicsStep);
        time_.inPhysicsStep = false;
        time_.accumulator -= Time::kStepLength;
        ++steps;
    }
    // At the cap the remaining whole steps are dropped and only the fraction is kept, so a slow
    // frame doesn't leave a backlog for the next.
    if (steps == maxSteps) time_.accumulator = std::fmod(time_.accumulator, Time::kStepLength);
    // The epsilon can let a step take slightly more than was there.
    if (time_.accumulator < 0) time_.accumulator = 0;
    time_.stepsLastFrame = steps;
}

void World::frame(double realDt) {
    makeCurrent();
    ++time_.frameCount;
    time_.realFrameTime = static_cast<float>(realDt);
    time_.realTime += realDt;
    // A scale of 0 stops gameTime and adds nothing to the physics time, while realTime runs on.
    time_.frameTime = static_cast<float>(realDt * time_.scale);
    time_.gameTime += realDt * time_.scale;

    eachService(&Service::beginFrame);
    runPhysics();
    // First frames come before the frame pass, so a new component gets onFirstFrame ahead of its
    // first onFrame. They come after physics, so its first physics step falls in a later frame.
    runFirstFrames();
    runPass(kHookFrame, &Component::onFrame);
    scheduler_.resumeDue(time_.gameTime, time_.realTime, time_.frameCount);
    eachService(&Service::animate);
    runPass(kHookLateStep, &Component::onLateStep);
    eachService(&Service::afterLateStep);
    finishFrame();
    prefs_->retryPendingWrites();
}

void World::finishFrame() {
    // Objects queued by onDestroy during this loop go into the emptied member and wait for the
    // next finishFrame.
    std::vector<Ref<SceneObject>> doomed = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (const Ref<SceneObject>& ref : doomed) {
        if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    // Services get endFrame before the memory is freed, so pointers to objects destroyed this
    // frame still hold there.
    eachService(&Service::endFrame);
    compact();
    freeGraveyard();
}

void World::freeGraveyard() {
    std::vector<SceneObject*> roots = std::move(graveyard_);
    graveyard_.clear();
    for (SceneObject* root : roots) {
        // The tree is listed in full before any delete, since the walk reads child links from the
        // objects themselves.
        std::vector<SceneObject*> tree;
        collectTree(*root, tree);
        for (SceneObject* o : tree)
            delete o;
    }
}

// Closes the holes while keeping the order, so passes and searches give the same sequence as
// before. Stored indexes are rewritten along the way.
void World::compact() {
    for (Bucket& b : buckets_) {
        if (b.holes == 0) continue;
        std::size_t w = 0;
        for (Component* c : b.listed) {
            if (!c) continue;
            c->listIndex_ = static_cast<std::uint32_t>(w);
            b.listed[w++] = c;
        }
        b.listed.resize(w);
        b.holes = 0;
    }
    // The object list is left alone until over a quarter of it is holes: of 100 entries, 25 holes
    // stay and 26 trigger the move.
    if (objectHoles_ > objects_.size() / 4) {
        std::size_t w = 0;
        for (SceneObject* o : objects_) {
            if (!o) continue;
            o->worldIndex_ = w;
            objects_[w++] = o;
        }
        objects_.resize(w);
        objectHoles_ = 0;
    }
}

World& world() {
    return World::current();
}
Preferences& prefs() {
    return World::current().prefs();
}
void destroy(SceneObject& obj) {
    // Uses the object's own world, which need not be the current one.
    obj.world().destroy(obj);
}
SceneObject* findObject(std::string_view name) {
    return World::current().findObject(name);
}

} // namespace bf
