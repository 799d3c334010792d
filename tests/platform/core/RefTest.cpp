#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Ref.h"

namespace bf::test {
namespace {

struct Thing : Live {
    using Live::renew;
};

TEST(RefTest, RefsTakenBeforeAndAfterAKillAndARenewal) {
    auto t = std::make_unique<Thing>();
    Ref<Thing> before(t.get());
    Ref<Thing> copy = before;
    EXPECT_EQ(before.get(), t.get());
    t->kill();
    t->kill(); // a second kill changes nothing
    EXPECT_FALSE(t->isAlive());
    EXPECT_FALSE(before);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(Ref<Thing>(t.get())); // taken after the kill
    t->renew();
    EXPECT_TRUE(t->isAlive());
    Ref<Thing> after(t.get());
    EXPECT_EQ(after.get(), t.get());
    EXPECT_FALSE(before); // the old identity stays ended
    t.reset();
    EXPECT_FALSE(after); // the anchor outlives what it named
}

TEST(RefTest, AThingNeverReferredToIsKilledAndRenewedAlike) {
    Thing t;
    EXPECT_TRUE(t.isAlive());
    t.kill();
    EXPECT_FALSE(t.isAlive());
    EXPECT_EQ(t.anchor(), nullptr);
    t.renew();
    EXPECT_TRUE(t.isAlive());
    Ref<Thing> r(&t);
    EXPECT_EQ(r.get(), &t);
    EXPECT_EQ(r, Ref<Thing>(&t));
    EXPECT_EQ(t.anchor(), t.anchor()); // one anchor, made for the first Ref
}

} // namespace
} // namespace bf::test
