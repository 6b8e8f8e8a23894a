// The loader thread and the residency step, with the renderer's texture
// calls stood in for by a recorder: what becomes resident when, within the
// budget, and what is evicted.
#include "platform/gs/hd/hd_load.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gs/hd/hd_index.h"
#include "support/dds.h"
#include "support/temp_dir.h"

namespace {

constexpr u64 MiB = 1u << 20;

struct Recorder {
  u32 next = 1;
  int fail_next = 0;  // 1: plain failure, 2: out of memory
  std::vector<u32> destroyed;
  std::vector<std::string> first_bytes;  // of each created texture's data
  int flushes = 0;
};
Recorder rec;

u32 rec_create(const HdImage *img, int *oom) {
  if (rec.fail_next) {
    if (rec.fail_next == 2) *oom = 1;
    rec.fail_next = 0;
    return 0;
  }
  rec.first_bytes.emplace_back((const char *)img->data, img->bytes < 8 ? img->bytes : 8);
  return rec.next++;
}
void rec_destroy(u32 t) { rec.destroyed.push_back(t); }
void rec_flush(void) { ++rec.flushes; }
const HdTexOps rec_ops = {rec_create, rec_destroy, rec_flush};

// A BC1 file of `bytes` bytes of blocks (sparse: its blocks read as zero).
void write_bc1(const std::string &path, u32 bytes) {
  // BC1 takes half a byte a texel: 2,048 texels wide.
  zt::DdsFormat s{2048, bytes * 2 / 2048, 1, 0x4, "DXT1"};
  ASSERT_TRUE(zt::write_file(path, zt::dds_file(s, "")));
  ASSERT_EQ(truncate(path.c_str(), 128 + (off_t)bytes), 0);
}

// The pack of `n` files of `bytes` each, records 0..n-1 in name order.
class HdLoad : public ::testing::Test {
 protected:
  void pack(int n, u32 bytes) {
    for (int i = 0; i < n; ++i) {
      char name[64];
      snprintf(name, sizeof name, "%x-00000000.dds", i + 1);
      write_bc1(dir / name, bytes);
    }
    index();
  }
  void index() {
    hd_index_reset();
    hd_scan(dir.path().c_str(), 0);
    hd_index_build();
    hd_load_set_ops(&rec_ops);
    hd_load_reset(hd_name_count());
    hd_set_budget(1024 * MiB);
    rec = Recorder{};
    ASSERT_TRUE(hd_load_start());
  }
  // Record of the file with texture hash i + 1.
  int record(int i) {
    for (int r = 0; r < hd_name_count(); ++r)
      if (hd_name(r)->tex_hash == (u64)i + 1) return r;
    return -1;
  }
  int resident() {
    int n = 0;
    for (int s = 0; s < HD_SLOTS; ++s) n += hd_slot_get(s).state == HD_RESIDENT;
    return n;
  }
  // One frame: the loader catches up, then the step runs.
  void frame() {
    ASSERT_TRUE(hd_load_idle_wait(60)) << "the loader hangs";
    hd_frame_advance();
    hdtex_frame();
  }
  void TearDown() override {
    hd_load_reset(0);
    hd_load_set_ops(nullptr);
    hd_index_reset();
  }
  zt::TempDir dir;
};

TEST_F(HdLoad, BudgetOfTheSetting) {
  EXPECT_EQ(hd_budget_for(false, 0), 1024 * MiB);
  EXPECT_EQ(hd_budget_for(true, 0), 1024 * MiB) << "not a positive number";
  EXPECT_EQ(hd_budget_for(true, -5), 1024 * MiB);
  EXPECT_EQ(hd_budget_for(true, 64), 64 * MiB);
  EXPECT_EQ(hd_budget_for(true, 4095), 1024 * MiB) << "clamped to what fits in the 32-bit program";
  EXPECT_EQ(hd_budget_for(true, 100000), 1024 * MiB);
}

TEST_F(HdLoad, QueueOf200MiBTakesAtLeastFiveFrames) {
  pack(50, 4 * MiB);
  for (int i = 0; i < 50; ++i) ASSERT_GE(hd_request(record(i)), 0);
  int frames = 0;
  u64 before = 0;
  while (resident() < 50 && frames < 100) {
    frame();
    ++frames;
    const u64 now = hd_vram();
    EXPECT_LE(now - before, HD_STEP_BYTES + 1) << "frame " << frames;
    before = now;
  }
  EXPECT_EQ(resident(), 50);
  EXPECT_GE(frames, 5);
  EXPECT_EQ(hd_vram(), 200 * MiB);
  EXPECT_EQ(hd_load_stats().loads, 50u);
  EXPECT_EQ(hd_load_stats().evictions, 0u);
}

TEST_F(HdLoad, EvictsOldestToSevenEighthsButNeverTheLastTwoFrames) {
  pack(35, 2 * MiB);  // 70 MiB
  std::vector<int> slot(35);
  for (int i = 0; i < 35; ++i) slot[i] = hd_request(record(i));
  for (int f = 0; f < 10 && resident() < 35; ++f) frame();
  ASSERT_EQ(resident(), 35);
  ASSERT_EQ(hd_vram(), 70 * MiB);
  // All used in this frame, then in the previous one: over budget, but
  // nothing goes.
  hd_frame_advance();
  for (int i = 0; i < 35; ++i) hd_slot_touch(slot[i]);
  hd_set_budget(64 * MiB);
  hdtex_frame();
  hd_frame_advance();
  hdtex_frame();
  EXPECT_EQ(hd_load_stats().evictions, 0u);
  EXPECT_EQ(hd_vram(), 70 * MiB);
  // Texture i last used in frame base + i: 34 now, 33 in the previous
  // frame; the seven oldest go, 56 MiB stay.
  for (int i = 0; i < 35; ++i) {
    hd_frame_advance();
    hd_slot_touch(slot[i]);
  }
  hdtex_frame();
  EXPECT_EQ(hd_load_stats().evictions, 7u);
  EXPECT_EQ(hd_vram(), 56 * MiB);
  EXPECT_GE(rec.flushes, 1) << "pending draws flushed before textures go";
  for (int i = 0; i < 35; ++i) {
    EXPECT_EQ(hd_slot_get(slot[i]).state, i < 7 ? HD_FREE : HD_RESIDENT) << i;
    EXPECT_EQ(hd_slot_index_of(record(i)), i < 7 ? -1 : slot[i]) << i;
  }
  EXPECT_EQ(rec.destroyed.size(), 7u);
  // Evicted: the next use queues the file again.
  const int again = hd_request(record(0));
  ASSERT_GE(again, 0);
  EXPECT_EQ(hd_slot_get(again).state == HD_QUEUED || hd_slot_get(again).state == HD_LOADED, true);
  frame();
  EXPECT_EQ(hd_slot_get(again).state, HD_RESIDENT);
}

TEST_F(HdLoad, BadFileIsLoggedOnceAndNeverRetried) {
  const std::string bad = dir / "2-00000000.dds";
  ASSERT_TRUE(zt::write_file(dir / "1-00000000.dds", zt::dds_file(zt::DdsFormat{4, 4, 1, 0x4, "DXT1"}, zt::bc1_block(7))));
  ASSERT_TRUE(zt::write_file(bad, "DDS not really"));
  index();
  testing::internal::CaptureStderr();
  const int good = hd_request(record(0)), failed = hd_request(record(1));
  frame();
  EXPECT_EQ(hd_request(record(1)), failed) << "a failed slot stays its record's";
  frame();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "hdtex: cannot load " + bad;
  const size_t at = err.find(line);
  EXPECT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "logged twice: " << err;
  EXPECT_EQ(hd_slot_get(failed).state, HD_FAILED);
  EXPECT_EQ(hd_slot_get(good).state, HD_RESIDENT);
  ASSERT_EQ(rec.first_bytes.size(), 1u);
  EXPECT_EQ(rec.first_bytes[0], zt::bc1_block(7)) << "the texture got the file's blocks";
}

TEST_F(HdLoad, OutOfMemoryFailsTheSlotAndLowersTheBudget) {
  pack(4, 2 * MiB);
  const int a = hd_request(record(0));
  frame();
  ASSERT_EQ(hd_slot_get(a).state, HD_RESIDENT);
  testing::internal::CaptureStderr();
  rec.fail_next = 2;
  const int b = hd_request(record(1));
  frame();
  rec.fail_next = 2;
  hd_request(record(2));
  frame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(hd_slot_get(b).state, HD_FAILED);
  EXPECT_EQ(hd_budget(), 2 * MiB) << "the budget is what was resident";
  const std::string said = "hdtex: out of texture memory";
  ASSERT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << "said once: " << err;
  // A texture used in neither of the last two frames now goes.
  hd_frame_advance();
  hd_frame_advance();
  hd_request(record(3));
  frame();
  EXPECT_EQ(hd_slot_get(a).state, HD_FREE) << "evicted to come back under the lowered budget";
  EXPECT_EQ(hd_vram(), 2 * MiB);
}

}  // namespace
