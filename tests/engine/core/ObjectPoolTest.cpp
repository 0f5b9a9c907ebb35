/*
 * Checks which addresses the pool hands out and that a reused slot does not fool a reference. The
 * ObjectPoolTest cases call Allocate and Release directly and are skipped when pooling is off, as
 * their address checks describe the pool alone. PooledObjectTest goes through a scene instead and
 * runs either way, comparing addresses only when pooling is on. Each Release repeats the size and
 * alignment given to Allocate, and every test hands back what it took.
 */
#include "engine/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "tests/kit/SceneFixture.h"

namespace {

using engine::ObjectPool;

// As integers, addresses of separate allocations can be subtracted and tested for alignment, which
// pointer arithmetic does not define.
uintptr_t Address(const void* at) {
    return reinterpret_cast<uintptr_t>(at);
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running.
        if (!ObjectPool::pooling()) GTEST_SKIP() << "this build gives objects to the general heap";
    }
};

TEST_F(ObjectPoolTest, ObjectsOfOneSizeMadeInARowSitSideBySideAndFreedSlotsComeBackFirst) {
    // A size no engine object has, so no freed slot of another test is in the way.
    constexpr size_t kBytes = 3 * 16 + 8 + 1000;
    // kBytes is 48 + 8 + 1000 = 1056, already a multiple of 16, so the three checks on slot
    // together allow only 1056.
    std::vector<void*> row;
    for (int i = 0; i < 8; ++i) row.push_back(ObjectPool::Allocate(kBytes, 8));
    const size_t slot = Address(row[1]) - Address(row[0]);
    EXPECT_EQ(slot % 16, 0u);
    EXPECT_GE(slot, kBytes);
    EXPECT_LT(slot, kBytes + 16);
    // The difference is unsigned, so a slot lying below its predecessor would give a huge number
    // and fail: the row must rise in even steps.
    for (size_t i = 1; i < row.size(); ++i) EXPECT_EQ(Address(row[i]) - Address(row[i - 1]), slot) << i;

    // The 1120-byte request comes between the release and the next 1056-byte one, so it would be
    // the one to take row[3] if sizes shared slots. Getting row[3] back makes every entry of row
    // live again, and the last loop frees each once.
    ObjectPool::Release(row[3], kBytes, 8);
    void* other = ObjectPool::Allocate(kBytes + 64, 8);  // another size keeps to its own slots
    EXPECT_NE(other, row[3]);
    EXPECT_EQ(ObjectPool::Allocate(kBytes, 8), row[3]);
    ObjectPool::Release(other, kBytes + 64, 8);
    for (void* at : row) ObjectPool::Release(at, kBytes, 8);
}

TEST_F(ObjectPoolTest, EverySizeAndAlignmentGetsWritableMemoryAlignedAsAsked) {
    struct Case {
        size_t bytes;
        size_t alignment;
    };
    // Covers alignments from 1 to 128, sizes that are no multiple of 16, and a block smaller than
    // its alignment (64 / 128).
    const Case cases[] = {{1, 1},   {16, 16},   {24, 8},    {100, 16},  {200, 64},
                          {64, 64}, {4096, 16}, {5000, 16}, {4000, 64}, {64, 128}};
    for (const Case& c : cases) {
        std::vector<unsigned char*> made;
        for (int i = 0; i < 3; ++i) {
            auto* at = static_cast<unsigned char*>(ObjectPool::Allocate(c.bytes, c.alignment));
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(Address(at) % c.alignment, 0u) << c.bytes << " / " << c.alignment;
            // Each block is filled with its own index and checked only after all three are made,
            // so a later block that overlaps an earlier one shows as overwritten bytes.
            std::fill(at, at + c.bytes, static_cast<unsigned char>(i));
            made.push_back(at);
        }
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_TRUE(std::all_of(made[i], made[i] + c.bytes, [&](unsigned char v) { return v == i; }))
                << "slots overlap at " << c.bytes;
        }
        for (unsigned char* at : made) ObjectPool::Release(at, c.bytes, c.alignment);
    }
}

TEST_F(ObjectPoolTest, ThreadsMakingAndFreeingAtOnceNeverShareASlot) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    // Sized before the threads start: each thread then touches only its own inner vector, so the
    // test needs no lock.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                void* at = ObjectPool::Allocate(48, 16);
                // Rounds 0, 3, 6 and so on free their slot at once, 667 of 2000, so slots are
                // reused while other threads allocate. Each thread keeps 1333, which makes 5332 in
                // all.
                if (i % 3 == 0) {
                    ObjectPool::Release(at, 48, 16);
                } else {
                    kept[t].push_back(at);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<void*> distinct;
    size_t total = 0;
    for (const auto& list : kept) {
        total += list.size();
        distinct.insert(list.begin(), list.end());
    }
    // A slot given out twice would be in the lists twice but in the set once.
    EXPECT_EQ(distinct.size(), total);
    // The main thread frees what the finished workers allocated, so memory must be releasable from
    // another thread.
    for (void* at : distinct) ObjectPool::Release(at, 48, 16);
}

class PooledObjectTest : public testkit::SceneFixture {};

// A destroyed object's slot goes to the next object of its kind; a reference to the old one must
// still read as gone rather than find the new one.
TEST_F(PooledObjectTest, AReferenceToADestroyedObjectStaysEmptyWhenItsSlotIsReused) {
    engine::GameObject& first = Spawn("First");
    engine::Ref<engine::GameObject> old(first);
    // Only the address is kept, to compare later; the object behind it is gone after Step().
    const void* slot = &first;
    scene().Destroy(first);
    Step();
    ASSERT_FALSE(old);
    engine::GameObject& second = Spawn("Second");
    if (ObjectPool::pooling()) {
        EXPECT_EQ(static_cast<const void*>(&second), slot);
    }
    // Asked again now that a live object may sit at the same address: matching the address alone
    // would wrongly bring the reference back.
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(second.name(), "Second");
}

}  // namespace
