/*
 * Checks that a folder's lock excludes other processes and ends with its holder. HolderOf starts a
 * child process that takes the lock and reports over a channel, and the test then tries the same
 * folder from its own process. The messages set the order: the test waits for the child's letter
 * before it looks at the lock.
 */
#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/platform/TemporaryFolder.h"
#include "tests/kit/ChildProcess.h"

namespace {

using engine::DataFolderLock;
using State = DataFolderLock::State;
using testprefs::ChildProcess;

// A second process that takes the folder's lock, says so ('L', or 'N' when it could not) and then
// holds it until told to end ('E') or killed.
std::unique_ptr<ChildProcess> HolderOf(const std::filesystem::path& folder) {
    // The path is captured by value, so the function does not depend on the caller's variable.
    auto holder = std::make_unique<ChildProcess>([folder](const ChildProcess::Channel& channel) {
        DataFolderLock lock(folder);
        channel.Send(lock.state() == State::Held ? 'L' : 'N');
        while (channel.Receive() != 'E') {
        }
        return 0;
    });
    return holder;
}

TEST(DataFolderLockTest, AFolderHeldByAnotherProcessIsReportedAsSuchUntilThatProcessEnds) {
    engine::TemporaryFolder folder{"zephra-lock"};
    auto holder = HolderOf(folder.path());
    ASSERT_TRUE(holder->started());
    ASSERT_EQ(holder->channel().Receive(), 'L');

    // The lock object is a temporary that is gone at the end of the statement, so it cannot get in
    // the way of the next attempt.
    EXPECT_EQ(DataFolderLock(folder.path()).state(), State::HeldElsewhere);
    holder->channel().Send('E');
    // Waiting for the child's end comes first, since asking earlier could still find the lock
    // held.
    EXPECT_EQ(holder->Wait(), 0);
    EXPECT_EQ(DataFolderLock(folder.path()).state(), State::Held);
}

TEST(DataFolderLockTest, AKilledHoldersLockGoesWithItsProcess) {
    engine::TemporaryFolder folder{"zephra-lock"};
    auto holder = HolderOf(folder.path());
    ASSERT_EQ(holder->channel().Receive(), 'L');
    // The holder is never sent 'E', so it does not get to leave its loop and return normally.
    ASSERT_TRUE(holder->Kill());
    DataFolderLock lock(folder.path());
    EXPECT_EQ(lock.state(), State::Held);

    // Now this process holds it: a second process cannot.
    auto second = HolderOf(folder.path());
    EXPECT_EQ(second->channel().Receive(), 'N');
    second->channel().Send('E');
    EXPECT_EQ(second->Wait(), 0);
}

TEST(DataFolderLockTest, TheLockCreatesNothingAndWorksOnAReadOnlyFolder) {
    engine::TemporaryFolder folder{"zephra-lock"};
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    {
        // The inner scope ends the lock before the folder becomes writable again, so the whole
        // life of the lock passes under mode 0500, which gives the owner no right to write.
        DataFolderLock lock(folder.path());
        EXPECT_EQ(lock.state(), State::Held);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    ::chmod(folder.path().c_str(), 0700);
}

TEST(DataFolderLockTest, AMissingFolderIsUnavailableNotHeldElsewhere) {
    engine::TemporaryFolder folder{"zephra-lock"};
    // The state must tell the two failures apart, and trying must not create the folder.
    EXPECT_EQ(DataFolderLock(folder.path() / "none").state(), State::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "none"));
}

}  // namespace
