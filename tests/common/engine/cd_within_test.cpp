// The bound reads both programs share: the size against the area before
// anything is read, the hook before a queued read, the drive's refusal.
#include "common/engine/cd_within.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Fake {
  // The size call answers with this for any path but "long", which is reported as missing whatever
  // the value.
  s32 size = 5000;      // -1 missing
  s32 read_result = 0;  // negative: the drive refuses
  int reads = 0;
  s32 flags = -1;
  void *callback = nullptr;
  std::string path;
};
Fake g;

// After the two calls come the limit on the path's bytes, the flags used for a queued read and the
// callback used for a plain read. The read call never touches its destination, so eight bytes are
// enough for the tests.
const CdWithinCalls kCalls = {
    [](char *path) { return strcmp(path, "long") ? g.size : -1; },
    [](char *path, void *, s32 flags, void *cb) {
      ++g.reads;
      g.flags = flags;
      g.callback = cb;
      g.path = path;
      return g.read_result;
    },
    16, 0x40, (void *)7};

struct CdWithin : testing::Test {
  void SetUp() override { g = Fake{}; }
};

TEST_F(CdWithin, TheWholeSectorsMustFitTheArea) {
  static const struct {
    s32 size;
    u32 area;
    // Sizes are rounded up to sectors of 2048 bytes: 5000 needs three, or 6144, so an area of 6143
    // is refused although the file's own bytes would fit.
    s32 result;
  } kCases[] = {{5000, 6144, 5000}, {5000, 6143, CD_WITHIN_TOO_BIG}, {6144, 6144, 6144},
                {0, 0, 0},          {-1, 1 << 20, CD_WITHIN_MISSING}};
  u8 dest[8];
  for (const auto &c : kCases) {
    // Resets the fake for each row, because the read count is checked per row.
    SetUp();
    g.size = c.size;
    // A marker that must survive when the file is missing. A file that is too big still reports
    // its size.
    s32 seen = -7;
    EXPECT_EQ(zgl_cd_read_within(kCalls, "a\\b.bin", dest, c.area, &seen), c.result) << c.size << " " << c.area;
    EXPECT_EQ(g.reads, c.result >= 0 ? 1 : 0) << "nothing read unless it fits";
    EXPECT_EQ(seen, c.size >= 0 ? c.size : -7);
    if (g.reads) {
      EXPECT_EQ(g.flags, 0);
      EXPECT_EQ(g.callback, (void *)7) << "the silent callback";
    }
  }
  EXPECT_EQ(zgl_cd_read_within(kCalls, "a path past sixteen bytes", dest, 1 << 20, nullptr), CD_WITHIN_MISSING);
  g.read_result = -1;
  EXPECT_EQ(zgl_cd_read_within(kCalls, "a\\b.bin", dest, 1 << 20, nullptr), CD_WITHIN_MISSING);
}

TEST_F(CdWithin, AQueuedReadRunsItsHookFirstAndSaysWhyItWasNotQueued) {
  u8 dest[8];
  int hooks = 0;
  const auto hook = [](void *n, s32 size) {
    ++*(int *)n;
    // Declines exactly one size, so a single hook can serve both the accepted and the declined
    // reads.
    return size != 3000;
  };
  EXPECT_EQ(zgl_cd_queue_within(kCalls, "x.bin", dest, 8192, (void *)9, nullptr, hook, &hooks), 5000);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(g.flags, 0x40);
  EXPECT_EQ(g.callback, (void *)9);
  EXPECT_EQ(g.path, "x.bin");
  g.size = 9000;
  // 9000 bytes take five sectors, or 10240 bytes, against an area of 8192.
  EXPECT_EQ(zgl_cd_queue_within(kCalls, "x.bin", dest, 8192, nullptr, nullptr, hook, &hooks), CD_WITHIN_TOO_BIG);
  EXPECT_EQ(hooks, 1) << "no hook for a file that does not fit";
  g.size = 3000;
  EXPECT_EQ(zgl_cd_queue_within(kCalls, "x.bin", dest, 8192, nullptr, nullptr, hook, &hooks), CD_WITHIN_DECLINED);
  EXPECT_EQ(g.reads, 1) << "declined: not asked";
  g.size = 100;
  g.read_result = -3;
  // The hook has already run when the drive refuses, so whatever a hook sets up has to be undone
  // by the caller on this result.
  EXPECT_EQ(zgl_cd_queue_within(kCalls, "x.bin", dest, 8192, nullptr, nullptr, hook, &hooks), CD_WITHIN_REFUSED);
  EXPECT_EQ(hooks, 3) << "the hook ran before the refusal";
  EXPECT_EQ(zgl_cd_queue_within(kCalls, "long", dest, 8192, nullptr, nullptr), CD_WITHIN_MISSING);
}

}  // namespace
