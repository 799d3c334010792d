#include <gtest/gtest.h>

#include "store/StoreCarousel.h"

namespace bf {
namespace {

TEST(StoreCarousel, AStepStaysWithinTheEnds) {
    struct Case {
        int index, step, items;
        bool moved;
        int after;
    };
    const Case cases[] = {
        {0, +1, 5, true, 1},  {3, +1, 5, true, 4},  {4, +1, 5, false, 4}, {4, -1, 5, true, 3},
        {0, -1, 5, false, 0}, {0, +1, 1, false, 0}, {0, +1, 0, false, 0}, // one line, none
        {7, -1, 5, true, 6},  {7, +1, 5, false, 7}, // past the end: each way tests its own end
    };
    for (const Case& c : cases) {
        int index = c.index;
        EXPECT_EQ(carousel::step(index, c.step, c.items), c.moved)
            << c.index << " " << c.step << " " << c.items;
        EXPECT_EQ(index, c.after);
    }
}

} // namespace
} // namespace bf
