/*
 * Runs coroutines and delayed calls that are kept in reusable slots. A started routine runs at
 * once up to its first wait, which comes back through suspend() and files a Wake in a timer queue
 * or the next-frame list. Once per frame resumeDue() gathers what is due, orders it by start and
 * runs it. Wakes are not removed from the queues on cancelling: release() raises the slot's
 * generation, and a Wake with an older number is skipped. The clock members hold the values last
 * passed to start() or resumeDue(), and suspend() measures from them.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

namespace detail {
// Bridges an awaiter to the scheduler that start() stored in the promise, so the promise must be
// filled in before the first resume.
void suspendRoutine(Routine::Handle h, WaitKind kind, double seconds) {
    h.promise().scheduler->suspend(h, static_cast<int>(kind), seconds);
}
} // namespace detail

// Destroys the frames still suspended, without going through release(), so the owners' slot lists
// are not touched.
RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : slots_) {
        if (s.used && s.handle) s.handle.destroy();
    }
}

// Takes the most recently freed slot or grows both tables together, so that a slot number indexes
// slots_ and tokens_ alike. Growing may move slots_, so a Slot reference held across this call can
// dangle.
std::uint32_t RoutineScheduler::allocate(Component& owner) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        tokens_.emplace_back(slot);
    }
    Slot& s = slots_[slot];
    s.used = true;
    s.owner = &owner;
    // Start numbers are not reused, unlike slots, so they give a strict order even among routines
    // that share a wake time.
    s.startSeq = ++seq_;
    s.handle = {};
    s.op = nullptr;
    s.running = false;
    s.stopRequested = false;
    owner.routines_.push_back(slot);
    return slot;
}

// Frees the coroutine frame, so it must not be called while that routine is executing; stop() and
// run() see to that.
void RoutineScheduler::release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.handle) s.handle.destroy();
    s.handle = {};
    if (s.owner) {
        auto& owned = s.owner->routines_;
        owned.erase(std::remove(owned.begin(), owned.end(), slot), owned.end());
    }
    s.owner = nullptr;
    s.used = false;
    // Makes queued wakes stale: one filed with generation 3 no longer matches once this reads 4,
    // even if the slot is taken again.
    ++s.generation;
    tokens_[slot].kill(); // ids of what ran here read as ended
    free_.push_back(slot);
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine, double gameTime,
                                  double realTime, std::int64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t slot = allocate(owner);
    slots_[slot].handle = h;
    Routine::promise_type& promise = h.promise();
    // The promise carries everything suspend() needs to build a Wake, and the routine may suspend
    // as soon as run() resumes it.
    promise.scheduler = this;
    promise.startSeq = slots_[slot].startSeq;
    promise.slot = slot;
    promise.generation = slots_[slot].generation;
    tokens_[slot].begin();
    // Taken before run(), because a routine that finishes without waiting is released there and
    // its id must already read as ended.
    RoutineId id{Ref<RoutineToken>(&tokens_[slot])};
    run(slot);
    return id;
}

void RoutineScheduler::callLater(Component& owner, const OpInfo& op, double wake,
                                 std::int64_t frame) {
    std::uint32_t slot = allocate(owner);
    slots_[slot].op = &op;
    scaled_.push(Wake{wake, slots_[slot].startSeq, frame, slot, slots_[slot].generation});
}

void RoutineScheduler::run(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.op) {
        // Copied out because release() clears the owner and the call itself may reuse this slot or
        // grow slots_.
        Component* owner = s.owner;
        const OpInfo* op = s.op;
        release(slot); // a delayed call runs once
        op->call(*owner, Arg{});
        return;
    }
    s.running = true;
    Routine::Handle h = s.handle;
    h.resume();
    Slot& after = slots_[slot]; // slots_ may have grown while it ran
    after.running = false;
    // A routine stopped from within itself has usually just filed a new wake; releasing the slot
    // here turns that wake stale.
    if (after.stopRequested || h.done()) release(slot);
}

void RoutineScheduler::suspend(Routine::Handle h, int kind, double seconds) {
    const Routine::promise_type& p = h.promise();
    Wake w{0, p.startSeq, frame_, p.slot, p.generation};
    auto wait = static_cast<detail::WaitKind>(kind);
    // A wait of no time ends in the next frame whatever the clock does: skip the timer queue.
    if (wait != detail::WaitKind::NextFrame && !(seconds > 0)) wait = detail::WaitKind::NextFrame;
    switch (wait) {
    case detail::WaitKind::Scaled:
        w.when = gameTime_ + seconds;
        scaled_.push(w);
        break;
    case detail::WaitKind::Real:
        w.when = realTime_ + seconds;
        real_.push(w);
        break;
    case detail::WaitKind::NextFrame:
        nextFrame_.push_back(w);
        break;
    }
}

// Does nothing for a slot that is out of range or already free, so stopping twice in a row is
// harmless.
void RoutineScheduler::stop(std::uint32_t slot) {
    if (slot >= slots_.size() || !slots_[slot].used) return;
    if (slots_[slot].running) {
        slots_[slot].stopRequested = true; // destroyed when it suspends
        return;
    }
    release(slot);
}

void RoutineScheduler::stop(const RoutineId& id) {
    // Only this world's tokens are in its table.
    RoutineToken* t = id.token.get();
    // Another scheduler's token may also say slot 2, but it lies at a different address and is
    // ignored.
    if (t && t->slot < tokens_.size() && &tokens_[t->slot] == t) stop(t->slot);
}

bool RoutineScheduler::isRunning(const RoutineId& id) const {
    const RoutineToken* t = id.token.get();
    return t && t->slot < tokens_.size() && &tokens_[t->slot] == t;
}

bool RoutineScheduler::isCallPending(const Component& owner, const std::string& op) const {
    return std::any_of(owner.routines_.begin(), owner.routines_.end(), [&](std::uint32_t slot) {
        // Routines have a null op, and allocate() clears what an earlier delayed call left there.
        return slots_[slot].op && slots_[slot].op->name == op;
    });
}

std::size_t RoutineScheduler::sleeping() const {
    return scaled_.size() + real_.size() + nextFrame_.size();
}

void RoutineScheduler::popDue(Queue& q, double now, std::int64_t frame, std::vector<Wake>& out) {
    // A tiny tolerance keeps sums of 1/60 from missing their frame by one.
    constexpr double kEpsilon = 1e-7;
    std::vector<Wake>& sameFrame = sameFrame_;
    sameFrame.clear();
    while (!q.empty() && q.top().when <= now + kEpsilon) {
        Wake w = q.top();
        q.pop();
        // The queue cannot remove from its middle, so entries of cancelled waits are dropped when
        // they reach the top.
        if (slots_[w.slot].generation != w.generation) continue; // cancelled
        if (w.frame >= frame) {
            // Set aside until the loop ends, since pushing it back now would put it on top again
            // and the loop would not finish.
            sameFrame.push_back(w); // a wait never resumes in the frame that began it
            continue;
        }
        out.push_back(w);
    }
    for (const Wake& w : sameFrame)
        q.push(w);
}

void RoutineScheduler::resumeDue(double gameTime, double realTime, std::int64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
    popped_.clear();
    popDue(scaled_, gameTime, frame, popped_);
    popDue(real_, realTime, frame, popped_);
    // The two queues deliver by wake time, but routines resume by start: one started 4th and due
    // at 1.0 s runs after one started 2nd and due at 1.01 s if both are due now.
    if (popped_.size() > 1) std::sort(popped_.begin(), popped_.end(), earlierStart);
    due_.clear();
    later_.clear();
    // Cancelled ones are skipped where they run, so that this pass reads no slot.
    for (const Wake& w : nextFrame_)
        (w.frame < frame ? due_ : later_).push_back(w);
    std::swap(nextFrame_, later_);
    // Routines resumed in start order wait again in that order: usually nothing to sort.
    if (!std::is_sorted(due_.begin(), due_.end(), earlierStart))
        std::sort(due_.begin(), due_.end(), earlierStart);
    if (!popped_.empty()) {
        // Swapping keeps both buffers' capacity and frees due_ to receive the merge of the two
        // sorted lists.
        std::swap(nextDue_, due_);
        due_.clear();
        std::merge(popped_.begin(), popped_.end(), nextDue_.begin(), nextDue_.end(),
                   std::back_inserter(due_), earlierStart);
    }
    for (const Wake& w : due_) {
        // Checked just before each run, because a routine resumed earlier in this pass may have
        // stopped this one or started another in its slot.
        if (slots_[w.slot].generation != w.generation || !slots_[w.slot].used) continue;
        run(w.slot);
    }
}

} // namespace bf
