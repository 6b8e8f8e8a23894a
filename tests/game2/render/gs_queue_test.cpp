// The second game's immediate GS drawing: the primitive queue in the
// scratchpad (begins, entries, geometry, flushes and the cut at 900
// entries), the register makers and utilities, the frame operations through
// the direct queue and the font stream's scissor callbacks.
#include "game2/render/gs_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/font.h"
#include "game2/engine/font_internal.h"
#include "game2/engine/render.h"
#include "platform/console/vif1_packet.h"
#include "support/pxy_rig.h"
#include "support/vif_chain.h"

namespace {

using namespace zt;

using Writes = std::vector<std::pair<u32, u64>>;

// The A+D writes of PACKED A+D GIF packets sent directly, with each tag's
// NLOOP.
struct AdPackets {
  // One entry a tag, so a test can tell a single packet of one write from several packets.
  std::vector<u32> nloops;
  Writes writes;
};
// Walks tag by tag: each tag is followed by NLOOP quadwords, each with the value in its first two
// words and the register address in the third. The checks are EXPECTs because an ASSERT cannot
// leave a function that returns a value.
AdPackets ad_packets(const std::vector<u32> &w) {
  AdPackets out;
  size_t i = 0;
  while (i + 4 <= w.size()) {
    const u64 lo = w[i] | (u64)w[i + 1] << 32, hi = w[i + 2] | (u64)w[i + 3] << 32;
    i += 4;
    EXPECT_EQ(hi, 0xEu) << "not an A+D tag";
    EXPECT_EQ((lo >> 60) & 15, 1u);
    EXPECT_EQ((lo >> 15) & 1, 1u) << "EOP";
    const u32 nloop = lo & 0x7FFF;
    out.nloops.push_back(nloop);
    // Data shorter than NLOOP ends the walk early, so writes can then hold fewer entries than the
    // tags announce.
    for (u32 l = 0; l < nloop && i + 4 <= w.size(); ++l, i += 4)
      out.writes.push_back({w[i + 2], w[i] | (u64)w[i + 1] << 32});
  }
  return out;
}

class GsQueue : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pxy_rig_reset()); }
};

// --- the font stream's scissor callbacks ---

// What one callback sends through a font drawing state on the current packet.
template <class Call>
AdPackets font_callback(Call call) {
  ZglPacket *p = zglPacketGetCurrent();
  FontDrawState s{};
  s.packet = p;
  u32 *const from = p->pk.pos;
  call(&s);
  // The direct block has to be closed before the packet is ended, and only then can the words
  // since `from` be read back.
  zgl_font2_direct_close(&s);
  sceVif1PkEnd(&p->pk, 0);
  return ad_packets(vif_chain_direct(from, p->pk.pos));
}

u64 scissor_of(s32 x0, s32 y0, s32 x1, s32 y1) {
  GsScissorRect r{x0, y0, x1, y1};
  // The callback takes its argument as a 32-bit word, so the rectangle is passed as a cast
  // address. A local will do because the callback runs at once.
  const AdPackets a = font_callback([&](FontDrawState *s) { ScissorSet(s, (u32)(uintptr_t)&r); });
  EXPECT_EQ(a.nloops, std::vector<u32>{1});
  EXPECT_EQ(a.writes.size(), 1u);
  // A wrong number of writes returns ~0, which matches no expected scissor and avoids reading an
  // entry that is not there.
  if (a.writes.size() != 1) return ~0ull;
  EXPECT_EQ(a.writes[0].first, (u32)zgs::SCISSOR_1);
  return a.writes[0].second;
}

TEST_F(GsQueue, ScissorSetClampsTheRectangleToTheFrame) {
  struct Case {
    const char *what;
    s16 w, h;
    GsScissorRect r;
    // The expected values are in the register's order, both x before both y, unlike the
    // rectangle's. Its far edges are exclusive and the register's inclusive, so 100 becomes 99. A
    // far edge clamped to 0 would become -1 and wrap to a huge unsigned value, so a rectangle left
    // of the frame gives 1, 0 instead.
    u32 x0, x1, y0, y1;
  } cases[] = {
      {"inside", 512, 448, {10, 20, 100, 200}, 10, 99, 20, 199},
      {"past every edge", 512, 448, {-5, -7, 600, 500}, 0, 511, 0, 447},
      {"far edges before the near ones: empty", 512, 448, {100, 200, 10, 20}, 100, 99, 200, 199},
      {"wholly left of the frame: empty, not the whole width", 512, 448, {-50, 10, -10, 100}, 1, 0, 10, 99},
      {"wholly above the frame", 512, 448, {0, -30, 40, 0}, 0, 39, 1, 0},
      {"wholly right of the frame", 512, 448, {600, 0, 700, 10}, 512, 511, 0, 9},
      {"the frame's own size", 320, 224, {0, 0, 512, 448}, 0, 319, 0, 223},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    // The sizes are set after the reset so that they are what the callback sees.
    sRender.cameraScreenWidth = c.w;
    sRender.cameraScreenHeight = c.h;
    EXPECT_EQ(scissor_of(c.r.x0, c.r.y0, c.r.x1, c.r.y1), zgs::scissor(c.x0, c.x1, c.y0, c.y1));
  }
}

TEST_F(GsQueue, ScissorResetCoversTheWholeFrame) {
  for (const auto &[w, h] : {std::pair<s16, s16>{512, 448}, {640, 480}}) {
    ASSERT_TRUE(pxy_rig_reset());
    sRender.cameraScreenWidth = w;
    sRender.cameraScreenHeight = h;
    const AdPackets a = font_callback([](FontDrawState *s) { ScissorReset(s, 0); });
    EXPECT_EQ(a.nloops, std::vector<u32>{1});
    // The whole list is compared, so a write to any other register would fail too.
    EXPECT_EQ(a.writes, (Writes{{zgs::SCISSOR_1, zgs::scissor(0, u32(w - 1), 0, u32(h - 1))}}));
  }
}

TEST_F(GsQueue, ScissorCallbacksThroughTheFontStreamReachTheFlush) {
  // Queued as the text layer does: set, text, reset; the flush runs them.
  static GsScissorRect clip{32, 40, 96, 80};
  // Clears the stream first, so that the flush runs nothing queued by an earlier test.
  zgl_font_reset_for_tests();
  zglFontPrintExtFunc(0x0F000100, ScissorSet, (u32)(uintptr_t)&clip);
  zglFontPrintExtFunc(0x0F000100, ScissorReset, 0);
  ZglPacket *p = zglPacketGetCurrent();
  u32 *const from = p->pk.pos;
  zglFontFlush();
  sceVif1PkEnd(&p->pk, 0);
  std::vector<u64> scissors;
  const std::vector<u32> w = vif_chain_direct(from, p->pk.pos);
  for (size_t i = 0; i + 4 <= w.size(); i += 4)
    if (w[i + 2] == zgs::SCISSOR_1) scissors.push_back(w[i] | (u64)w[i + 1] << 32);
  // The flush may set a scissor of its own before the callbacks run, so only the last two are
  // compared: the clip, then the whole frame.
  ASSERT_GE(scissors.size(), 2u);
  EXPECT_EQ(scissors[scissors.size() - 2], zgs::scissor(32, 95, 40, 79));
  EXPECT_EQ(scissors.back(), zgs::scissor(0, 511, 0, 447));
}

TEST_F(GsQueue, ScissorSetWithoutARectangleOrPacketSendsNothing) {
  EXPECT_TRUE(font_callback([](FontDrawState *s) { ScissorSet(s, 0); }).writes.empty());
  // With no state or no packet there is nothing to read back; these calls pass by returning.
  ScissorSet(nullptr, 0);
  FontDrawState s{};
  GsScissorRect r{0, 0, 10, 10};
  ScissorSet(&s, (u32)(uintptr_t)&r);  // no packet: dropped
  ScissorReset(&s, 0);
}

}  // namespace
