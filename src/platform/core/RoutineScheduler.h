#pragma once
#include <cstdint>
#include <deque>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace bf {

class Component;
struct OpInfo;

/// The identity of one scheduler slot while a routine holds it; RoutineIds refer to it.
class RoutineToken final : public Live {
  public:
    explicit RoutineToken(std::uint32_t slot) : slot(slot) {}
    /// A new identity for the routine now starting in the slot.
    void begin() { renew(); }
    const std::uint32_t slot;
};

/// Sleeping routines and delayed calls of one world. Waits sit in timer queues ordered by
/// wake time; nothing is polled. Due ones resume in the order they were started. Each slot
/// has a generation so that a cancelled routine's queued wake-up is recognised as stale.
class RoutineScheduler {
  public:
    ~RoutineScheduler();
    RoutineId start(Component& owner, Routine routine, double gameTime, double realTime,
                    std::int64_t frame);
    void callLater(Component& owner, const OpInfo& op, double wakeGameTime, std::int64_t frame);
    /// Ends one slot (routine or delayed call) owned by a component.
    void stop(std::uint32_t slot);
    void stop(const RoutineId& id);
    /// Resumes everything due: wake time reached and suspended before this frame.
    void resumeDue(double gameTime, double realTime, std::int64_t frame);
    /// Called from an awaiter while a routine suspends.
    void suspend(Routine::Handle h, int kind, double seconds);
    bool isRunning(const RoutineId& id) const;
    bool isCallPending(const Component& owner, const std::string& op) const;
    std::size_t sleeping() const;

  private:
    struct Slot {
        Routine::Handle handle;     // null for delayed calls
        const OpInfo* op = nullptr; // delayed calls
        Component* owner = nullptr;
        std::uint64_t startSeq = 0;
        std::uint32_t generation = 1;
        bool used = false;
        bool running = false; // inside resume, so stop() must defer the destroy
        bool stopRequested = false;
    };
    struct Wake {
        double when;
        std::uint64_t startSeq;
        std::int64_t frame; // frame in which the wait began
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Wake& o) const {
            return when != o.when ? when > o.when : startSeq > o.startSeq;
        }
    };
    using Queue = std::priority_queue<Wake, std::vector<Wake>, std::greater<>>;

    std::uint32_t allocate(Component& owner);
    void release(std::uint32_t slot);
    void run(std::uint32_t slot);
    void popDue(Queue& q, double now, std::int64_t frame, std::vector<Wake>& out);
    static bool earlierStart(const Wake& a, const Wake& b) { return a.startSeq < b.startSeq; }

    std::vector<Slot> slots_;
    std::deque<RoutineToken> tokens_; // by slot; a deque so that they never move
    std::vector<std::uint32_t> free_;
    Queue scaled_;
    Queue real_;
    std::vector<Wake> nextFrame_; // also waits of zero seconds: due in the next frame
    // Scratch lists of resumeDue, kept so that a frame allocates nothing.
    std::vector<Wake> popped_, nextDue_, later_, sameFrame_, due_;
    std::uint64_t seq_ = 0;
    double gameTime_ = 0;
    double realTime_ = 0;
    std::int64_t frame_ = 0;
};

} // namespace bf
