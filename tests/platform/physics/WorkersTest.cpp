#include "platform/physics/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using bf::phys::Workers;

// Batches of every size back to back, some after a pause long enough for the workers to
// sleep, a hold's wake-up without jobs or while the workers are held: every job of every batch
// runs once, with its own batch's job, before run() returns.
TEST(Workers, EveryJobRunsOnceWithinItsOwnBatch) {
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        Workers workers(threads, false);
        std::optional<Workers::Hold> hold;
        for (int batch = 0; batch < 600; ++batch) {
            if (batch % 200 == 20) hold.emplace(workers);
            if (batch % 200 == 120) hold.reset();
            const int count = 1 + batch % 37;
            std::vector<std::atomic<int>> ran(static_cast<std::size_t>(count));
            std::atomic<int> foreign{0};
            const int mine = batch;
            workers.run(count, [&, mine](int i) {
                if (mine != batch) ++foreign;
                ++ran[static_cast<std::size_t>(i)];
            });
            ASSERT_EQ(foreign.load(), 0);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(ran[static_cast<std::size_t>(i)].load(), 1) << "batch " << batch;
            if (batch % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (batch % 50 == 7) Workers::Hold{workers}; // an empty batch between two
        }
    }
}
