/*
 * Checks the lock by which a program finds out whether another copy of it already runs, and the
 * knock a later copy sends to the first. The lock folder is a setting of the whole process, moved
 * into a fresh folder for each test. Both copies are objects in this one process, so the lock must
 * tell apart two holders within a process, not just two processes.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "InstanceLock.h"
#include "TempDir.h"

namespace
{

using Platform::InstanceLock;

class InstanceLockTest : public ::testing::Test
{
protected:
    InstanceLockTest() { InstanceLock::SetFolder(dir.File("locks")); }
    ~InstanceLockTest() override { InstanceLock::SetFolder(""); }

    TeskTest::TempDir dir;
};

} // namespace

TEST_F(InstanceLockTest, TheSecondCopyFindsTheFirstAndItsKnockArrives)
{
    InstanceLock first;
    ASSERT_EQ(first.Acquire("GameMutex"), InstanceLock::Result::First);
    EXPECT_FALSE(first.TakeNotify());

    InstanceLock second;
    ASSERT_EQ(second.Acquire("GameMutex"), InstanceLock::Result::Other);
    EXPECT_TRUE(second.NotifyFirst());
    EXPECT_TRUE(second.NotifyFirst());
    // Two knocks sent before the first copy looks count as one: the first call takes both and the
    // next finds nothing.
    EXPECT_TRUE(first.TakeNotify());
    EXPECT_FALSE(first.TakeNotify());

    struct stat st;
    ASSERT_EQ(stat(dir.File("locks").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceLockTest, TheLockIsFreeAgainOnceTheFirstCopyEnds)
{
    {
        // The inner block destroys the holder, and that alone must free the lock.
        InstanceLock first;
        ASSERT_EQ(first.Acquire("GameMutex"), InstanceLock::Result::First);
    }
    InstanceLock next;
    EXPECT_EQ(next.Acquire("GameMutex"), InstanceLock::Result::First);
    // Another name is a lock of its own, free although "next" still holds the first.
    InstanceLock nobody;
    EXPECT_EQ(nobody.Acquire("OtherMutex"), InstanceLock::Result::First);
}

TEST_F(InstanceLockTest, AKnockWithoutAFirstCopyReachesNobody)
{
    InstanceLock first;
    ASSERT_EQ(first.Acquire("GameMutex"), InstanceLock::Result::First);
    InstanceLock second;
    ASSERT_EQ(second.Acquire("GameMutex"), InstanceLock::Result::Other);
    // It never called Acquire, so it has no name to knock at, even though a first copy is there.
    InstanceLock stranger;
    EXPECT_FALSE(stranger.NotifyFirst());
}

TEST_F(InstanceLockTest, NamesCannotLeaveTheFolder)
{
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire("../../escape/Game"), InstanceLock::Result::First);
    // Each dot and slash became an underscore: the six characters of "../../" give the six leading
    // ones.
    EXPECT_EQ(access(dir.File("locks/______escape_Game.lock").c_str(), F_OK), 0);
}

TEST_F(InstanceLockTest, AFolderOthersMayEnterOrALinkIsRefused)
{
    ASSERT_EQ(mkdir(dir.File("open").c_str(), 0755), 0);
    InstanceLock::SetFolder(dir.File("open"));
    InstanceLock open;
    EXPECT_EQ(open.Acquire("GameMutex"), InstanceLock::Result::Failed);

    // The target has the private mode that is accepted, so only the link can be the reason for the
    // refusal.
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
    InstanceLock::SetFolder(dir.File("link"));
    InstanceLock linked;
    EXPECT_EQ(linked.Acquire("GameMutex"), InstanceLock::Result::Failed);
}

TEST(MessageNameTest, ANameKeepsItsNumber)
{
    unsigned a = Platform::RegisterMessageName("GameNotify");
    unsigned b = Platform::RegisterMessageName("OtherNotify");
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    // Asked again after another name was registered in between, so the number belongs to the name,
    // not to the order of calls.
    EXPECT_EQ(Platform::RegisterMessageName("GameNotify"), a);
}
