#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// A few threads that share out numbered jobs with the calling thread. Callers keep results
// deterministic by writing each job's output to its own place and merging in job order.
// Where threads are unavailable (a browser build without them) every job runs on the caller,
// and so it does while the machine has no core to spare (its load average counts more
// threads than ours) or for a while after a batch waited long on a worker taken off its core.
// Between batches a worker looks for the next one a little while before it sleeps, or for
// as long as the caller holds it.

namespace bf::phys {

class Workers {
  public:
    /// The process's workers: one thread fewer than the machine has cores, at most 7.
    static Workers& shared();

    /// `threads` counts the caller. With backOff, batches run on the caller alone while the
    /// machine is busy, and for a while after a batch waited long on a worker.
    explicit Workers(int threads, bool backOff = true);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// Threads that take jobs, the caller included.
    int threads() const { return static_cast<int>(threads_.size()) + 1; }

    /// Calls job(i) for every i in [0, count), spread over the workers and the calling thread,
    /// and returns when every call has returned. Jobs must not call run().
    void run(int count, const std::function<void(int)>& job);

    /// While held, the workers look for batches between them rather than sleep: for a run
    /// of batches with the caller's own work between them. Taking the hold wakes them all.
    /// Like run(), from one thread at a time.
    class Hold {
      public:
        explicit Hold(Workers& workers);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        Workers& workers_;
        bool held_ = false;
    };

  private:
    void serve();
    void work(const std::function<void(int)>* job, int count, std::uint32_t batch);
    bool machineBusy();

    std::vector<std::thread> threads_;
    // A batch is published without a lock: its job and count, then its number. Claims go
    // through `ticket_`, the batch's number above its next job's, so a worker that comes
    // late to a batch can take no job of a later one, and a batch waits only for its jobs.
    std::atomic<const std::function<void(int)>*> job_{nullptr};
    std::atomic<int> count_{0};
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<std::uint32_t> batch_{0};     // workers sleep on it
    std::atomic<int> unfinished_{0};          // jobs of this batch not yet returned
    std::atomic<std::int64_t> longestJob_{0}; // of this batch, in thread time (ns)
    std::atomic<int> sleepers_{0};            // workers asleep on batch_
    std::atomic<int> callerAsleep_{0};        // on unfinished_
    std::atomic<bool> stop_{false};
    std::atomic<int> holds_{0};

    bool backOff_ = true;
    bool busy_ = false;
    int lookIn_ = 0; // batches until the load is looked at again
    static constexpr int kLookEvery = 64;
    // Until then batches run on the caller alone, after a stall. A while in time, not in
    // batches: some steps run none, and a count would outlast the stall's cause by far.
    std::chrono::steady_clock::time_point serialUntil_{};
    static constexpr std::chrono::milliseconds kSerialAfterStall{250};
    bool serialNow() const { return std::chrono::steady_clock::now() < serialUntil_; }
    static constexpr std::chrono::microseconds kSpin{100}; // looking for a batch before sleeping
};

} // namespace bf::phys
