// The save thumbnail both programs share: the quality each argument names,
// and the packet that draws the picture shrunk, read from the page and with
// the depth buffer each program's record gives; nothing encoded when the
// packet was not sent or the quality names no row.
#include "common/field/snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/screen/gs_reg.h"

namespace {

struct Sent {
  std::vector<u128> q;
  int calls = 0;
  bool accept = false;
};
Sent sent;

bool send_double(const u128 *q, u32 qwc) {
  ++sent.calls;
  sent.q.assign(q, q + qwc);
  return sent.accept;
}

// The data of the A+D write to `reg`, or ~0 when the packet has none.
u64 written(u32 reg) {
  for (size_t i = 1; i < sent.q.size(); ++i)
    if ((sent.q[i].hi & 0xFF) == reg) return sent.q[i].lo;
  return ~0ull;
}

TEST(SnapshotQuality, PlainQualitiesAndTheTablesRows) {
  const struct {
    s32 q;
    bool known;
    u32 want[3];
  } cases[] = {{80, true, {80, 80, 0}},   {0, true, {0, 0, 0}},      {100, true, {100, 100, 0}}, {250, true, {100, 100, 0}},
               {-1, true, {100, 100, 0}}, {-2, true, {90, 90, 0}},   {-3, true, {75, 75, 0}},    {-4, true, {50, 50, 0}},
               {-5, true, {30, 30, 0}},   {-6, false, {7, 7, 7}},    {-100, false, {7, 7, 7}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.q);
    u32 got[3] = {7, 7, 7};
    EXPECT_EQ(snapshot_quality(c.q, got), c.known);
    EXPECT_EQ(got[0], c.want[0]);
    EXPECT_EQ(got[1], c.want[1]);
    EXPECT_EQ(got[2], c.want[2]);
  }
  EXPECT_EQ(quality_table[3][0], 50u);
}

TEST(SnapshotThumbnail, ThePacketReadsTheProgramsPagesAndNothingIsEncodedUnsent) {
  snapshot_thumbnail_real_for_tests();
  sent = Sent{};
  const SnapshotTarget t = {70, 140, zgs::PSMCT32 | 0x30, send_double};
  std::vector<u8> out(GAME_THUMBNAIL_BUFFER_BYTES, 0xAB);
  EXPECT_EQ(snapshot_thumbnail(t, 50, out.data()), 0) << "refused by the send";
  ASSERT_EQ(sent.calls, 1);
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_EQ(written(zgs::TEX0_1) & 0x3FFF, 70u * 32u) << "the draw page, in blocks";
  EXPECT_EQ(written(zgs::ZBUF_1) & 0x1FF, 140u) << "the depth page";
  EXPECT_EQ(written(zgs::ZBUF_1) >> 32 & 1, 1u) << "depth kept";
  EXPECT_EQ(written(zgs::FRAME_1) & 0x1FF, 0x3800u / 32u) << "the thumbnail's own area";
  EXPECT_EQ(snapshot_thumbnail(t, -6, out.data()), 0) << "no such row";
  EXPECT_EQ(sent.calls, 1) << "nothing sent for it";
  const SnapshotTarget none = {70, 140, 0, nullptr};
  EXPECT_EQ(snapshot_thumbnail(none, 50, out.data()), 0);
}

TEST(SnapshotThumbnail, TheTestsBytesStandInForTheEncoder) {
  const u8 bytes[3] = {1, 2, 3};
  snapshot_thumbnail_for_tests(bytes, 3);
  sent = Sent{};
  const SnapshotTarget t = {0, 0, 0, send_double};
  std::vector<u8> out(8, 0);
  EXPECT_EQ(snapshot_thumbnail(t, 50, out.data()), 3);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(sent.calls, 0);
  snapshot_thumbnail_real_for_tests();
}

}  // namespace
