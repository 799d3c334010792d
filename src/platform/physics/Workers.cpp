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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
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

void Workers::run(int count, const std::function<void(int)>& job) {
    if (threads_.empty() || count <= 1 || serialBatches_ > 0 || machineBusy()) {
        if (serialBatches_ > 0 && count > 1) --serialBatches_;
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        longestJob_.store(0, std::memory_order_relaxed);
        unfinished_ = count;
        ++batch_;
    }
    wake_.notify_all();
    work(job, count);
    // A worker that is still inside this batch could otherwise take a job of the next one
    // with this batch's job.
    const auto waitFrom = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return unfinished_ == 0 && inside_ == 0; });
    job_ = nullptr;
    // Waiting longer than the longest job ran means a worker was off its core mid-job: the
    // machine has more to run than cores. Then run alone for a while.
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - waitFrom)
                            .count();
    if (backOff_ && waited > longestJob_.load(std::memory_order_relaxed) + 500000)
        serialBatches_ = kSerialAfterStall;
}

namespace {

// Time this thread has run, in nanoseconds: it does not count time spent off the core.
std::int64_t threadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

void Workers::work(const std::function<void(int)>& job, int count) {
    int finished = 0;
    for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count; ++finished) {
        const std::int64_t start = threadNanos();
        job(i);
        const std::int64_t took = threadNanos() - start;
        std::int64_t longest = longestJob_.load(std::memory_order_relaxed);
        while (took > longest && !longestJob_.compare_exchange_weak(longest, took)) {
        }
    }
    if (finished == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    unfinished_ -= finished;
    if (unfinished_ == 0) done_.notify_all();
}

void Workers::serve() {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job;
        int count;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || (batch_ != seen && job_ != nullptr); });
            if (stop_) return;
            seen = batch_;
            job = job_;
            count = count_;
            ++inside_;
        }
        work(*job, count);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--inside_ == 0 && unfinished_ == 0) done_.notify_all();
    }
}

} // namespace bf::phys
