/*
 * Checks the window kit by reading back what its parts leave behind: register writes and vertices
 * in the frame packet, or text blocks in the font queue. Tests set up parts with EW_create or the
 * fixture's part(), then run a whole pass through frame() or draw one part with EW_drawComoponent.
 * The direct way needs ew_send_mode set first, 2 for text or 1 for packets, and put back to 0
 * afterwards. Parts, queue, send mode and packet are globals, so the fixture sets them up afresh
 * around the tests.
 */
#include "game1/script/natives/window_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "support/console_memory.h"
#include "support/game1_font.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

using Told = zt::GifTold;
Told parse(const std::vector<u32> &w) { return zt::gif_told(w); }

// The texts queued on font list 0, each block as it stands.
std::vector<std::string> queued() {
  std::vector<std::string> out;
  // Blocks form a list of u16 offsets from the start of the buffer: the first two bytes name the
  // first block, a block begins with the offset of the next, and 0 ends the list.
  u16 b;
  memcpy(&b, fontPrintQueueBuffer, 2);
  while (b) {
    const u8 *t = fontPrintQueueBuffer + b + 2;
    // A code below 32 can carry operand bytes, and one of them may be zero, as in the dimming
    // command 0F 11 00 80, so strlen would cut such a text short.
    size_t n = 0;
    while (t[n]) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
    out.emplace_back((const char *)t, n);
    memcpy(&b, fontPrintQueueBuffer + b, 2);
  }
  return out;
}

class WindowKit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zt::game1_font_load_fixture();
    EW_init();
  }
  void TearDown() override {
    zt::game1_font_unload();
    // Tests hang arrays from their own stack on the parts; a part left over would point at dead
    // memory.
    EW_init();
  }
  // The text pass, then the font flush that runs the packet pass; what the
  // flush put into the frame packet.
  Told frame() {
    EW_draw();
    ZglPacket *p = zglPacketGetCurrent();
    // Taken after EW_draw and before the flush, so the parsed range starts at the flush's own
    // words. The packet is terminated before its end is read, so that the last block is closed.
    const u32 *from = p->pk.pos;
    zglFontFlush();
    sceVif1PkTerminate(&p->pk);
    return parse(zt::vif_chain_direct(from, p->pk.pos));
  }
  static std::vector<u64> writes(const Told &t, u32 reg) { return zt::gif_writes(t, reg); }
  static ewComponent *part(s32 type, s16 x, s16 y, s16 w, s16 h, bool visible) {
    ewComponent *c = EW_create(-1, type);
    c->x = x, c->y = y, c->width = w, c->height = h, c->depth = 0x100;
    if (visible) c->flags |= EW_VISIBLE;
    return c;
  }
};

// Packs inclusive bounds into 16-bit fields, x0 lowest. The widening to u64 comes before the
// shifts, since shifting a u32 by 32 or more is undefined.
constexpr u64 scissor(u32 x0, u32 x1, u32 y0, u32 y1) {
  return (u64)x0 | (u64)x1 << 16 | (u64)y0 << 32 | (u64)y1 << 48;
}

TEST_F(WindowKit, APacketPassSetsUpItsRegistersThenAFullScreenClipScissorsToTheScreen) {
  part(EW_CLIP, 0, 0, 512, 448, true);
  const Told t = frame();
  EXPECT_EQ(writes(t, 0x40), std::vector<u64>{scissor(0, 511, 0, 445)});
  const std::vector<std::pair<u32, u64>> setup = {{0x42, 0x44},     {0x3F, 0},
                                                  {0x3B, 0},        {0x14, 0x41},
                                                  {0x06, 0x2007EF0669343C00ull}, {0x47, 0x31001}};
  auto at = std::search(t.ad.begin(), t.ad.end(), setup.begin(), setup.end());
  EXPECT_NE(at, t.ad.end()) << "the six set-up writes in order";
}

TEST_F(WindowKit, ClipsAreBoundedByTheScreen) {
  struct Case {
    s16 x, y, w, h;
    u64 want;
  };
  // The right bound is x + w - 1, the bottom one y + h - 3: the first case gives -20 + 100 - 1 =
  // 79 and -10 + 50 - 3 = 37. Negative starts become 0, and ends past the screen stop at 511 and
  // 445.
  const Case cases[] = {
      {-20, -10, 100, 50, scissor(0, 79, 0, 37)},
      {500, 400, 100, 100, scissor(500, 511, 400, 445)},
      {16, 353, 460, 80, scissor(16, 475, 353, 430)},
  };
  for (const Case &c : cases) {
    EW_init();
    part(EW_CLIP, c.x, c.y, c.w, c.h, true);
    EXPECT_EQ(writes(frame(), 0x40), std::vector<u64>{c.want}) << c.x << "," << c.y;
  }
}

TEST_F(WindowKit, AHiddenContainerHidesItsChildren) {
  ewComponent *slots[2] = {};
  ewComponent *box = part(EW_CONTAINER, 0, 0, 0, 0, false);
  box->container.count = 2;
  box->container.children = slots;
  ewComponent *clip = part(EW_CLIP, 0, 0, 512, 448, true);
  ASSERT_EQ(EW_addComponent(box, -1, clip), 0);
  EXPECT_TRUE(clip->flags & EW_HELD);
  EXPECT_TRUE(writes(frame(), 0x40).empty()) << "the child is visible, its container is not";
  box->flags |= EW_VISIBLE;
  // Exactly one write shows that the held child is drawn through its container and not again as a
  // part of its own.
  EXPECT_EQ(writes(frame(), 0x40).size(), 1u);
  clip->flags &= (u16)~EW_VISIBLE;
  EXPECT_TRUE(writes(frame(), 0x40).empty());
}

// Slot -1 asks for the first empty place, -2 for the last, and 0 or more names one; the answer is
// the slot used, or -1. The same part may sit in several slots, so EW_dispose meets it three times
// here.
TEST_F(WindowKit, ContainerSlots) {
  ewComponent *slots[3] = {};
  ewComponent *box = EW_create(-1, EW_CONTAINER);
  ewComponent *a = EW_create(-1, EW_SPRITE);
  EXPECT_EQ(EW_addComponent(box, -1, a), -1) << "no child array";
  box->container.count = 3;
  box->container.children = slots;
  EXPECT_EQ(EW_addComponent(box, -2, a), 2) << "the last empty slot";
  EXPECT_EQ(EW_addComponent(box, -1, a), 0);
  EXPECT_EQ(EW_addComponent(box, 1, a), 1);
  EXPECT_EQ(EW_addComponent(box, -2, a), -1) << "all slots taken";
  EXPECT_EQ(EW_addComponent(box, -1, a), -1);
  EXPECT_EQ(EW_addComponent(box, 3, a), -1) << "beyond the array";
  EXPECT_EQ(EW_addComponent(box, 0, nullptr), -1);
  EXPECT_EQ(EW_addComponent(a, 0, a), -1) << "no container";
  EW_dispose(box);
  EXPECT_EQ(a->flags, 0) << "its children go with it";
  EXPECT_EQ(box->flags, 0);
}

TEST_F(WindowKit, PartsAreSixtyFourWithTheirDefaults) {
  ewComponent *first = EW_create(-1, EW_TEXT);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->flags, EW_ALLOCATED);
  EXPECT_EQ(first->text.spacing, 24);
  EXPECT_EQ(first->text.count, -1);
  EXPECT_EQ(first->text.brightness, 128u);
  EXPECT_EQ(first->text.style, labelFontStyleTable);
  EXPECT_EQ(EW_create(-1, EW_MASK)->mask.blend, 0x0000800000000060ull);
  // The text and the mask hold two of the 64 parts, so the loop takes the other 62 and the next
  // request for a free one must fail.
  for (int i = 2; i < EW_PARTS; ++i) ASSERT_NE(EW_create(-1, EW_SPRITE), nullptr);
  EXPECT_EQ(EW_create(-1, EW_SPRITE), nullptr);
  EXPECT_EQ(EW_create(64, EW_SPRITE), nullptr);
  EXPECT_EQ(EW_create(5, EW_CLIP), ew_part(5)) << "a named part is taken as it is";
}

TEST_F(WindowKit, TextLinesWithCountMinusOneStopAtTheFirstEmptyEntry) {
  u8 a[] = "A", b[] = "B";
  u8 *lines[4] = {a, b, nullptr, a};
  ewComponent *t = part(EW_TEXT, 10, 20, 100, 50, true);
  t->text.lines = lines;
  t->text.line_slots = 4;
  // Mode 2 makes the direct draw queue its text. It goes back to 0 before the first ASSERT, which
  // could leave the test early.
  ew_send_mode = 2;
  EW_drawComoponent(nullptr, t);
  ew_send_mode = 0;
  std::vector<std::string> q = queued();
  ASSERT_EQ(q.size(), 3u) << "the style and two lines";
  EXPECT_EQ(q[1].substr(q[1].size() - 1), "A");
  EXPECT_EQ(q[2].substr(q[2].size() - 1), "B");
}

TEST_F(WindowKit, TextLinesWithoutAnEmptyEntryStopAtTheEndOfTheirArray) {
  u8 a[] = "A";
  u8 *lines[2] = {a, a};
  ewComponent *t = part(EW_TEXT, 0, 0, 100, 50, true);
  t->text.lines = lines;
  t->text.line_slots = 2;
  ew_send_mode = 2;
  EW_drawComoponent(nullptr, t);
  // A count of 5 asks for more lines than line_slots allows, and the array's length wins. Both
  // draws queue a style block and two lines, 3 + 3 = 6.
  t->text.count = 5;
  EW_drawComoponent(nullptr, t);
  ew_send_mode = 0;
  EXPECT_EQ(queued().size(), 6u) << "two lines each time, not more";
}

TEST_F(WindowKit, DimmedTextPrintsTheDimmingCommandBeforeItsLines) {
  u8 a[] = "A";
  u8 *lines[2] = {a, nullptr};
  ewComponent *t = part(EW_TEXT, 0, 0, 100, 50, true);
  t->text.lines = lines;
  t->text.line_slots = 2;
  t->text.brightness = 64;
  ew_send_mode = 2;
  EW_drawComoponent(nullptr, t);
  ew_send_mode = 0;
  const std::vector<std::string> q = queued();
  ASSERT_EQ(q.size(), 3u);
  const std::string dim("\x0F\x11\x00\x80", 4);
  EXPECT_NE(q[1].find(dim), std::string::npos);
  EXPECT_EQ(q[2].substr(q[2].size() - 1), "A");
}

TEST_F(WindowKit, CursorStyles) {
  struct Case {
    s32 style, phase, u, v;
  };
  // Style 3 moves 16 in u per four phases and wraps after four steps: phase 12 gives 64 + 3 * 16 =
  // 112, phase 16 is back at 64. The style 0 cases fit a step per two phases.
  const Case cases[] = {
      {3, 0, 64, 176}, {3, 4, 80, 176}, {3, 8, 96, 176}, {3, 12, 112, 176}, {3, 16, 64, 176},
      {1, 4, 80, 160}, {2, 12, 48, 176}, {0, 2, 16, 192}, {0, 14, 112, 192}, {7, 16, 0, 192},
  };
  ewComponent *s = EW_create(-1, EW_SPRITE);
  for (const Case &c : cases) {
    EXPECT_EQ(EW_sprtSetCursorUV(s, c.style, c.phase), c.u) << c.style << " " << c.phase;
    EXPECT_EQ(s->sprite.u, c.u);
    EXPECT_EQ(s->sprite.v, c.v);
  }
}

TEST_F(WindowKit, MaskVerticesFollowTheGradientBit) {
  ewComponent *m = part(EW_MASK, 0, 0, 10, 20, true);
  // Bit 0x100 turns the gradient vertical. The byte at bit 48 shades the top edge (0x20), the one
  // at bit 40 the bottom edge (0x40).
  m->mask.blend = 0x60 | 0x100 | (u64)0x40 << 40 | (u64)0x20 << 48;
  // Packet coordinates count sixteenths of a pixel from an origin of 1792, 1824, so a 10 by 20
  // mask spans 160 by 320 units.
  const u32 L = 1792 * 16, T = 1824 * 16, R = L + 160, B = T + 320;
  Told t = frame();
  ASSERT_EQ(t.prims.size(), 1u);
  EXPECT_EQ(t.prims[0].prim, 0x4Cu);
  const std::vector<std::pair<u32, u32>> vertical = {{L, T}, {R, T}, {L, B}, {R, B}};
  const u32 colours[4] = {0x20, 0x20, 0x40, 0x40};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.prims[0].v[i].x, vertical[i].first);
    EXPECT_EQ(t.prims[0].v[i].y, vertical[i].second);
    EXPECT_EQ(t.prims[0].v[i].rgba[0], colours[i]);
    EXPECT_EQ(t.prims[0].v[i].rgba[3], colours[i]);
    EXPECT_EQ(t.prims[0].v[i].z, 0x100u);
  }
  const std::vector<u64> alpha = writes(t, 0x42);
  EXPECT_NE(std::find(alpha.begin(), alpha.end(), m->mask.blend), alpha.end());
  m->mask.blend &= ~0x100ull;
  t = frame();
  const std::vector<std::pair<u32, u32>> horizontal = {{L, T}, {L, B}, {R, T}, {R, B}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.prims[0].v[i].x, horizontal[i].first);
    EXPECT_EQ(t.prims[0].v[i].y, horizontal[i].second);
  }
}

TEST_F(WindowKit, APanelOfAPowerOfTwoWidthGrowsItsQuadByOnePixel) {
  ewComponent *p = part(EW_PANEL, 0, 0, 64, 30, true);
  const Told t = frame();
  ASSERT_GE(t.prims.size(), 2u);
  // 64 is a power of two, so the quad is 65 pixels wide, 65 * 16 = 1040 units, while the height of
  // 30 stays at 480.
  EXPECT_EQ(t.prims[0].v[1].x - t.prims[0].v[0].x, 64u * 16 + 16);
  EXPECT_EQ(t.prims[0].v[2].y - t.prims[0].v[0].y, 30u * 16);
  EXPECT_EQ(t.prims[1].v.size(), 10u) << "five border sprites";
  EXPECT_EQ(writes(t, 0x08), (std::vector<u64>{0x7F0007FF, 5}));
  (void)p;
}

TEST_F(WindowKit, AFrameSendsItsBodyAndEightPieces) {
  part(EW_FRAME, 100, 50, 40, 20, true);
  const Told t = frame();
  ASSERT_EQ(t.prims.size(), 2u);
  EXPECT_EQ(t.prims[0].prim, 0x156u);
  EXPECT_EQ(t.prims[0].v[0].x, (100u + 1792) * 16);
  EXPECT_EQ(t.prims[1].v.size(), 16u);
  EXPECT_EQ(t.prims[1].v[0].y, (50u + 1824 - 16) * 16) << "the top edge above the rectangle";
  EXPECT_EQ(t.prims[1].v[0].z, 0u) << "pieces at depth 0";
}

TEST_F(WindowKit, APacketThatDoesNotFitItsWorkAreaIsNotWritten) {
  // The 32 bytes after the stated capacity of 48 + 64 = 112 keep their fill value unless something
  // writes past the end. The area begins with the pointer to the packet.
  alignas(16) u8 area[48 + 16 * 4 + 32];
  memset(area, 0xEE, sizeof area);
  ZglPacket *p = zglPacketGetCurrent();
  memcpy(area, &p, sizeof p);
  const ewWork small{area, 48 + 16 * 4};
  ewComponent *f = part(EW_FRAME, 0, 0, 40, 20, true);
  const u32 *before = p->pk.pos;
  ew_send_mode = 1;
  EW_drawComoponent(&small, f);
  ew_send_mode = 0;
  for (size_t i = 48 + 16 * 4; i < sizeof area; ++i) ASSERT_EQ(area[i], 0xEE) << i;
  sceVif1PkTerminate(&p->pk);
  // The two register packets fit; the sprites do not and are dropped.
  const std::vector<u32> sent = zt::vif_chain_direct(before, p->pk.pos);
  const Told t = parse(sent);
  EXPECT_TRUE(t.prims.empty());
  EXPECT_EQ(writes(t, 0x08).size(), 2u);
}

TEST_F(WindowKit, CheckN2) {
  // checkN2 answers the exponent of a power of two and 0 for other numbers, so its answer for 1
  // looks like that for a non-power. The top bit, 0x80000000, also gives 0.
  const std::pair<u32, s32> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {64, 6}, {0x40000000, 30}, {0x80000000u, 0}};
  for (const auto &c : cases) EXPECT_EQ(checkN2(c.first), c.second) << c.first;
}

}  // namespace
