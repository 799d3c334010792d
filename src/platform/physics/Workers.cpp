#include "platform/physics/Workers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace bf::phys {

Workers& Workers::shared() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static Workers workers(1);
#else
    static Workers workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8));
#endif
    return workers;
}

Workers::Workers(int threads, bool backOff) : backOff_(backOff) {
    for (int i = 1; i < threads; ++i)
        threads_.emplace_back([this] { serve(); });
}

Workers::~Workers() {
    stop_.store(true);
    batch_.fetch_add(1);
    batch_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

// The load average counts the threads that wanted a core, over the last minute.
bool Workers::machineBusy() {
    if (!backOff_) return false;
    if (lookIn_-- > 0) return busy_;
    lookIn_ = kLookEvery;
#if !defined(__EMSCRIPTEN__)
    double load = 0.0;
    busy_ = getloadavg(&load, 1) == 1 && load > static_cast<double>(threads_.size());
#endif
    return busy_;
}

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

constexpr std::chrono::microseconds kHeldYieldEvery{20};

// Spins while `value` holds `old`, for at most `spin`; then sleeps until it changes,
// counted in `sleepers` meanwhile. While held it goes on looking, but now and then gives up
// its core to any other thread that wants it: on a busy machine, maybe one a batch waits for.
template <class T>
void awaitChange(const std::atomic<T>& value, T old, std::chrono::microseconds spin,
                 std::atomic<int>* sleepers = nullptr, const std::atomic<int>* holds = nullptr) {
    auto until = std::chrono::steady_clock::now() + spin;
    while (value.load() == old) {
        if (const auto now = std::chrono::steady_clock::now(); now >= until) {
            if (holds && holds->load(std::memory_order_relaxed) > 0) {
                std::this_thread::yield();
                until = now + kHeldYieldEvery;
                continue;
            }
            if (sleepers) ++*sleepers;
            value.wait(old);
            if (sleepers) --*sleepers;
            return;
        }
        for (int i = 0; i < 16; ++i)
            pause();
    }
}

// Time this thread has run, in nanoseconds: it does not count time spent off the core.
std::int64_t threadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

void Workers::run(int count, const std::function<void(int)>& job) {
    if (threads_.empty() || count <= 1 || serialNow() || machineBusy()) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    const std::uint32_t batch = batch_.load() + 1;
    unfinished_.store(count);
    longestJob_.store(0);
    // The claims of the last batch end before its job is replaced.
    ticket_.store(std::uint64_t(batch) << 32);
    job_.store(&job);
    count_.store(count);
    batch_.store(batch);
    // A sleeping worker wakes two more: waking them all would keep this thread from its
    // own jobs for as long as it takes.
    if (sleepers_.load() > 0) batch_.notify_one();
    work(&job, count, batch);
    const auto waitFrom = std::chrono::steady_clock::now();
    for (int left; (left = unfinished_.load()) != 0;)
        awaitChange(unfinished_, left, kSpin, &callerAsleep_);
    // Waiting longer than the longest job ran means a worker was off its core mid-job: the
    // machine has more to run than cores. Then run alone for a while.
    const auto done = std::chrono::steady_clock::now();
    const auto waited =
        std::chrono::duration_cast<std::chrono::nanoseconds>(done - waitFrom).count();
    if (backOff_ && waited > longestJob_.load(std::memory_order_relaxed) + 500000)
        serialUntil_ = done + kSerialAfterStall;
}

Workers::Hold::Hold(Workers& workers) : workers_(workers) {
    // A busy machine's batches run on the caller: nothing to wait for.
    held_ = !workers_.threads_.empty() && !workers_.serialNow() && !workers_.machineBusy();
    if (!held_) return;
    workers_.holds_.fetch_add(1);
    if (workers_.sleepers_.load() == 0) return;
    // A batch without jobs wakes them, all at once: the batches that follow will want every
    // one of them.
    const std::uint32_t batch = workers_.batch_.load() + 1;
    workers_.ticket_.store(std::uint64_t(batch) << 32);
    workers_.job_.store(nullptr);
    workers_.count_.store(0);
    workers_.batch_.store(batch);
    workers_.batch_.notify_all();
}

Workers::Hold::~Hold() {
    if (held_) workers_.holds_.fetch_sub(1);
}

void Workers::work(const std::function<void(int)>* job, int count, std::uint32_t batch) {
    int finished = 0;
    std::uint64_t ticket = ticket_.load();
    while (ticket >> 32 == batch && static_cast<int>(ticket & 0xffffffffu) < count) {
        if (!ticket_.compare_exchange_weak(ticket, ticket + 1)) continue;
        const std::int64_t start = threadNanos();
        (*job)(static_cast<int>(ticket & 0xffffffffu));
        const std::int64_t took = threadNanos() - start;
        std::int64_t longest = longestJob_.load(std::memory_order_relaxed);
        while (took > longest && !longestJob_.compare_exchange_weak(longest, took)) {
        }
        ++finished;
        ticket = ticket_.load();
    }
    if (finished > 0 && unfinished_.fetch_sub(finished) == finished && callerAsleep_.load() > 0)
        unfinished_.notify_all();
}

void Workers::serve() {
    std::uint32_t seen = 0;
    for (;;) {
        // Batches come in runs within a step: a worker looks for the next one a little while
        // before it sleeps, as a wake-up costs more than the wait.
        awaitChange(batch_, seen, kSpin, &sleepers_, &holds_);
        if (stop_.load()) return;
        const std::uint32_t batch = batch_.load();
        if (batch == seen) continue;
        seen = batch;
        for (int more = 0; more < 2 && sleepers_.load() > 0; ++more)
            batch_.notify_one();
        // Read after the number, so they are this batch's or a later one's; a later one's
        // claims fail on the number.
        const std::function<void(int)>* job = job_.load();
        const int count = count_.load();
        work(job, count, batch);
    }
}

} // namespace bf::phys
