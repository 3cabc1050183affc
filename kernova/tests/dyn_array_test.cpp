// The growable array behind the module cache: slots, the free-slot bitmap and
// growth by doubling.
#include "kernova/dyn_array.h"
#include "kernova/module_cache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names(const CDynArray<CDynModule>& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.Count(); ++i) out.push_back(array.ElementAt(i)->name);
    return out;
}

CDynModule module(int i)
{
    return CDynModule("m" + std::to_string(i), reinterpret_cast<platform::ModuleHandle>(0x1000 + i));
}

} // namespace

TEST(DynArray, GrowthKeepsRecordsAndFreedSlots)
{
    CDynArray<CDynModule> array;
    EXPECT_EQ(array.Capacity(), 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(array.Append(module(i)), i);
    ASSERT_TRUE(array.FreeSlot(10)); // a hole below the top must survive the copy
    ASSERT_TRUE(array.FreeSlot(63 - 1));
    EXPECT_EQ(array.Count(), 62);
    EXPECT_EQ(array.FreedCount(), 2);

    ASSERT_TRUE(array.Grow(65));
    EXPECT_EQ(array.Capacity(), 128);
    EXPECT_TRUE(array.IsFree(10));
    EXPECT_TRUE(array.IsFree(62));
    EXPECT_FALSE(array.IsFree(63));
    EXPECT_TRUE(array.IsFree(64)) << "new slots are free";
    EXPECT_EQ(array.Count(), 62);
    for (int slot = 0; slot < 64; ++slot) {
        if (slot == 10 || slot == 62) continue;
        ASSERT_NE(array.AtSlot(slot), nullptr) << slot;
        EXPECT_EQ(array.AtSlot(slot)->name, "m" + std::to_string(slot));
        EXPECT_EQ(array.AtSlot(slot)->handle, reinterpret_cast<platform::ModuleHandle>(0x1000 + slot));
    }
}

TEST(DynArray, AppendDoublesWhenFullAndReusesFreedSlots)
{
    CDynArray<CDynModule> array(2);
    EXPECT_EQ(array.Append(module(0)), 0);
    EXPECT_EQ(array.Append(module(1)), 1);
    EXPECT_EQ(array.Append(module(2)), 2);
    EXPECT_EQ(array.Capacity(), 4);
    ASSERT_TRUE(array.FreeSlot(1));
    EXPECT_FALSE(array.FreeSlot(1)) << "already free";
    EXPECT_FALSE(array.FreeSlot(7)) << "never used";
    EXPECT_EQ(names(array), (std::vector<std::string>{"m0", "m2"}));
    EXPECT_EQ(array.ElementAt(2), nullptr);
    EXPECT_EQ(array.ElementAt(-1), nullptr);

    EXPECT_EQ(array.Append(module(3)), 1) << "the freed slot is taken first";
    EXPECT_EQ(array.FreedCount(), 0);
    EXPECT_EQ(names(array), (std::vector<std::string>{"m0", "m3", "m2"}));
}

TEST(DynArray, RemoveLastClearAndRecount)
{
    CDynArray<CDynModule> array(4);
    for (int i = 0; i < 4; ++i) array.Append(module(i));
    ASSERT_TRUE(array.FreeSlot(2));
    ASSERT_TRUE(array.RemoveLast()); // slot 3; the hole at 2 is now at the top
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.FreedCount(), 0);
    EXPECT_EQ(array.Append(module(9)), 2);

    array.Recount();
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.FreedCount(), 0);

    array.Clear();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 4);
    EXPECT_FALSE(array.RemoveLast());
    EXPECT_EQ(array.Append(module(5)), 0);
}
