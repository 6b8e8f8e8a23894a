// The hard-disk state both games share: activation with and without the
// archive rebuild the program binds, the lock, the uninstall's answers and
// the save partition's unmount, over a drive the test answers for.
#include "common/engine/hdd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each case runs the hard-disk calls against a copied device table whose unmount and remove
// entries are replaced by recorders. They log each call as text in calls and return an answer the
// test sets beforehand, so a test can check order, device names and results together. The bound
// rebuild function just counts. These counters and answers are globals, as is HddActive, so SetUp
// puts them back to zero before every test.
int rebuilds = 0;
std::vector<std::string> calls;
s32 umount_answer = 0, remove_answer = 0;

s32 d_umount(const char *dev) {
  calls.push_back(std::string("umount ") + dev);
  return umount_answer;
}
s32 d_remove(const char *name) {
  calls.push_back(std::string("remove ") + name);
  return remove_answer;
}

class CommonHdd : public ::testing::Test {
 protected:
  void SetUp() override {
    device = zgl_hdd_device();
    device.umount = d_umount;
    device.remove = d_remove;
    // The table handed over is a fixture member and dies with the test, which is why TearDown
    // passes null before the fixture goes.
    zgl_hdd_device_for_tests(&device);
    zgl_hdd_bind({[] { return ++rebuilds; }, nullptr});
    rebuilds = 0;
    calls.clear();
    umount_answer = remove_answer = 0;
    HddActive = 0;
  }
  void TearDown() override {
    zgl_hdd_device_for_tests(nullptr);
    zgl_hdd_bind({});
    zgl_hdd_partition()[0] = 0;
    zgl_hdd_set_saves_mounted(false);
    HddActive = 0;
  }
  ZglHddDevice device;
};

// The answer is 1 exactly where the state before was 1. Modes from 256 up set the state left after
// taking 256 off, without a rebuild: 257 gives state 1 and a count of 0, while mode 1 gives the
// same state and a count of 1. State 2 is kept whatever is asked, and modes -1, -2 and 4 change
// nothing.
TEST_F(CommonHdd, ActivateSetsTheStateAndRebuildsBelow256) {
  static const struct {
    u8 before;
    s32 mode;
    s32 answer;
    u8 after;
    int rebuilt;
  } cases[] = {
      {0, 1, 0, 1, 1},   {1, 0, 1, 0, 1},   {0, 3, 0, 3, 1},  {3, -1, 0, 3, 0}, {1, -1, 1, 1, 0},
      {0, 256, 0, 0, 0}, {1, 256, 1, 0, 0}, {0, 257, 0, 1, 0}, {0, 258, 0, 2, 0}, {2, 1, 0, 2, 0},
      {2, 256, 0, 2, 0}, {0, 4, 0, 0, 0},   {1, -2, 1, 1, 0},
  };
  for (const auto &c : cases) {
    HddActive = c.before;
    rebuilds = 0;
    EXPECT_EQ(zglHddActivate(c.mode), c.answer) << (int)c.before << " " << c.mode;
    EXPECT_EQ(HddActive, c.after) << (int)c.before << " " << c.mode;
    EXPECT_EQ(rebuilds, c.rebuilt) << (int)c.before << " " << c.mode;
  }
}

// An unmount answer of -19 still lets the removal go ahead, but -5 stops it and gives -1. A failed
// removal hands its own -5 back. With an empty name the unmount still runs, yet nothing is
// removed.
TEST_F(CommonHdd, UninstallRemovesOnlyANamedPartition) {
  static const struct {
    const char *name;
    s32 umount, remove, result;
    bool removed;
  } cases[] = {
      {"GAME", 0, 0, 0, true},    {"GAME", -19, 0, 0, true}, {"GAME", -5, 0, -1, false},
      {"GAME", 0, -5, -5, true},  {"", 0, 0, -5, false},
  };
  for (const auto &c : cases) {
    snprintf(zgl_hdd_partition(), 64, "%s", c.name);
    umount_answer = c.umount;
    remove_answer = c.remove;
    calls.clear();
    HddActive = 1;
    rebuilds = 0;
    EXPECT_EQ(zglHddUninstall(), c.result) << c.name << " " << c.umount << " " << c.remove;
    EXPECT_EQ(HddActive, 0);
    EXPECT_EQ(rebuilds, 1) << "state 0, the archives rebuilt";
    EXPECT_EQ(calls.front(), "umount pfs0:");
    const bool removed = calls.size() == 2 && calls[1] == "remove hdd0:GAME";
    EXPECT_EQ(removed, c.removed) << c.name << " " << c.umount << " " << c.remove;
  }
}

TEST_F(CommonHdd, TheSavePartitionIsUnmountedWhenThisProgramMountedIt) {
  EXPECT_EQ(zglHddMcUmount(), 0);
  EXPECT_TRUE(calls.empty()) << "not mounted here: nothing to do";
  // The mark has to survive the failed unmount, or the second call would return early and the
  // partition would stay mounted. The log at the end therefore holds two attempts and nothing from
  // the first, unmarked call.
  zgl_hdd_set_saves_mounted(true);
  umount_answer = -5;
  EXPECT_EQ(zglHddMcUmount(), -1);
  EXPECT_TRUE(zgl_hdd_saves_mounted());
  umount_answer = 0;
  EXPECT_EQ(zglHddMcUmount(), 0);
  EXPECT_FALSE(zgl_hdd_saves_mounted());
  EXPECT_EQ(calls, (std::vector<std::string>{"umount pfs1:", "umount pfs1:"}));
}

TEST_F(CommonHdd, ThePartitionNameIsUnscrambledAndFollowsTheDisc) {
  char *p = zgl_hdd_partition();
  snprintf(p, 64, "%s", "QBSUJUJPO/AAAAAAAAAAAA");  // each byte one more than "PARTITION.@@@..."
  // Q less one is P and the slash less one is the full stop. The ten characters of "PARTITION."
  // and seven at signs fill indexes 0 to 16, so the disc's character lands on index 17.
  zgl_hdd_partition_plain(1, 'P', '7');
  EXPECT_STREQ(p, "PARTITION.@@@@@@@7@@@@");
  zgl_hdd_partition_plain(1, 'P', '8');
  EXPECT_STREQ(p, "PARTITION.@@@@@@@8@@@@") << "plain already: only the disc's character";
  snprintf(p, 64, "%s", "PSHORT");
  zgl_hdd_partition_plain(1, 'P', '9');
  EXPECT_STREQ(p, "PSHORT") << "no index 17";
}

}  // namespace
