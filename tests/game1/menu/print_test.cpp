/*
 * Checks the menu's print list at two levels. Most tests run one primitive, or the whole flush,
 * into a fresh frame packet and decode what it tells the GS: registers, primitives and the memory
 * its DMA chain references. The live tests queue entries, send a frame through DMA, VIF1 and the
 * software GS, and compare pixels. Entries hold addresses of records, so a record has to live
 * until the flush, which font output reaches at a marker in its stream. Tests that change render
 * or font globals put them back themselves.
 */
#include "game1/menu/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "game1/engine/scalar.h"
#include "common/formats/table_rows.h"
#include "game1/menu/file.h"
#include "game1/menu/message.h"
#include "game1/menu/print_fixture.h"
#include "platform/device/gs_lib.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_font.h"
#include "support/game1_render.h"
#include "support/gif_packet.h"
#include "support/gif_told.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"
#include "support/vif_chain.h"
#include "support/ztx.h"

namespace {

using zt::GifTold;

// GS positions count sixteenths of a pixel. The offsets 1792 and 1824 put the middle of a 512 x
// 448 screen at 2048 on both axes (1792 + 256 and 1824 + 224), and the 8 taken off is half a
// pixel.
constexpr u32 X(s32 x) { return (u32)((x + 1792) * 16 - 8); }
constexpr u32 Y(s32 y) { return (u32)((y + 1824) * 16 - 8); }

constexpr u64 TEX0_WIN = 0x2007EF0629343C00ull;  // palette 0xFDE00
constexpr u64 TEX0_NUM = 0x2007ED8629343C00ull;  // palette 0xFDB00
constexpr u64 TEX0_DIRECT = 0x5DC00BC00ull;      // 32-bit 128 x 128, no palette
constexpr u64 SPRITE_REGS = 0x53531;             // RGBAQ UV XYZ2 UV XYZ2
// A sprite (6) with texture (0x10), blending (0x40) and texel coordinates (0x100).
constexpr u32 PRIM_TEX_SPRITE = 0x156;

// What a run appended to a fresh frame packet: the words of its direct
// blocks, what they tell the GS, and the chain itself.
struct Sent {
  std::vector<u32> words;
  GifTold told;
  std::vector<zt::VifEvent> events;
};

template <class F>
Sent sent(F &&draw) {
  zglPacketInit();
  ZglPacket *p = zglPacketGetCurrent();
  // The start is taken after the packet's init and before the drawing, so the words read back are
  // those of the run alone. The chain has to be terminated before it is walked, because the
  // decoder stops at its end tag.
  const u32 *from = p->pk.pos;
  draw(p);
  sceVif1PkTerminate(&p->pk);
  Sent s;
  s.words = zt::vif_chain_direct(from, p->pk.pos, true);
  s.told = zt::gif_told(s.words);
  s.events = zt::vif_chain_events(from, p->pk.pos);
  return s;
}

// A primitive run with the flush's context.
Sent run(PrintPrim f, void *record) {
  return sent([&](ZglPacket *p) {
    // Apart from the packet the context is zero, so a primitive tested here can depend on nothing
    // else in it.
    sFontRender r{};
    r.packet = p;
    f(&r, record);
  });
}

std::vector<u32> words_of(const zt::GifPacket &g) {
  std::vector<u32> w(4 * g.q.size());
  memcpy(w.data(), g.q.data(), 16 * g.q.size());
  return w;
}

// In the packed form every component fills a 32-bit word, so two of them share each 64-bit half;
// the casts keep the upper one from being shifted out.
zt::Qword rgba(u32 r, u32 g, u32 b, u32 a) { return {r | (u64)g << 32, b | (u64)a << 32}; }
zt::Qword uv(u32 u, u32 v) { return {u | (u64)v << 32, 0}; }
zt::Qword xyz(u32 x, u32 y, u32 z) { return {x | (u64)y << 32, z}; }

// The 2D state as the game writes it: one A+D write a loop, end-of-packet clear.
zt::GifPacket state_2d(u64 tex0, u32 extra = 0) {
  zt::GifPacket g;
  // The loop count has to match the writes that follow: four without a texture, five with one. The
  // extra loops leave room for writes that the caller appends.
  g.tag((tex0 ? 5 : 4) + extra, false, zt::GIF_PACKED, 1, 0xE);
  g.add(zt::ad(0x3F, 0)).add(zt::ad(0x42, 0x44)).add(zt::ad(0x08, 0x3FFFF0));
  if (tex0) g.add(zt::ad(0x06, tex0));
  g.add(zt::ad(0x47, 0x5000D));
  return g;
}

bool has_ref(const Sent &s, u32 addr, u32 qwc) {
  for (const zt::VifEvent &e : s.events)
    if (e.kind == zt::VifEvent::REF && e.addr == addr && e.qwc == qwc) return true;
  return false;
}

using Print = zt_menu::PrintListTest;

TEST_F(Print, ASpriteSendsThe2DStateThenItsCellShiftedByItsFrames) {
  // Frames move the cell by its own size: 256 + 2 x 8 = 272 and 16 + 1 x 8 = 24, with the far
  // corner at 280 and 32. The depth 0x01001234 is cut to 24 bits and goes out as 0x1234.
  pad_uv[1] = {256, 16, 8, 8};
  sPrintSprite s{100, 50, 0x01001234, 8, 8, 10, 20, 30, 40, uv_index(UV_PAD, 1), 2, 1};
  zt::GifPacket want = state_2d(TEX0_WIN);
  want.tag(1, true, zt::GIF_PACKED, 5, SPRITE_REGS, true, PRIM_TEX_SPRITE)
      .add(rgba(10, 20, 30, 40))
      .add(uv((256 + 2 * 8) * 16, (16 + 8) * 16))
      .add(xyz(X(100), Y(50), 0x1234))
      .add(uv((256 + 3 * 8) * 16, (16 + 2 * 8) * 16))
      .add(xyz(X(108), Y(58), 0x1234));
  EXPECT_EQ(run(PrintSprite00, &s).words, words_of(want));
  EXPECT_EQ(X(0), 28664u) << "(x + 1792) x 16 - 8";

  // The thumbnail group has no palette: its texture is direct colour.
  sPrintSprite t{0, 0, 1, 128, 112, 128, 128, 128, 128, uv_index(UV_THUMNAIL, 0), 0, 0};
  const Sent d = run(PrintSprite00, &t);
  EXPECT_EQ(zt::gif_writes(d.told, 0x06), std::vector<u64>{TEX0_DIRECT});
  // A zero cell, or one outside its table, draws nothing.
  for (u16 uv_at : {uv_index(UV_PAD, 2), uv_index(UV_PAD, 8), uv_index(26, 0)}) {
    sPrintSprite z{0, 0, 1, 8, 8, 128, 128, 128, 128, uv_at, 0, 0};
    EXPECT_TRUE(run(PrintSprite00, &z).words.empty()) << uv_at;
  }
}

TEST_F(Print, SpriteSetTakesTheCellsSizeWhiteAndFrameZero) {
  num_uv[2] = {199, 227, 8, 16};
  sPrintSprite s{1, 2, 3, 0, 0, 1, 2, 3, 4, uv_index(UV_NUM, 2), 5, 6};
  endSpriteSet(&s, SPRITE_SET_SIZE);
  EXPECT_EQ(s.w, 8);
  EXPECT_EQ(s.h, 16);
  // The size flag alone leaves the colour; the second call resets colour and frames and needs no
  // cell.
  EXPECT_EQ(s.r, 1);
  endSpriteSet(&s, SPRITE_SET_WHITE | SPRITE_SET_FRAME0);
  EXPECT_EQ(s.r + s.g + s.b + s.a, 4 * 128);
  EXPECT_EQ(s.frame_x + s.frame_y, 0);
}

// Digit cells of a number or label, left to right: the strip cell's frame
// (-1 for a minus cell) and the x of each.
struct Cell {
  s32 frame;
  s32 x, y;
  bool operator==(const Cell &o) const { return frame == o.frame && x == o.x && y == o.y; }
};
std::vector<Cell> digit_cells(const GifTold &t) {
  std::vector<Cell> out;
  for (const zt::GifPrim &p : t.prims)
    for (size_t i = 0; i + 1 < p.v.size(); i += 2) {
      const u32 u = p.v[i].u / 16, v = p.v[i].v / 16;
      // Undoes X and Y to get pixels back.
      const s32 x = (s32)(p.v[i].x + 8) / 16 - 1792, y = (s32)(p.v[i].y + 8) / 16 - 1824;
      s32 frame = -2;
      if (u == 99 && v == 211) frame = -1;
      // Digits lie 11 texels apart in the row at 227 and 10 apart in the row at 243, both from
      // column 88: u = 165 in the first gives 77 / 11 = 7. A cell that matches nothing stays -2
      // and fails the comparison.
      if (v == 227) frame = (s32)(u - 88) / 11;
      if (v == 243) frame = (s32)(u - 88) / 10;
      out.push_back({frame, x, y});
    }
  // Sorted by position, so the test does not depend on the order in which the digits are drawn.
  std::sort(out.begin(), out.end(), [](const Cell &a, const Cell &b) { return a.x < b.x; });
  return out;
}

TEST_F(Print, NumbersDrawAFixedCountOfDigits) {
  // The count is fixed: 7 in three digits is 007, and 1234 in two keeps the low ones, 34. A
  // negative value fills every digit with a minus. The right-hand style ends at x, so two digits
  // start at 100 - 2 x 11 = 78, and style 1 has a pitch of 10 instead of 11.
  static const struct {
    s32 value;
    u16 count, style;
    std::vector<Cell> want;
  } cases[] = {
      {7, 3, 0, {{0, 100, 50}, {0, 111, 50}, {7, 122, 50}}},
      {-1, 3, 0, {{-1, 100, 50}, {-1, 111, 50}, {-1, 122, 50}}},
      {1234, 2, 0, {{3, 100, 50}, {4, 111, 50}}},
      {5, 2, PRINT_NUMBER_RIGHT, {{0, 78, 50}, {5, 89, 50}}},
      {-3, 2, PRINT_NUMBER_RIGHT, {{-1, 78, 50}, {-1, 89, 50}}},
      {12, 3, 1, {{0, 100, 50}, {1, 110, 50}, {2, 120, 50}}},
      {9, 0, 0, {}},
  };
  for (const auto &c : cases) {
    sPrintNumber n{100, 50, 0x40, 128, 128, 128, 128, c.value, c.count, c.style};
    const Sent s = run(PrintNumber, &n);
    EXPECT_EQ(digit_cells(s.told), c.want) << c.value << " in " << c.count;
    if (!c.want.empty()) {
      EXPECT_EQ(zt::gif_writes(s.told, 0x06), std::vector<u64>{TEX0_NUM}) << c.value;
    }
  }
}

TEST_F(Print, DigitCountsBeyondTheAreaAreCutAndTold) {
  sPrintNumber n{0, 0, 1, 128, 128, 128, 128, 5, 60000, 0};
  zt::StderrCapture cap;
  const Sent s = run(PrintNumber, &n);
  const std::string err = cap.take();
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_LT(s.told.prims[0].nloop, 60000u);
  // A tag that counts more loops than were written would make the GS read the following words as
  // vertices, so the count has to be cut along with the data.
  EXPECT_EQ(s.told.prims[0].v.size(), 2 * (size_t)s.told.prims[0].nloop) << "every loop it counts is there";
  EXPECT_NE(err.find("print: a number's digit count of 60000 cut to"), std::string::npos) << err;
}

TEST_F(Print, TagLabelsMapTheirCharactersAndStopAfterTheFirstDigit) {
  // Capitals take cells 0 to 25 and small letters 26 to 51, so v is 26 + 21.
  tag_uv[11] = {300, 0, 9, 16};       // L
  tag_uv[26 + 21] = {310, 5, 7, 11};  // v
  tag_uv[13] = {320, 0, 10, 16};      // N
  tag_uv[26 + 14] = {331, 5, 8, 11};  // o
  tag_uv[0] = {340, 0, 10, 16};       // A: the capitals' height
  tag_uv[1] = {351, 0, 9, 16};        // B
  struct Glyph {
    u32 u, v;
    s32 x, y;
    bool operator==(const Glyph &o) const { return u == o.u && v == o.v && x == o.x && y == o.y; }
  };
  // A letter moves x by its cell's width, and a lower cell is dropped to the common base line: v
  // is 5 shorter than a capital and lies at 50 + 5. After the first digit the label ends, so No.12
  // shows only the 1. A leading byte 1 makes the label end at x: A and B are 10 + 9 wide and start
  // at 100 - 19 = 81. Bytes 3 and 5 move the start right by 5, and a space takes 8.
  static const struct {
    const char *text;
    std::vector<Glyph> want;
  } cases[] = {
      {"Lv3", {{300, 0, 100, 50}, {310, 5, 109, 55}, {88 + 33, 227, 116, 50}}},
      {"No.12", {{320, 0, 100, 50}, {331, 5, 110, 55}, {143, 211, 118, 62}, {88 + 11, 227, 122, 50}}},
      {"\x01" "AB", {{340, 0, 81, 50}, {351, 0, 91, 50}}},
      {"A B", {{340, 0, 100, 50}, {351, 0, 118, 50}}},
      {"\x03\x05" "A", {{340, 0, 105, 50}}},
      {"-/:", {{99, 211, 100, 50}, {200, 243, 111, 53}, {188, 243, 118, 53}}},
  };
  for (const auto &c : cases) {
    sPrintTag t{100, 50, 0x41, 128, 128, 128, 128, (const u8 *)c.text};
    const Sent s = run(PrintTagFont, &t);
    std::vector<Glyph> got;
    for (const zt::GifPrim &p : s.told.prims)
      for (size_t i = 0; i + 1 < p.v.size(); i += 2) {
        got.push_back({p.v[i].u / 16, p.v[i].v / 16, (s32)(p.v[i].x + 8) / 16 - 1792, (s32)(p.v[i].y + 8) / 16 - 1824});
        EXPECT_EQ(p.v[i].z, 0x40u) << c.text << ": a label lies one below its z";
      }
    EXPECT_EQ(got, c.want) << c.text;
  }
  // A label beginning with byte 1 ends at x.
  sPrintTag t{200, 0, 1, 128, 128, 128, 128, (const u8 *)"\x01" "BAB"};
  // The three letters are 9 + 10 + 9 = 28 wide, so the last corner lands on x itself.
  const Sent s = run(PrintTagFont, &t);
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].v.back().x, X(200));
}

// A synthetic disc's stand-in rows give the tag letters the program has
// no cell for; a known cell stays, and a row that is no cell inside the
// menu texture is told and skipped.
TEST_F(Print, StandInRowsPlaceOnlyTheTagCellsTheProgramLacks) {
  tag_uv[3] = {400, 0, 8, 16};  // D: known
  // A row gives u, v and width; the height stays the program's, 16 for capitals and 11 for small
  // letters. Cell 1 would end at 1020 + 9 = 1029 and cell 26 at 250 + 11 = 261, both outside the
  // texture, and cell 2 lacks its width.
  table_rows_for_tests("tag_cell 0 300 0 12\ntag_cell 1 1020 0 9\ntag_cell 2 300 0\ntag_cell 3 1 1 1\n"
                       "tag_cell 26 310 250 7\n");
  zt::StderrCapture err;
  print_uv_stand_in_rows();
  const std::string log = err.take();
  // Takes the test's rows away again, so that later tests do not read them.
  table_rows_for_tests(nullptr);
  struct Case {
    int cell;
    sUvCell want;
  };
  for (const Case &c : {Case{0, {300, 0, 12, 16}}, Case{1, {0, 0, 0, 16}}, Case{2, {0, 0, 0, 16}},
                        Case{3, {400, 0, 8, 16}}, Case{26, {0, 0, 0, 11}}}) {
    const sUvCell &g = tag_uv[c.cell];
    EXPECT_TRUE(g.u == c.want.u && g.v == c.want.v && g.w == c.want.w && g.h == c.want.h)
        << c.cell << ": " << g.u << " " << g.v << " " << g.w << " " << g.h;
  }
  for (const char *told : {"tag_cell 1: `1020 0 9`", "tag_cell 2: `300 0`", "tag_cell 26: `310 250 7`"})
    EXPECT_NE(log.find(told), std::string::npos) << told << "\n" << log;
  EXPECT_EQ(log.find("tag_cell 3"), std::string::npos) << "a known cell asks for no row";
}

TEST_F(Print, ADiscOfNineSegmentsHasItsRimPoints45DegreesApartClosingOnTheFirst) {
  sPrintCircle c{200, 150, 0x500, 10, 20, 30, 40, 50, 9, 50, 60, 70, 80};
  const Sent s = run(PrintCircle, &c);
  EXPECT_EQ(s.told.ad, (std::vector<std::pair<u32, u64>>{{0x42, 0x44}, {0x47, 0x5200D}}));
  ASSERT_EQ(s.told.prims.size(), 1u);
  const zt::GifPrim &fan = s.told.prims[0];
  EXPECT_EQ(fan.prim, 0x4Du) << "triangle fan, Gouraud, blended";
  // The centre and nine rim points; the ninth repeats the first and closes the disc.
  ASSERT_EQ(fan.v.size(), 10u);
  EXPECT_EQ(fan.v[0].x, X(200));
  EXPECT_EQ(fan.v[0].y, Y(150));
  EXPECT_EQ(fan.v[0].rgba[3], 40u);
  for (u32 i = 0; i < 9; ++i) {
    // The circle is divided by the segments less one, here 8, so nine segments are 45 degrees
    // apart. With sine for x and cosine for y, the first point lies straight below the centre.
    const f32 a = 6.2831855f / 8.0f * (f32)i;
    const zt::GifVertex &v = fan.v[1 + i];
    // The offset and the scale are applied in floating point, then the value is cut, and the 8
    // comes off last. Another order could move a point by a sixteenth.
    EXPECT_EQ(v.x, (u32)(F2I((200.0f + 1792.0f + 50.0f * zglSin(a)) * 16.0f) - 8)) << i;
    EXPECT_EQ(v.y, (u32)(F2I((150.0f + 1824.0f + 50.0f * zglCos(a)) * 16.0f) - 8)) << i;
    EXPECT_EQ(v.z, 0x500u);
    EXPECT_EQ(v.rgba[0], 50u);
  }
  auto angle = [&](const zt::GifVertex &v) {
    return std::atan2(((double)v.x - fan.v[0].x) / 16, ((double)v.y - fan.v[0].y) / 16) * 180 / M_PI;
  };
  for (u32 i = 1; i < 9; ++i) {
    double step = angle(fan.v[1 + i]) - angle(fan.v[i]);
    // The angle jumps between 180 and -180 somewhere on the way round, so a step across the jump
    // is brought back into range. The tolerance of 1 degree covers positions cut to sixteenths of
    // a pixel.
    if (step < -180) step += 360;
    if (step > 180) step -= 360;
    EXPECT_NEAR(step, 45.0, 1.0) << i;
  }
  EXPECT_EQ(fan.v[9].x, fan.v[1].x);
  EXPECT_EQ(fan.v[9].y, fan.v[1].y);

  // Fewer than two segments would divide by zero: nothing is drawn, and told.
  for (s32 n : {1, 0, -4}) {
    c.segments = n;
    zt::StderrCapture cap;
    const Sent none = run(PrintCircle, &c);
    ASSERT_EQ(none.told.prims.size(), 1u);
    EXPECT_EQ(none.told.prims[0].nloop, 0u) << n;
    EXPECT_NE(cap.take().find("print: a disc's segment count of"), std::string::npos) << n;
    endPrintInit();
  }
}

TEST_F(Print, TheGlowLineHasACentreLineAndEightBandsHalvingTheirAlpha) {
  // One sloping and one level line, since the bands take their corners differently.
  static const struct {
    f32 ys, ye;
  } lines[] = {{20, 80}, {40, 40}};
  for (const auto &l : lines) {
    sPrintEtherLine e{10, l.ys, 100, 1, 2, 3, 128, 60, l.ye, 200, 4, 5, 6, 64};
    const Sent s = run(PrintEtherLine, &e);
    EXPECT_EQ(s.told.ad, (std::vector<std::pair<u32, u64>>{{0x42, 0x44}, {0x47, 0x5000D}}));
    ASSERT_EQ(s.told.prims.size(), 9u);
    EXPECT_EQ(s.told.prims[0].v.size(), 2u);
    EXPECT_EQ(s.told.prims[0].v[1].x, X(60));
    EXPECT_EQ(s.told.prims[0].v[1].z, 200u);
    for (s32 i = 0; i < 8; ++i) {
      const zt::GifPrim &b = s.told.prims[1 + i];
      EXPECT_EQ(b.prim, 0x4Cu);
      ASSERT_EQ(b.v.size(), 4u);
      const bool level = l.ys == l.ye;
      // Band i lies i pixels out from the line. For i = 3 the sloping line has the corners (7,17),
      // (13,17), (57,83) and (63,83); the level one spreads up and down instead, with (7,37),
      // (7,43), (63,37) and (63,43).
      const s32 want[4][2] = {{10 - i, (s32)l.ys - i},
                              {level ? 10 - i : 10 + i, level ? (s32)l.ys + i : (s32)l.ys - i},
                              {level ? 60 + i : 60 - i, level ? (s32)l.ye - i : (s32)l.ye + i},
                              {60 + i, (s32)l.ye + i}};
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.v[k].x, X(want[k][0])) << i << " " << k;
        EXPECT_EQ(b.v[k].y, Y(want[k][1])) << i << " " << k;
        // The alpha halves from band to band: 128, 64, 32 down to 1 at the start, and 64 down to 0
        // at the end.
        EXPECT_EQ(b.v[k].rgba[3], k < 2 ? 128u >> i : 64u >> i) << i;
        EXPECT_EQ(b.v[k].z, k < 2 ? 100u : 200u);
      }
    }
  }
}

TEST_F(Print, StripsEndAtAZeroDepthAfterTheirFirstPoint) {
  sPrintPoint one[2] = {{5, 6, 0x30, 1, 2, 3, 4}, {0, 0, 0, 0, 0, 0, 0}};
  // A zero depth in the very first point means no points at all, whatever follows.
  sPrintPoint none[2] = {{5, 6, 0, 1, 2, 3, 4}, {7, 8, 9, 0, 0, 0, 0}};
  // The later depths 0x99 and 0x77 only keep the strip going; the points are drawn at 0x30.
  sPrintPoint three[4] = {{1, 2, 0x30, 1, 1, 1, 1}, {3, 4, 0x99, 2, 2, 2, 2}, {5, 6, 0x77, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0, 0}};
  static const struct {
    PrintPrim f;
    u32 prim;
  } kinds[] = {{PrintLine, 0xCA}, {PrintRibbon, 0x4C}};
  for (const auto &k : kinds) {
    Sent s = run(k.f, one);
    ASSERT_EQ(s.told.prims.size(), 1u);
    EXPECT_EQ(s.told.prims[0].prim, k.prim);
    EXPECT_EQ(s.told.prims[0].nloop, 1u);
    EXPECT_EQ(zt::gif_writes(s.told, 0x06), std::vector<u64>{}) << "no texture";
    s = run(k.f, none);
    ASSERT_EQ(s.told.prims.size(), 1u);
    EXPECT_EQ(s.told.prims[0].nloop, 0u) << "an empty tag";
    s = run(k.f, three);
    ASSERT_EQ(s.told.prims[0].v.size(), 3u);
    for (const zt::GifVertex &v : s.told.prims[0].v) EXPECT_EQ(v.z, 0x30u) << "the first point's depth";
    EXPECT_EQ(s.told.prims[0].v[2].x, X(5));
    EXPECT_EQ(s.told.prims[0].v[2].rgba[0], 3u);
  }
  // In GS units, each vertex with its own depth, ended by a continuation word 0.
  sPrintGsPoint gs[3] = {{100, 200, 0x11, 1, 1, 1, 1, 1}, {300, 400, 0x22, 1, 2, 2, 2, 2}, {0, 0, 0x33, 0, 0, 0, 0, 0}};
  const Sent s = run(PrintLine2, gs);
  ASSERT_EQ(s.told.prims.size(), 1u);
  ASSERT_EQ(s.told.prims[0].v.size(), 2u);
  EXPECT_EQ(s.told.prims[0].v[1].x, 300u);
  EXPECT_EQ(s.told.prims[0].v[1].z, 0x22u);

  // A strip without its end is cut where the area ends, and told.
  std::vector<sPrintPoint> endless(3000, sPrintPoint{1, 1, 1, 1, 1, 1, 1});
  zt::StderrCapture cap;
  const Sent cut = run(PrintLine, endless.data());
  EXPECT_LT(cut.told.prims[0].nloop, 3000u);
  EXPECT_EQ(cut.told.prims[0].v.size(), cut.told.prims[0].nloop);
  EXPECT_NE(cap.take().find("print: a strip of"), std::string::npos);
}

TEST_F(Print, APointIsOneBlendedPoint) {
  sPrintPoint p{10, 20, 0x55, 9, 8, 7, 6};
  const Sent s = run(PrintPoint, &p);
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].prim, 0x40u);
  EXPECT_EQ(s.told.prims[0].v[0].x, X(10));
}

TEST_F(Print, ScissorRectanglesAreClampedToTheScreen) {
  // The register holds the first and last pixel, both inclusive, so x 10 with width 30 gives 10
  // and 39.
  constexpr auto sc = [](u64 x0, u64 x1, u64 y0, u64 y1) { return x0 | x1 << 16 | y0 << 32 | y1 << 48; };
  // Edges left of or above the screen are clamped to 0, so a rectangle that lies wholly outside on
  // that side still leaves one column: -10 with width 5 gives 0 to 0. One that starts at 512 or
  // 448, or beyond, writes no register, and the former scissor stays.
  static const struct {
    s16 x, y, w, h;
    std::vector<u64> want;
  } cases[] = {
      {-10, 0, 5, 448, {sc(0, 0, 0, 447)}},  {10, 20, 30, 40, {sc(10, 39, 20, 59)}},
      {-3, -5, 2, 10, {sc(0, 0, 0, 4)}},     {500, 440, 20, 20, {sc(500, 511, 440, 447)}},
      {512, 0, 5, 5, {}},                    {0, 448, 5, 5, {}},
      {0, 0, 512, 448, {sc(0, 511, 0, 447)}},
  };
  for (const auto &c : cases) {
    sPrintRect r{c.x, c.y, 1, c.w, c.h, nullptr};
    EXPECT_EQ(zt::gif_writes(run(ScissorSet, &r).told, 0x40), c.want) << c.x << "," << c.y;
  }
  const u16 w = sRender.width, h = sRender.height;
  // A height of 224 shows that the reset follows the current render size and not a fixed screen.
  // The globals are put back after the check.
  sRender.width = 512, sRender.height = 224;
  EXPECT_EQ(zt::gif_writes(run(ScissorReset, nullptr).told, 0x40), std::vector<u64>{sc(0, 511, 0, 223)});
  sRender.width = w, sRender.height = h;
}

TEST_F(Print, AWindowIsItsInsideInBandsThenItsBorder) {
  struct Piece {
    s32 x, y, w, h;
    u32 u, v, tu, tv;  // first texel, texels across
  };
  auto pieces = [](const GifTold &t) {
    // Turns each pair of sprite corners back into a pixel rectangle and the texels it covers.
    std::vector<Piece> out;
    for (const zt::GifPrim &p : t.prims)
      for (size_t i = 0; i + 1 < p.v.size(); i += 2) {
        const zt::GifVertex &a = p.v[i], &b = p.v[i + 1];
        out.push_back({(s32)(a.x + 8) / 16 - 1792, (s32)(a.y + 8) / 16 - 1824, (s32)(b.x - a.x) / 16,
                       (s32)(b.y - a.y) / 16, a.u / 16, a.v / 16, (b.u - a.u) / 16, (b.v - a.v) / 16});
      }
    return out;
  };
  sPrintFrame f{100, 60, 0x200, 40, 20, 11, 22, 33, 64};
  Sent s = run(PrintWindow, &f);
  // Red is byte 0, green byte 2, blue byte 1.
  EXPECT_EQ(zt::gif_writes(s.told, 0x01), std::vector<u64>{11u | 33u << 8 | 22u << 16 | 64u << 24});
  EXPECT_EQ(zt::gif_writes(s.told, 0x06), std::vector<u64>{TEX0_WIN});
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].prim, PRIM_TEX_SPRITE);
  std::vector<Piece> got = pieces(s.told);
  ASSERT_EQ(got.size(), 9u);
  // The border is 3 pixels wide, so the inside is 40 - 6 by 20 - 6 and starts 3 in. It squeezes
  // 128 texels into its 34 columns but takes one texel for each row. The corners are copied 1 to
  // 1, and the edges squeeze 128 texels along their length.
  const Piece want[9] = {
      {103, 63, 34, 14, 0, 0, 128, 14},  {100, 60, 3, 3, 141, 141, 3, 3},  {103, 60, 34, 3, 0, 141, 128, 3},
      {137, 60, 3, 3, 144, 141, 3, 3},   {100, 63, 3, 14, 141, 0, 3, 128}, {137, 63, 3, 14, 144, 0, 3, 128},
      {100, 77, 3, 3, 141, 144, 3, 3},   {103, 77, 34, 3, 0, 144, 128, 3}, {137, 77, 3, 3, 144, 144, 3, 3},
  };
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << i;
    EXPECT_EQ(got[i].y, want[i].y) << i;
    EXPECT_EQ(got[i].w, want[i].w) << i;
    EXPECT_EQ(got[i].h, want[i].h) << i;
    EXPECT_EQ(got[i].u, want[i].u) << i;
    EXPECT_EQ(got[i].v, want[i].v) << i;
    EXPECT_EQ(got[i].tu, want[i].tu) << i;
    EXPECT_EQ(got[i].tv, want[i].tv) << i;
  }
  // A tall one goes in bands of 128 rows; a 6-high one has no inside; a frame never has.
  f.h = 300;
  got = pieces(run(PrintWindow, &f).told);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].h, 128);
  EXPECT_EQ(got[1].y, 63 + 128);
  EXPECT_EQ(got[2].h, 300 - 6 - 256);
  EXPECT_EQ(got[2].tv, (u32)(300 - 6 - 256));
  f.h = 6;
  EXPECT_EQ(pieces(run(PrintWindow, &f).told).size(), 6u) << "corners and top and bottom edges";
  f.h = 20;
  // Eight pieces, beginning with a corner at texel 141, so the frame skips the inside and keeps
  // the rest.
  got = pieces(run(PrintFrame, &f).told);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].u, 141u);
}

TEST_F(Print, AFreeQuadTakesItsCornersByMode) {
  icom_uv[2] = {40, 50, 16, 8};
  sPrintQuad q{};
  q.flags = PRINT_QUAD_WHITE;
  // Mode 0 needs only the first corner, in pixels, and adds the cell's 16 x 8 to get the others:
  // 10,20 becomes 26,28 at the far end.
  q.mode = 0;
  q.uv = uv_index(UV_ICOM, 2);
  q.corner[0] = {10, 20, 0x33};
  memset(q.colour, 7, sizeof q.colour);
  Sent s = run(PrintSprite01, &q);
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].prim, 0x15Cu);
  ASSERT_EQ(s.told.prims[0].v.size(), 4u);
  const s32 want[4][4] = {{10, 20, 40, 50}, {10, 28, 40, 58}, {26, 20, 56, 50}, {26, 28, 56, 58}};
  for (int i = 0; i < 4; ++i) {
    const zt::GifVertex &v = s.told.prims[0].v[i];
    EXPECT_EQ(v.x, X(want[i][0])) << i;
    EXPECT_EQ(v.y, Y(want[i][1])) << i;
    EXPECT_EQ(v.u, (u32)want[i][2] * 16) << i;
    EXPECT_EQ(v.v, (u32)want[i][3] * 16) << i;
    EXPECT_EQ(v.z, 0x33u);
    EXPECT_EQ(v.rgba[0], 128u) << "flag bit 0: white";
    // The record itself now holds GS units, so it has to be filled anew before it can be drawn in
    // mode 0 again.
    EXPECT_EQ(q.corner[i].x, (s32)X(want[i][0])) << "converted in place";
  }
  // Any other mode takes the corners as GS units already.
  q.mode = 2;
  q.corner[1] = {1000, 2000, 5};
  // The corners left by the first run are already in GS units, so only the changed one differs
  // here.
  s = run(PrintSprite01, &q);
  EXPECT_EQ(s.told.prims[0].v[1].x, 1000u);
  EXPECT_EQ(s.told.prims[0].v[1].z, 5u);
}

TEST_F(Print, ADepthMaskWritesDepthOnly) {
  sPrintRect r{20, 30, 0x7000, 40, 10, nullptr};
  const Sent s = run(ZScissor, &r);
  // The value makes the alpha test fail for each pixel and lets a failed pixel write depth only,
  // so the colour under the mask stays.
  EXPECT_EQ(zt::gif_writes(s.told, 0x47), std::vector<u64>{0x32001});
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].prim, 6u) << "a sprite without texture or blending";
  ASSERT_EQ(s.told.prims[0].v.size(), 2u);
  EXPECT_EQ(s.told.prims[0].v[1].x, X(60));
  EXPECT_EQ(s.told.prims[0].v[1].z, 0x7000u);
}

TEST_F(Print, TheListHolds511EntriesAndRefusesTheNext) {
  // Static, because the list keeps the addresses and reads the points only at the flush.
  static sPrintPoint points[512];
  for (u32 i = 0; i < 512; ++i) points[i] = {(s16)i, 1, 1, 1, 1, 1, 1};
  for (u32 i = 0; i < 511; ++i) endPrintExtFunc(0, PRINT_POINT, &points[i]);
  EXPECT_EQ(pPrintFuncTop - PrintFunc, 511);
  zt::StderrCapture cap;
  endPrintExtFunc(0, PRINT_POINT, &points[511]);
  // A second refused entry, to see that the message comes once.
  endPrintExtFunc(0, PRINT_POINT, &points[511]);
  const std::string err = cap.take();
  EXPECT_EQ(pPrintFuncTop - PrintFunc, 511);
  const size_t first = err.find("print: the print list is full (511 entries): further entries are dropped");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("print: the print list is full", first + 1), std::string::npos) << "once a frame";
  const Sent s = run(PrintFlush, nullptr);
  std::vector<s32> xs;
  // Picks the points out by their primitive type; x was set to the index, so the positions show
  // both order and completeness.
  for (const zt::GifPrim &p : s.told.prims)
    if (p.prim == 0x40) xs.push_back((s32)(p.v[0].x + 8) / 16 - 1792);
  ASSERT_EQ(xs.size(), 511u) << "the 511 draw, in their order";
  for (s32 i = 0; i < 511; ++i) EXPECT_EQ(xs[i], i);
  EXPECT_EQ(pPrintFuncTop, PrintFunc) << "the flush empties the list";
  EXPECT_EQ(PrintFunc[0].func, nullptr);
}

TEST_F(Print, HookIndexesOutsideTheTablesDoNothing) {
  sPrintPoint p{1, 1, 1, 1, 1, 1, 1};
  // Index 22 is refused here although the table has a row there, as checked below: that row is not
  // reached through this hook.
  for (s32 index : {-1, 18, 22, 99, 106, 1000}) endPrintExtFunc(0, index, &p);
  EXPECT_EQ(pPrintFuncTop, PrintFunc);
  EXPECT_EQ(FS.write, fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS) << "nothing in the font's stream";
  endPrintExtFunc(0, PRINT_CIRCLE, &p);
  EXPECT_EQ(PrintFunc[0].func, PrintCircle);
  EXPECT_EQ(PrintFunc[0].record, &p);
  EXPECT_EQ(PrintPrimTable[22], PrintBackSprite2);
  EXPECT_EQ(ePrintWHGet(), nullptr);
}

// Where in the chain: the first REF tag after `after` that references
// `addr`, and the first place holding the four words.
const u32 *ref_at(const u32 *from, const u32 *end, u32 addr, const u32 *after = nullptr) {
  // Walks the chain from tag to tag. A REF tag (3) has its data elsewhere, so the next tag follows
  // after 4 words; a CNT tag (1) carries its data behind it, so one with 2 quadwords is followed
  // by the next after 12 words. Any other tag ends the walk. When nothing matches the result is
  // end, which is why the callers compare with it.
  for (const u32 *t = from; t + 4 <= end;) {
    const u32 id = (t[0] >> 28) & 7, qwc = t[0] & 0xFFFF;
    if (id == 3 && t[1] == addr && t > after) return t;
    if (id == 3) {
      t += 4;
    } else if (id == 1) {
      t += 4 + 4 * qwc;
    } else {
      break;
    }
  }
  return end;
}
const u32 *quad_at(const u32 *from, const u32 *end, const zt::Qword &q) {
  // Moves by single words, because it looks for the quadword by content and does not know where
  // blocks begin.
  for (const u32 *w = from; w + 4 <= end; ++w)
    if (memcmp(w, &q, 16) == 0) return w;
  return end;
}

TEST_F(Print, TheFlushRunsAtItsMarkerBetweenTheMenuTexturesUploadAndTheGlyphs) {
  constexpr u32 PACK_AT = 0x00380000;
  const zt::ZtxImageDesc image = zt::menu_tex_palette(0xFDE00, std::vector<u32>(256, 0x80FFFFFF));
  zt::write_ztx(PACK_AT, {image});
  // After 4 header words each image has an entry of 5 words, and the fifth of them is the offset
  // of its data from the start of the pack.
  const u32 image_at = PACK_AT + zt::words_at(PACK_AT)[4 + 4];
  void *saved = FS.win_tex;
  FS.win_tex = zt::words_at(PACK_AT);
  pad_uv[0] = {8, 8, 8, 8};
  sPrintSprite s{3, 4, 0x10, 8, 8, 128, 128, 128, 128, uv_index(UV_PAD, 0), 0, 0};
  zglFontPrintDirect("A");
  // The marker goes into the font's stream, the sprite into the print list. The sprite is queued
  // after the marker and is still drawn at it, because the list is not read until zglFontFlush
  // reaches the marker.
  endPrintExtFunc(0, PRINT_FLUSH, nullptr);
  endPrintExtFunc(0, PRINT_SPRITE, &s);
  zglFontPrintDirect("B");
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  zglFontFlush();
  sceVif1PkTerminate(&p->pk);
  const u32 *end = p->pk.pos;
  // Each search starts where the one before it ended, so finding all three proves their order and
  // not merely their presence.
  const u32 *upload = ref_at(from, end, image_at);
  const u32 *sprite = quad_at(upload, end, zt::gif_tag(1, true, zt::GIF_PACKED, 5, SPRITE_REGS, true, PRIM_TEX_SPRITE));
  const u32 *glyphs = ref_at(from, end, (u32)(uintptr_t)zglFontGetLoadAddress(), sprite);
  EXPECT_LT(upload, end) << "the menu texture goes up";
  EXPECT_LT(sprite, end) << "then the sprite is drawn";
  EXPECT_LT(glyphs, end) << "then the glyph texture goes back";
  // Searches only the part before the menu texture, where the glyphs were put up for the text
  // ahead of the marker.
  EXPECT_LT(ref_at(from, upload, (u32)(uintptr_t)zglFontGetLoadAddress()), upload) << "the flush's own first upload";
  EXPECT_EQ(pPrintFuncTop, PrintFunc);
  EXPECT_EQ(msg_spr_count, 0u);
  FS.win_tex = saved;
}

TEST_F(Print, PackUploadsKeepInsideThePacksSize) {
  constexpr u32 PACK_AT = 0x00380000;
  const zt::ZtxImageDesc image = zt::menu_tex_palette(0xFDB00, std::vector<u32>(256, 0x80123456));
  const std::string file = zt::ztx_file({image, image});
  zt::write_ztx(PACK_AT, {image, image});
  // The second entry begins 5 words after the first.
  const u32 first = PACK_AT + zt::words_at(PACK_AT)[4 + 4], second = PACK_AT + zt::words_at(PACK_AT)[4 + 5 + 4];
  const u32 qwc = zt::words_at(PACK_AT)[4 + 3];
  sPrintTexPack whole{zt::words_at(PACK_AT), (u32)file.size()};
  Sent s = run(FontTexChange, &whole);
  EXPECT_TRUE(has_ref(s, first, qwc));
  EXPECT_TRUE(has_ref(s, second, qwc));
  EXPECT_EQ(zt::gif_writes(s.told, 0x3F).size(), 1u) << "TEXFLUSH first";
  // The second image passes the size the caller gives: it is skipped.
  sPrintTexPack short_pack{zt::words_at(PACK_AT), (u32)file.size() - 16};
  zt::StderrCapture cap;
  s = run(FontTexChange, &short_pack);
  EXPECT_TRUE(has_ref(s, first, qwc));
  EXPECT_FALSE(has_ref(s, second, qwc));
  EXPECT_NE(cap.take().find("entry 1"), std::string::npos);
  // A table beyond the size: nothing goes up.
  sPrintTexPack tiny{zt::words_at(PACK_AT), 20};
  zt::StderrCapture cap2;
  s = run(FontTexChange, &tiny);
  EXPECT_FALSE(has_ref(s, first, qwc));
  EXPECT_NE(cap2.take().find("lies outside the block"), std::string::npos);
}

TEST_F(Print, AThumbnailReferencesItsPixelsAndShowsRows8To101) {
  static u32 pixels[3586 * 4];
  sPrintRect r{40, 50, 0x66, 0, 0, pixels};
  const Sent s = run(PrintThumbnail, &r);
  // The pixels are not copied into the packet: the chain references them, so the memory has to
  // last until the transfer.
  EXPECT_TRUE(has_ref(s, (u32)(uintptr_t)pixels, 3586));
  const std::vector<u64> bitblt = zt::gif_writes(s.told, 0x50);
  ASSERT_EQ(bitblt.size(), 1u);
  EXPECT_EQ(bitblt[0] >> 32 & 0x3FFF, 0x3800u);
  EXPECT_EQ(bitblt[0] >> 48 & 0x3F, 2u) << "128 pixels wide";
  EXPECT_EQ(zt::gif_writes(s.told, 0x47), std::vector<u64>{0x50003});
  ASSERT_EQ(s.told.prims.size(), 1u);
  const zt::GifPrim &p = s.told.prims[0];
  EXPECT_EQ(p.prim, 0x116u);
  EXPECT_EQ(p.v[0].v, 8u * 16);
  // The rows from 8 up to 102 are shown 1 to 1: 94 rows from y 50 end at 144, and 128 columns from
  // x 40 end at 168.
  EXPECT_EQ(p.v[1].v, 102u * 16);
  EXPECT_EQ(p.v[1].x, X(168));
  EXPECT_EQ(p.v[1].y, Y(144));
}

TEST_F(Print, FrameCopyAndJpegHalvesGoIntoTheCurrentPacket) {
  EXPECT_EQ(endPrintDirectFrameCopy(nullptr, 0, 32), nullptr);
  Sent s = sent([](ZglPacket *p) { EXPECT_EQ(endPrintDirectFrameCopy(p, 7 << 5, 9 << 5), p); });
  const std::vector<u64> blt = zt::gif_writes(s.told, 0x50);
  ASSERT_EQ(blt.size(), 1u);
  // The arguments are block addresses, with 32 blocks to a page; the buffer width of 8 stands for
  // 8 x 64 = 512 pixels.
  EXPECT_EQ(blt[0] & 0x3FFF, 7u << 5);
  EXPECT_EQ(blt[0] >> 16 & 0x3F, 8u);
  EXPECT_EQ(blt[0] >> 32 & 0x3FFF, 9u << 5);
  EXPECT_EQ(zt::gif_writes(s.told, 0x52), std::vector<u64>{512u | 448ull << 32});
  // Direction 2 copies within GS memory, so no picture data follows in the packet.
  EXPECT_EQ(zt::gif_writes(s.told, 0x53), std::vector<u64>{2});

  const std::string file = zt::flat_jpeg(zt::FlatJpeg{32, 16}, [](int) { return 128; });
  constexpr u32 FILE_AT = 0x00300000, PIXELS_AT = 0x00400000;
  // The file is put into console memory, and so are the decoded pixels, because the chain names
  // them by address.
  memcpy(zt::words_at(FILE_AT), file.data(), file.size());
  sPrintJpeg j{};
  j.x = 2, j.y = 3, j.z = 0x44, j.ox = 10, j.oy = 20;
  j.data = (const u8 *)zt::words_at(FILE_AT);
  j.size = (u32)file.size();
  j.pixels = zt::words_at(PIXELS_AT);
  EXPECT_EQ(endDecodeJpeg(&j), 0);
  // The drawn size is a full screen whatever the picture holds; the decoder's own size, 32 here,
  // is kept apart from it.
  EXPECT_EQ(j.w, 512);
  EXPECT_EQ(j.h, 448);
  EXPECT_EQ(j.decode.width, 32) << "the decoder tells the picture's size";
  s = sent([&](ZglPacket *) { endPrintJpeg(&j); });
  // A half is 512 x 224 pixels of 4 bytes, which is 0x70000 bytes or 0x7000 quadwords, so the
  // second one starts 0x70000 further on.
  EXPECT_TRUE(has_ref(s, PIXELS_AT, 0x7000));
  EXPECT_TRUE(has_ref(s, PIXELS_AT + 0x70000, 0x7000));
  ASSERT_EQ(s.told.prims.size(), 2u);
  // Offset and position add up: y is 3 + 20 = 23 and x is 2 + 10 = 12. The second half begins on
  // the row where the first ends.
  EXPECT_EQ(s.told.prims[0].v[0].y, Y(23));
  EXPECT_EQ(s.told.prims[0].v[1].y, Y(23 + 224));
  EXPECT_EQ(s.told.prims[1].v[0].y, Y(23 + 224));
  EXPECT_EQ(s.told.prims[1].v[1].x, X(12 + 512));
  EXPECT_EQ(s.told.prims[1].v[1].v, 224u * 16);
}

TEST_F(Print, DirectStripsAndDiscsDrawOverEverything) {
  sPrintPoint ribbon[3] = {{1, 2, 5, 1, 1, 1, 1}, {3, 4, 6, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}};
  Sent s = sent([&](ZglPacket *) { endPrintDirectRibbon(ribbon); });
  EXPECT_EQ(s.told.ad, (std::vector<std::pair<u32, u64>>{{0x3F, 0}, {0x42, 0x44}, {0x47, 0x31001}}));
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].v.size(), 2u);
  // The direct line ends at a point whose Z is 0.
  sPrintGsPoint line[3] = {{1, 2, 3, 0, 1, 1, 1, 1}, {4, 5, 6, 0, 1, 1, 1, 1}, {7, 8, 0, 1, 1, 1, 1, 1}};
  // The first two points have a fourth field of 0, which would end the strip in PrintLine2; here
  // it is ignored.
  s = sent([&](ZglPacket *) { endPrintDirectLine(line); });
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].v.size(), 2u);
  sPrintCircle c{0, 0, 1, 1, 1, 1, 1, 10, 5, 1, 1, 1, 1};
  s = sent([&](ZglPacket *) { endPrintDirectCircle(&c); });
  ASSERT_EQ(s.told.prims.size(), 1u);
  // The centre and five rim points.
  EXPECT_EQ(s.told.prims[0].v.size(), 6u);
}

TEST_F(Print, BackPictureRowsRetargetDrawingAndSampleTheFlipPage) {
  const u16 spare = sRender.spare_page, disp = sRender.disp_page;
  // Page numbers chosen to be told apart: the frame register takes them as they are, while the
  // texture base counts blocks and needs them times 32.
  sRender.spare_page = 70, sRender.disp_page = 35;
  Sent s = run(DrawBackSet, nullptr);
  EXPECT_EQ(zt::gif_writes(s.told, 0x4C), std::vector<u64>{70u | 8u << 16});
  // Bit 32 turns depth writes off while the back picture is the target, and the reset turns them
  // on again.
  EXPECT_EQ(zt::gif_writes(s.told, 0x4E), std::vector<u64>{1ull << 24 | 1ull << 32});
  s = run(DrawBackReset, nullptr);
  EXPECT_EQ(zt::gif_writes(s.told, 0x4C), std::vector<u64>{35u | 8u << 16});
  EXPECT_EQ(zt::gif_writes(s.told, 0x4E), std::vector<u64>{1ull << 24});
  sPrintBackSprite b{10, 20, 0x9, 1, 2, 3, 4, 100, 50, 256, 128};
  s = run(PrintBackSprite2, &b);
  const std::vector<u64> tex0 = zt::gif_writes(s.told, 0x06);
  ASSERT_EQ(tex0.size(), 1u);
  EXPECT_EQ(tex0[0] & 0x3FFF, 70u * 32);
  EXPECT_EQ(zt::gif_writes(s.told, 0x14), std::vector<u64>{0x60});
  EXPECT_EQ(zt::gif_writes(s.told, 0x47), std::vector<u64>{0x3000D});
  ASSERT_EQ(s.told.prims.size(), 1u);
  EXPECT_EQ(s.told.prims[0].v[1].u, 256u * 16);
  EXPECT_EQ(s.told.prims[0].v[1].x, X(110));
  // The quad has texture coordinates as fractions: 0.25 and 0.5 for the near corner, 0.75 and 1.0
  // for the far one. The second vertex already has the far t and the third the far s, in the order
  // of a triangle strip.
  sPrintBackQuad q{{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}}, 0.25f, 0.5f, 0.75f, 1.0f};
  s = run(PrintBackSprite, &q);
  EXPECT_EQ(zt::gif_writes(s.told, 0x47), std::vector<u64>{0x30000});
  ASSERT_EQ(s.told.prims.size(), 1u);
  ASSERT_EQ(s.told.prims[0].v.size(), 4u);
  EXPECT_EQ(s.told.prims[0].v[1].t, 1.0f);
  EXPECT_EQ(s.told.prims[0].v[2].s, 0.75f);
  EXPECT_EQ(s.told.prims[0].v[3].q, 1.0f);
  EXPECT_EQ(s.told.prims[0].v[3].x, 10u);
  s = run(ScreenClear, nullptr);
  EXPECT_EQ(zt::gif_writes(s.told, 0x47), std::vector<u64>{0x31001});
  // Later frames draw through these two pages, so the real ones have to come back.
  sRender.spare_page = spare, sRender.disp_page = disp;
}

// ---- Drawn through DMA, VIF1 and the software GS.

u32 colour_of(u32 index) { return zt::menu_fixture_colour(index); }

class PrintLive : public Print {
 protected:
  static constexpr u32 PACK_AT = 0x00380000;
  static constexpr u32 CLEAR = 0x80102030;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The GS has to run before the base fixture sets up packets and font. The texture pack is
    // written after that, and rendering starts last, when a frame can find all of it.
    zt::live_gs_start();
    Print::SetUp();
    zt::write_ztx(PACK_AT, zt::menu_fixture_pack());
    saved_ = FS.win_tex;
    FS.win_tex = zt::words_at(PACK_AT);
    zt::game1_render_start(CLEAR);
  }
  void TearDown() override {
    // Stops rendering first, since a frame could still use the texture and the font that are
    // released next.
    zt::game1_render_stop();
    FS.win_tex = saved_;
    Print::TearDown();
  }
  void step() { zt::game1_render_step(); }
  // One frame with the marker first, then the entries; its w x h pixels at (x, y).
  std::vector<u32> frame(const std::vector<std::pair<s32, void *>> &entries, u32 x, u32 y, u32 w, u32 h) {
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    for (const auto &e : entries) endPrintExtFunc(0, e.first, e.second);
    step();
    // The whole GS memory is copied, and the picture is then read at the page that is drawn to
    // after the step; pages count 32 blocks.
    const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
    std::vector<u32> px = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, x, y, w, h);
    // Drops the alpha byte, so the tests compare colour alone.
    for (u32 &p : px) p &= 0xFFFFFF;
    return px;
  }
  void *saved_ = nullptr;
};

// A menu keeps the field's last picture and draws it each frame under its
// windows, which it queued first; the engine's own clear is off, as in the
// field, so the buffers still hold older frames. The picture's alpha is the
// 1 the model renderer leaves in a field frame.
TEST_F(PrintLive, TheKeptPictureLiesUnderTheWindowsAndHidesTheOlderFrames) {
  constexpr u32 KEPT = 0x01405060, OLD = 0x80C0C0C0;
  // A page is 64 x 32 pixels of one word, 2048 words, and the screen takes 8 x 14 = 112 of them.
  constexpr u32 PAGE_WORDS = 2048, FRAME_PAGES = 8 * 14;  // 512 x 448, 64 x 32 a page
  auto fill = [](u32 page, u32 v) {
    u32 *w = (u32 *)gs_mem + page * PAGE_WORDS;
    std::fill(w, w + FRAME_PAGES * PAGE_WORDS, v);
  };
  zglRenderClearOff();
  zglRenderClearDepth();
  step();
  // Only the spare page gets the kept picture. The other two get the old colour, so a pixel that
  // the back picture fails to cover is seen whichever page is drawn to.
  fill(sRender.spare_page, KEPT);
  fill(sRender.disp_page, OLD);
  fill(sRender.draw_page, OLD);
  sPrintFrame f{100, 60, 0x100, 40, 20, 128, 128, 128, 128};
  endPrintExtFunc(0, PRINT_FLUSH, nullptr);
  endPrintExtFunc(0, PRINT_WINDOW, &f);
  // Queued after the window on purpose: the picture still has to end up beneath it.
  endBackTexDraw(-1);
  step();
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  const std::vector<u32> px = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, 512, 448);
  u32 bad = 0;
  for (u32 y = 0; y < 448; ++y)
    for (u32 x = 0; x < 512; ++x) {
      const bool window = x >= 100 && x < 140 && y >= 60 && y < 80;
      const u32 got = px[y * 512 + x] & 0xFFFFFF;
      // Within the window only the inside is compared with its colour; its 3-pixel border is let
      // through, as another test covers it.
      const bool ok = window ? got == (colour_of(1) & 0xFFFFFF) || (x < 103 || x >= 137 || y < 63 || y >= 77)
                             : got == (KEPT & 0xFFFFFF);
      // Reports the first eight wrong pixels and only counts the others, to keep the log short.
      if (!ok && bad++ < 8) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got;
    }
  EXPECT_EQ(bad, 0u) << "the window's inside over the kept picture, the kept picture everywhere else";
}

TEST_F(PrintLive, AWindowShowsItsBorderAndItsTiledInsideWhereTheCellsPutThem) {
  sPrintFrame f{100, 60, 0x100, 40, 20, 128, 128, 128, 128};
  // Two pixels of clear colour around it.
  std::vector<u32> px = frame({{PRINT_WINDOW, &f}}, 98, 58, 44, 24);
  // The cut-out starts 2 pixels up and left of the window, hence the shift by 2 at the call;
  // coordinates outside 40 x 20 must show the clear colour.
  auto want_at = [](s32 x, s32 y) -> u32 {
    if (x < 0 || y < 0 || x >= 40 || y >= 20) return CLEAR & 0xFFFFFF;
    const int col = x < 3 ? 0 : x < 37 ? 1 : 2, row = y < 3 ? 0 : y < 17 ? 1 : 2;
    // The fixture paints the nine parts of the window in nine colours, so a part in the wrong
    // place gives a wrong colour: 1 is the inside and the others are the border from top left to
    // bottom right.
    static const u8 index[3][3] = {{2, 3, 4}, {5, 1, 6}, {7, 8, 9}};
    return colour_of(index[row][col]) & 0xFFFFFF;
  };
  u32 bad = 0;
  for (s32 y = 0; y < 24; ++y)
    for (s32 x = 0; x < 44; ++x) {
      const u32 got = px[(u32)y * 44 + (u32)x], want = want_at(x - 2, y - 2);
      if (got != want && bad++ < 8) ADD_FAILURE() << "pixel " << x - 2 << "," << y - 2 << ": " << std::hex << got << " for " << want;
    }
  EXPECT_EQ(bad, 0u);

  // Six high: the border only, no background anywhere.
  f.h = 6;
  px = frame({{PRINT_WINDOW, &f}}, 100, 60, 40, 6);
  for (u32 y = 0; y < 6; ++y)
    for (u32 x = 0; x < 40; ++x) {
      // Neither the inside nor the clear colour may show, so the top and bottom borders of 3 rows
      // meet without a gap.
      ASSERT_NE(px[y * 40 + x], colour_of(1) & 0xFFFFFF) << x << "," << y;
      ASSERT_NE(px[y * 40 + x], CLEAR & 0xFFFFFF) << x << "," << y;
    }
}

TEST_F(PrintLive, ASpritesFrameShiftsItsCellByWholeCells) {
  pad_uv[1] = {256, 16, 8, 8};
  sPrintSprite s{200, 100, 0x100, 8, 8, 128, 128, 128, 128, uv_index(UV_PAD, 1), 2, 1};
  std::vector<u32> px = frame({{PRINT_SPRITE, &s}}, 200, 100, 8, 8);
  // The cell at texel 272, 24 has colour 10, its right neighbour at 264, 16 has 12, and the
  // unshifted cell has 11, so each wrong shift gives another colour.
  for (u32 p : px) ASSERT_EQ(p, colour_of(10) & 0xFFFFFF) << "(u + 2w, v + h)";
  s.frame_x = 1, s.frame_y = 0;
  px = frame({{PRINT_SPRITE, &s}}, 200, 100, 8, 8);
  for (u32 p : px) ASSERT_EQ(p, colour_of(12) & 0xFFFFFF) << "(u + w, v)";
}

TEST_F(PrintLive, ADepthMaskHidesALaterSpriteOfLowerDepth) {
  pad_uv[1] = {256, 16, 8, 8};
  // The mask covers 300 to 309, which is 5 to 14 in the cut-out. It leaves the clear colour in
  // view and stores a depth of 0x8000, which the sprite at 0x100 does not pass.
  sPrintRect mask{300, 200, 0x8000, 10, 10, nullptr};
  sPrintSprite low{295, 195, 0x100, 20, 20, 128, 128, 128, 128, uv_index(UV_PAD, 1), 0, 0};
  std::vector<u32> px = frame({{PRINT_Z_SCISSOR, &mask}, {PRINT_SPRITE, &low}}, 295, 195, 20, 20);
  const u32 shown = colour_of(11) & 0xFFFFFF;
  for (u32 y = 0; y < 20; ++y)
    for (u32 x = 0; x < 20; ++x) {
      const bool masked = x >= 5 && x < 15 && y >= 5 && y < 15;
      ASSERT_EQ(px[y * 20 + x], masked ? CLEAR & 0xFFFFFF : shown) << x << "," << y;
    }
  // A higher depth stays in front of the mask.
  sPrintSprite high = low;
  // 0x9000 lies above the mask's 0x8000, so the whole sprite is drawn.
  high.z = 0x9000;
  px = frame({{PRINT_Z_SCISSOR, &mask}, {PRINT_SPRITE, &high}}, 295, 195, 20, 20);
  for (u32 p : px) ASSERT_EQ(p, shown);
}

TEST_F(PrintLive, AScissorFromLeftOfTheScreenKeepsColumnZeroOnly) {
  pad_uv[1] = {256, 16, 8, 8};
  sPrintRect r{-10, 0, 1, 5, 448, nullptr};
  sPrintSprite s{0, 300, 0x100, 20, 10, 128, 128, 128, 128, uv_index(UV_PAD, 1), 0, 0};
  // The reset comes last in the list, so the narrow scissor does not stay in force for what is
  // drawn after it.
  const std::vector<u32> px = frame({{PRINT_SCISSOR_SET, &r}, {PRINT_SPRITE, &s}, {PRINT_SCISSOR_RESET, nullptr}}, 0, 300, 20, 10);
  for (u32 y = 0; y < 10; ++y)
    for (u32 x = 0; x < 20; ++x) ASSERT_EQ(px[y * 20 + x], x == 0 ? colour_of(11) & 0xFFFFFF : CLEAR & 0xFFFFFF) << x;
}

}  // namespace
