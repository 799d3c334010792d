#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coro.h"
#include "platform/core/Ref.h"

namespace bf {

class RoutineToken;
class RoutineScheduler;

/// Identifies one started routine the way a Ref names a thing: it reads as ended once the
/// routine ends, and an ended one is ignored.
struct RoutineId {
    Ref<RoutineToken> token;
};

/// A timed routine: a coroutine member of a component that returns Routine, started with
/// Component::startRoutine. It suspends on waitSeconds, waitRealSeconds and nextFrame.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        // Set by the scheduler that starts it: a suspend then reads only the routine's frame.
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t startSeq = 0;
        std::uint32_t slot = 0xffffffffu;
        std::uint32_t generation = 0;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
enum class WaitKind { Scaled, Real, NextFrame };
void suspendRoutine(Routine::Handle h, WaitKind kind, double seconds);
} // namespace detail

/// Awaitable: resumes in the first frame whose game time is at least `seconds` later.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, detail::WaitKind::Scaled, seconds);
    }
    void await_resume() const noexcept {}
};
/// Awaitable on real time, which the time scale does not touch.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, detail::WaitKind::Real, seconds);
    }
    void await_resume() const noexcept {}
};
/// Awaitable: resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, detail::WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double s) {
    return {s};
}
inline WaitRealSeconds waitRealSeconds(double s) {
    return {s};
}
inline NextFrame nextFrame() {
    return {};
}

} // namespace bf
