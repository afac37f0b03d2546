// What the process can still have: each rule over the system's texts, and GlobalMemoryStatusEx
// in this process against what the system says directly.
#include <windows.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/memory/memory_limits.h"
#include "tests/support/address_space.h"

namespace {

using platform::kNoMemoryLimit;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(SystemRoom, IsTheAvailableMemoryAndTheFreeSwap) {
    EXPECT_EQ(
        platform::SystemRoom("MemTotal: 100 kB\nMemAvailable:    2048 kB\nSwapFree: 1024 kB\n"),
        3 * kMiB);
    EXPECT_EQ(platform::SystemRoom("MemAvailable: 2048 kB\n"), 2 * kMiB);
    // A field whose name only begins like it is another field.
    EXPECT_EQ(platform::SystemRoom("MemAvailableX: 1 kB\nMemFree: 5 kB\n"), kNoMemoryLimit);
}

struct GroupCase {
    const char* name;
    const char* limit;
    const char* usage;
    std::uint64_t dropCache;
    std::uint64_t room;
};

const GroupCase kGroupCases[] = {
    // name, limit file, usage file, droppable cache, room
    {"Unlimited", "max\n", "123\n", 0, kNoMemoryLimit},
    {"OlderControllersUnlimited", "9223372036854771712\n", "123\n", 0, kNoMemoryLimit},
    {"LimitLessUsage", "1000\n", "400\n", 0, 600},
    {"CacheItCanDropCountsAsRoom", "1000\n", "400\n", 300, 900},
    {"UsageBeyondTheLimit", "1000\n", "1200\n", 0, 0},
    {"UnreadableUsageCountsAsNone", "1000\n", "", 0, 1000},
};

class GroupRoom : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupRoom, IsTheLimitLessWhatIsHeld) {
    const GroupCase& c = GetParam();
    EXPECT_EQ(platform::GroupRoom(c.limit, c.usage, c.dropCache), c.room);
}

INSTANTIATE_TEST_SUITE_P(Files, GroupRoom, testing::ValuesIn(kGroupCases),
                         [](const testing::TestParamInfo<GroupCase>& row) {
                             return std::string(row.param.name);
                         });

constexpr const char* kHybridMounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime shared:5 - cgroup cgroup rw,memory\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

TEST(MemoryGroupFolders, TheOlderMemoryControllerCountsWhereItIsMounted) {
    const platform::GroupFolders folders =
        platform::MemoryGroupFolders("4:memory:/jobs/a\n1:cpu:/\n0::/\n", kHybridMounts);
    EXPECT_FALSE(folders.unified);
    EXPECT_EQ(folders.nearestFirst,
              (std::vector<std::string>{"/sys/fs/cgroup/memory/jobs/a",
                                        "/sys/fs/cgroup/memory/jobs", "/sys/fs/cgroup/memory"}));
}

TEST(MemoryGroupFolders, TheUnifiedHierarchyFromTheMountsRootFolder) {
    // A container sees its own group as the root of what is mounted.
    const platform::GroupFolders folders = platform::MemoryGroupFolders(
        "0::/box/app\n", "30 20 0:26 /box /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
    EXPECT_TRUE(folders.unified);
    EXPECT_EQ(folders.nearestFirst,
              (std::vector<std::string>{"/sys/fs/cgroup/app", "/sys/fs/cgroup"}));
    EXPECT_TRUE(platform::MemoryGroupFolders("0::/\n", "").nearestFirst.empty());
}

// The address space left is what the limit leaves of what the process maps, as the system says.
TEST(GlobalMemoryStatusEx, ReportsTheAddressSpaceALimitLeaves) {
    if (!scarce_memory::kLimitsApply) GTEST_SKIP() << scarce_memory::kNoLimitsReason;
    MEMORYSTATUSEX wrong{};
    wrong.dwLength = sizeof wrong - 1;
    EXPECT_FALSE(GlobalMemoryStatusEx(&wrong));
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        bool ok = scarce_memory::LeaveOnly(256 * kMiB) && GlobalMemoryStatusEx(&status);
        // The few pages the call maps itself may come off what it reports.
        ok = ok && status.ullAvailVirtual <= 256 * kMiB && status.ullAvailVirtual > 250 * kMiB &&
             status.ullAvailPageFile <= status.ullTotalPageFile &&
             status.ullAvailPhys <= status.ullTotalPhys && status.ullTotalPhys > 0;
        _exit(ok ? 0 : 1);
    }
    int exit = 0;
    ASSERT_EQ(waitpid(child, &exit, 0), child);
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0);
}

}  // namespace
