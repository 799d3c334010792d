// The behaviour every store shares, run against the memory store and the file store.
#include "PrefsTestSupport.h"

#include "platform/core/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace bf {
namespace {

enum class StoreKind { Memory, Sqlite };

// Each test runs once per kind of store. The store is held by pointer so that a test can close it
// and open another.
class PreferencesBehaviour : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { store_ = open(); }

    // For the file store, a second call opens the same file and finds what was written before. For
    // the memory store it gives a new, empty one.
    std::unique_ptr<Preferences> open() {
        if (GetParam() == StoreKind::Memory) return std::make_unique<MemoryPreferences>();
        return std::make_unique<SqlitePreferences>(dir_.file("prefs.sqlite"));
    }

    Preferences& prefs() { return *store_; }

    test::ScratchDir dir_;
    test::LogCapture log_;
    // Declared last and so destroyed first, while the directory and the log capture still exist.
    std::unique_ptr<Preferences> store_;
};

TEST_P(PreferencesBehaviour, FreshStoreReadsDefaults) {
    EXPECT_FALSE(prefs().hasKey("EquipedItem"));
    EXPECT_EQ(prefs().getInt("EquipedItem"), 0);
    EXPECT_EQ(prefs().getFloat("G_Sound"), 0.0f);
    EXPECT_EQ(prefs().getInt("EquipedItem", 7), 7);
    EXPECT_EQ(prefs().getFloat("G_Sound", 2.5f), 2.5f);
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

TEST_P(PreferencesBehaviour, IntAndFloatAreSeparateKinds) {
    prefs().setInt("Cash", 5);
    prefs().setFloat("G_Music", 0.25f);

    EXPECT_EQ(prefs().getInt("Cash"), 5);
    // The stored int is not converted: reading it as a float gives the default, not 5.0.
    EXPECT_EQ(prefs().getFloat("Cash"), 0.0f);
    EXPECT_EQ(prefs().getFloat("Cash", 1.5f), 1.5f);
    EXPECT_EQ(prefs().getFloat("G_Music"), 0.25f);
    EXPECT_EQ(prefs().getInt("G_Music"), 0);
    EXPECT_EQ(prefs().getInt("G_Music", -3), -3);
    EXPECT_TRUE(prefs().hasKey("Cash"));
    EXPECT_TRUE(prefs().hasKey("G_Music"));
}

TEST_P(PreferencesBehaviour, SetOfTheOtherKindReplacesTheValue) {
    prefs().setInt("ConsentSet", 1);
    // A key holds one value of one kind, so this write drops the int and getInt falls back to -1,
    // not to the old 1.
    prefs().setFloat("ConsentSet", 0.5f);
    EXPECT_EQ(prefs().getInt("ConsentSet", -1), -1);
    EXPECT_EQ(prefs().getFloat("ConsentSet"), 0.5f);

    prefs().setInt("ConsentSet", 0);
    // The default of -1 tells a stored 0 from a missing value.
    EXPECT_EQ(prefs().getInt("ConsentSet", -1), 0);
    EXPECT_EQ(prefs().getFloat("ConsentSet", -1.0f), -1.0f);
    EXPECT_TRUE(prefs().hasKey("ConsentSet"));
}

TEST_P(PreferencesBehaviour, DeleteKeyRemovesEitherKind) {
    prefs().setInt("BuyItem_0", 1);
    prefs().setFloat("G_Sound", 0.8f);
    prefs().deleteKey("BuyItem_0");
    prefs().deleteKey("G_Sound");
    // Deleting a key that was never written is allowed.
    prefs().deleteKey("NeverWritten");

    EXPECT_FALSE(prefs().hasKey("BuyItem_0"));
    EXPECT_FALSE(prefs().hasKey("G_Sound"));
    EXPECT_EQ(prefs().getInt("BuyItem_0", 9), 9);
    // A deleted key can be used again.
    prefs().setInt("BuyItem_0", 2);
    EXPECT_EQ(prefs().getInt("BuyItem_0"), 2);
}

TEST_P(PreferencesBehaviour, KeysCompareExactly) {
    prefs().setInt("EquipedItem", 3);
    prefs().setInt("EquipeItem", 9);
    // The length is given because a string built from the bare literal would end at the zero byte
    // and hold only "a". The check on "a" below fails for a store that cuts keys there.
    prefs().setInt(std::string("a\0b", 3), 4);

    EXPECT_EQ(prefs().getInt("EquipedItem"), 3);
    EXPECT_EQ(prefs().getInt("EquipeItem"), 9);
    // Differences in case, a space at either end, a missing last letter and the empty key must all
    // miss.
    for (const char* other : {"equipeditem", "EquipedItem ", " EquipedItem", "EquipedIte", ""}) {
        EXPECT_FALSE(prefs().hasKey(other)) << '"' << other << '"';
    }
    EXPECT_EQ(prefs().getInt(std::string("a\0b", 3)), 4);
    EXPECT_FALSE(prefs().hasKey("a"));
}

TEST_P(PreferencesBehaviour, IntsKeepEveryValue) {
    for (int value :
         {0, 1, -1, 9, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        prefs().setInt("Level_Number01", value);
        // The default is none of the tested values, so a lost value cannot pass for a kept one.
        EXPECT_EQ(prefs().getInt("Level_Number01", 12345), value);
    }
}

TEST_P(PreferencesBehaviour, FloatsKeepTheirBits) {
    const float values[] = {0.0f,
                            -0.0f,
                            0.1f,
                            1.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : values) {
        prefs().setFloat("G_Sound", value);
        // Compared as bits because -0.0f == 0.0f holds, and a lost sign would pass a plain
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs().getFloat("G_Sound", 7.0f)),
                  std::bit_cast<std::uint32_t>(value))
            << value;
    }
    // NaN equals nothing, itself included, so it is tested with isnan and its exact bits are left
    // open. SQLite turns a bound NaN into NULL, which must not make the key look missing.
    prefs().setFloat("G_Sound", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(prefs().getFloat("G_Sound")));
    EXPECT_TRUE(prefs().hasKey("G_Sound"));
}

TEST_P(PreferencesBehaviour, KindOfFollowsTheLatestWrite) {
    prefs().setInt("Cash", std::numeric_limits<int>::min());
    prefs().setFloat("G_Sound", std::numeric_limits<float>::quiet_NaN());
    // Written as a float and then as an int: the kind must be that of the second write.
    prefs().setFloat("ConsentSet", 1.0f);
    prefs().setInt("ConsentSet", 1);
    prefs().setInt("BuyItem_0", 1);
    prefs().deleteKey("BuyItem_0");

    auto check = [](const Preferences& p) {
        EXPECT_EQ(p.kindOf("Cash"), PrefKind::Int);
        EXPECT_EQ(p.kindOf("G_Sound"), PrefKind::Float);
        EXPECT_EQ(p.kindOf("ConsentSet"), PrefKind::Int);
        EXPECT_EQ(p.kindOf("BuyItem_0"), PrefKind::Missing);
        EXPECT_EQ(p.kindOf("NeverWritten"), PrefKind::Missing);
    };
    check(prefs());
    if (GetParam() == StoreKind::Sqlite) {
        // The first store is closed before the file is opened again, so the kinds must come from
        // the file. A new memory store would be empty, so this part is for the file store alone.
        store_.reset();
        check(*open());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesBehaviour,
                         testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             return info.param == StoreKind::Memory ? "Memory" : "Sqlite";
                         });

} // namespace
} // namespace bf
