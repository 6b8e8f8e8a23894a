// The casino's sprite layer as GS lists: draw statuses, the depth test and
// single register writes, sprites of each page kind with their texel rules,
// texture pages, the number printers, the menu widgets, a full packet and
// a slot frame's reels; then an entry-menu frame drawn through DMA, VIF1 and the software GS:
// the fixture background picture with the hand cursor on the exchange mark.
#include "game1/casino/casino_sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game1/casino/casino.h"
#include "game1/casino/casino_poker.h"
#include "game1/casino/casino_slot.h"
#include "game1/engine/render.h"
#include "platform/console/gif_tag.h"
#include "platform/device/gs_lib.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/gif_told.h"
#include "support/live_gs.h"
#include "support/vif_chain.h"
#include "support/ztx.h"
#include "tests/game1/casino/casino_rig.h"

namespace {

using Writes = std::vector<std::pair<u32, u64>>;

// One drawing seen in three ways: the words its DIRECT codes carry, the GS register writes decoded
// from those words, and the walk over the DMA chain with its VIF codes.
struct Sent {
  std::vector<u32> words;
  zt::GifTold told;
  std::vector<zt::VifEvent> events;
};

// What `draw` appended to a fresh frame packet.
template <class F>
Sent sent(F &&draw) {
  // The drawing functions append to the global Pkt, so it has to be fetched again after the packet
  // is made afresh. The start is noted before `draw` runs, which limits the result to what `draw`
  // added.
  zglPacketInit();
  Pkt = zglPacketGetCurrent();
  const u32 *from = Pkt->pk.pos;
  draw();
  // Closes the open tags. Until then the chain has no final sizes and can't be walked.
  sceVif1PkTerminate(&Pkt->pk);
  Sent s;
  s.words = zt::vif_chain_direct(from, Pkt->pk.pos);
  s.told = zt::gif_told(s.words);
  s.events = zt::vif_chain_events(from, Pkt->pk.pos);
  return s;
}

// One sprite as its writes give it: the first texel, the screen rectangle.
struct Sprite {
  u32 u, v;
  s32 x, y, w, h;
  u64 tex0;
  // tex0 is left out, because expected sprites are built from layout rows that don't give the
  // register value. Tests that care about the page compare tex0 themselves.
  bool operator==(const Sprite &o) const {
    return u == o.u && v == o.v && x == o.x && y == o.y && w == o.w && h == o.h;
  }
};
std::ostream &operator<<(std::ostream &os, const Sprite &s) {
  return os << "{texel " << s.u << "," << s.v << " at " << s.x << "," << s.y << " " << s.w << "x" << s.h << "}";
}

// GS coordinates carry 4 fraction bits and an offset that puts the middle of the 512 x 448 screen
// at 2048: 2048 - 256 = 0x7000 / 16 across, 2048 - 224 = 0x7200 / 16 down. So 0x7A20 is x 162.
s32 screen_x(u64 xyz) { return ((s32)(xyz & 0xFFFF) - 0x7000) / 16; }
s32 screen_y(u64 xyz) { return ((s32)(xyz >> 16 & 0xFFFF) - 0x7200) / 16; }

// Relies on the order in which a sprite is written: PRIM, then a UV and an XYZ for each of four
// corners. The first corner's pair follows PRIM directly and the opposite corner's XYZ is the
// eighth write. A PRIM with fewer than eight writes after it is passed over.
std::vector<Sprite> sprites(const zt::GifTold &t) {
  std::vector<Sprite> out;
  u64 tex0 = 0;
  for (size_t i = 0; i < t.ad.size(); ++i) {
    // TEX0 comes before PRIM, so the last one seen belongs to the next sprite.
    if (t.ad[i].first == GS_REG_TEX0_1) tex0 = t.ad[i].second;
    if (t.ad[i].first != GS_REG_PRIM || i + 8 >= t.ad.size()) continue;
    const u64 uv0 = t.ad[i + 1].second, xyz0 = t.ad[i + 2].second, xyz3 = t.ad[i + 8].second;
    out.push_back({(u32)(uv0 & 0x3FFF) / 16, (u32)(uv0 >> 16 & 0x3FFF) / 16, screen_x(xyz0), screen_y(xyz0),
                   screen_x(xyz3) - screen_x(xyz0), screen_y(xyz3) - screen_y(xyz0), tex0});
  }
  return out;
}

// The sprite of layout row `id` drawn at (x, y) w x h, as read back.
Sprite of(s32 id, s32 x, s32 y, s32 w, s32 h) {
  const CasinoTexture *t = casino_sprite(id);
  return {(u32)t->u + 1, (u32)t->v + 1, x, y, w, h, 0};
}

Sprite of_slot(s32 id, s32 x, s32 y, s32 w, s32 h) {
  const CasinoTexture *t = slot_sprite(id);
  return {(u32)t->u + 1, (u32)t->v + 1, x, y, w, h, 0};
}

// The start of the rig also installs the fixture's layout rows, which of() and of_slot() read.
// Tests of single drawing functions need no more than that; those that run a casino screen call
// MiniG_Init() themselves.
class CasinoSprite : public testing::Test {
 protected:
  void SetUp() override { casino_rig::start(); }
  void TearDown() override { casino_rig::stop(); }
};

TEST_F(CasinoSprite, DrawStatusOneTable) {
  struct Case {
    s32 status, fix;
    u64 alpha;
  };
  // The constant goes into the upper half of the ALPHA value: status 5 with 0x40 gives
  // 0x4000000029. Status 2 brings its own 0x60 although 0 is passed, and status 9, which has no
  // blend of its own, writes 0 and drops the constant.
  static const Case cases[] = {
      {0, 0, 0x48},         {1, 0, 0x44},         {2, 0, 0x6000000062ull}, {3, 0, 0},
      {4, 0, 0x88},         {5, 0x40, 0x4000000029ull}, {6, 0x60, 0x6000000068ull}, {9, 0x20, 0},
  };
  for (const Case &c : cases) {
    const Sent s = sent([&] { SetDrawStatus(c.status, c.fix); });
    // TEST_1, TEX1_1, CLAMP_1 and ALPHA_1, in this order. Across the rows only the last one
    // differs.
    const Writes want = {{0x47, 0x5001D}, {0x14, 0x20}, {0x08, 0}, {0x42, c.alpha}};
    EXPECT_EQ(s.told.ad, want) << c.status;
    // One DMA CNT tag whose DIRECT code carries the GIF tag and four writes.
    size_t directs = 0;
    for (const zt::VifEvent &e : s.events)
      if (e.kind == zt::VifEvent::CODE && e.code >> 24 == VIF_CMD_DIRECT) {
        ++directs;
        // The size of a DIRECT code is in quadwords: one for the GIF tag and one for each of the
        // four writes.
        EXPECT_EQ(e.code & 0xFFFF, 5u);
      }
    EXPECT_EQ(directs, 1u);
  }
}

TEST_F(CasinoSprite, TestAndSingleRegisterWrites) {
  // The two values differ in the depth comparison, bits 17 and 18: 1 passes every pixel, 2 passes
  // those at least as near as what is stored.
  EXPECT_EQ(sent([] { SetTest(CASINO_TEST_ALWAYS); }).told.ad, (Writes{{0x47, 0x3000D}}));
  EXPECT_EQ(sent([] { SetTest(CASINO_TEST_DEPTH); }).told.ad, (Writes{{0x47, 0x5000D}}));
  EXPECT_EQ(sent([] { SetRegAD(Pkt, 63, 0); }).told.ad, (Writes{{0x3F, 0}}));
  // Without a packet the call does nothing; it doesn't fall back on Pkt.
  EXPECT_TRUE(sent([] { SetRegAD(nullptr, 63, 0); }).told.ad.empty());
}

TEST_F(CasinoSprite, SpritesOfAnEightBitAndAFourBitPage) {
  struct Case {
    const char *what;
    CasinoTexture t;
    CasinoRect r;
    Writes want;
  };
  // Texels run from u + 1 to u + w, here 9 to 32, while the screen rectangle keeps its full size.
  // In the 4-bit page the lines run from 2v + 1 = 41 to 2v + h = 80. Its 30 x 40 texels fill 60 x
  // 80 pixels, so the rectangle alone decides the scale.
  const Case cases[] = {
      {"8-bit 512 x 512 at 0x3800, palette 0x3C00; no texture offset",
       {8, 16, 24, 24, 0x100, 0x400, 0},
       {162, 92, 24, 24},
       {
           {0x06, 0x4007800E65323800ull},
           {0x00, 0x154},
           {0x03, 0x01100090},  // (9, 17)
           {0x05, 0x77C07A20},  // (162, 92)
           {0x03, 0x01100200},  // (32, 17)
           {0x05, 0x77C07BA0},  // (186, 92)
           {0x03, 0x02800090},  // (9, 40)
           {0x05, 0x79407A20},  // (162, 116)
           {0x03, 0x02800200},  // (32, 40)
           {0x05, 0x79407BA0},  // (186, 116)
       }},
      {"4-bit: base 0x3A00 by its texture offset, palette 0x3C80, rows 2v + 1",
       {10, 20, 30, 40, 0x200, 0x480, 1},
       {100, 50, 60, 80},
       {
           {0x06, 0x2007900E65443A00ull},
           {0x00, 0x154},
           {0x03, 0x029000B0},  // (11, 41)
           {0x05, 0x75207640},  // (100, 50)
           {0x03, 0x02900280},  // (40, 41)
           {0x05, 0x75207A00},  // (160, 50)
           {0x03, 0x050000B0},  // (11, 80)
           {0x05, 0x7A207640},  // (100, 130)
           {0x03, 0x05000280},  // (40, 80)
           {0x05, 0x7A207A00},  // (160, 130)
       }},
  };
  for (const Case &c : cases) EXPECT_EQ(sent([&] { MakeSprite(&c.t, &c.r); }).told.ad, c.want) << c.what;
}

TEST_F(CasinoSprite, PageKindsTwoAndThree) {
  struct Case {
    s32 kind;
    u64 tex0;
    u32 v0;
  };
  static const Case cases[] = {{2, 0x4007800E21343800ull, 6}, {3, 0x4007800EA9443800ull, 11}};
  for (const Case &c : cases) {
    const CasinoTexture t = {0, 5, 4, 4, 0x300, 0x400, c.kind};
    const CasinoRect r = {0, 0, 4, 4};
    const std::vector<Sprite> s = sprites(sent([&] { MakeSprite(&t, &r); }).told);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tex0, c.tex0) << c.kind;
    EXPECT_EQ(s[0].v, c.v0) << c.kind;
  }
  // A kind no page has: nothing, said once.
  const CasinoTexture bad = {0, 0, 4, 4, 0, 0, 4};
  const CasinoRect r = {0, 0, 4, 4};
  zt::StderrCapture err;
  EXPECT_TRUE(sent([&] {
                MakeSprite(&bad, &r);
                MakeSprite(&bad, &r);
              })
                  .told.ad.empty());
  EXPECT_EQ(zt::occurrences(err.take(), "casino: a sprite of page kind 4"), 1u);
}

TEST_F(CasinoSprite, ATexturePageIsUploadedThenFlushed) {
  zt::ZtxImageDesc image;
  image.width_word = 8;
  image.height = 8;
  image.data = zt::ztx_image_packet(std::vector<u32>(64, 0x80402010));
  // The picture has to be in console memory before casino_page() is called, which takes it from
  // this address.
  zt::write_ztx(CASINO_BG_PAGE, {image});
  const u16 page = sRender.tex_page;
  // A page is 32 blocks, so page 448 is block 0x3800, the destination checked below. The old value
  // is put back at the end because sRender is shared with other tests.
  sRender.tex_page = 448;  // the texture area of the 512 layout, where TEX0 points
  zglPacketInit();
  Pkt = zglPacketGetCurrent();
  const u32 *from = Pkt->pk.pos;
  casino_page(CASINO_BG_PAGE);
  sceVif1PkTerminate(&Pkt->pk);
  const std::vector<zt::ImageUpload> up = zt::vif_image_uploads(from, Pkt->pk.pos);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].dbp(), 0x3800u) << "the texture area";
  EXPECT_EQ(up[0].rrw(), 8u);
  const zt::GifTold t = zt::gif_told(zt::vif_chain_direct(from, Pkt->pk.pos));
  ASSERT_FALSE(t.ad.empty());
  // The flush has to follow the upload: the GS may still hold texels of the page that was there
  // before and would draw from those.
  EXPECT_EQ(t.ad.back(), (std::pair<u32, u64>{0x3F, 0})) << "TEXFLUSH last";
  sRender.tex_page = page;
}

TEST_F(CasinoSprite, NumberPrintersOneTable) {
  struct Case {
    const char *what;
    void (*print)();
    std::vector<Sprite> want;
  };
  const s32 D = CASINO_SPRITE_DIGIT, S = CASINO_SPRITE_SMALL_DIGIT, D2 = CASINO_SPRITE_DIGIT2;
  // Takes the digits from the units upwards, as the printers draw them: digit i stands i steps to
  // the left of x. For 1234567 at x 300 the 7 is at 300 and the 1 at 300 - 6 * 16 = 204.
  auto digits = [](s32 first, const std::vector<s32> &ds, s32 x, s32 y, s32 step, s32 w, s32 h) {
    std::vector<Sprite> v;
    for (size_t i = 0; i < ds.size(); ++i) v.push_back(of(first + ds[i], x - (s32)i * step, y, w, h));
    return v;
  };
  // 42 is drawn as 2 at x 200 and 4 at 186. The suffix comes after the digits, and as the tables
  // are compared in order, its place at the end counts.
  std::vector<Sprite> two = digits(D2, {2, 4}, 200, 100, 14, 14, 24);
  two.push_back(of(D2 + 10, 216, 100, 14, 24));
  std::vector<Sprite> money = {of(CASINO_SPRITE_MONEY_FRAME + 1, 366, 371, 129, 56)};
  for (const Sprite &s : digits(D, {7, 7}, 472, 399, 16, 16, 24)) money.push_back(s);
  // A count of -1 lets the printer find the number of digits. A given count wins over the value,
  // padding with zeros up to the limit of eleven.
  const Case cases[] = {
      {"0 prints one 0", [] { decprint(0, -1, 100, 50); }, digits(D, {0}, 100, 50, 16, 16, 24)},
      {"1234567: seven digits 16 apart, units at x", [] { decprint(1234567, -1, 300, 60); },
       digits(D, {7, 6, 5, 4, 3, 2, 1}, 300, 60, 16, 16, 24)},
      {"a power of ten has one digit more", [] { decprint(10, -1, 50, 0); }, digits(D, {0, 1}, 50, 0, 16, 16, 24)},
      {"a given count pads with zeros", [] { decprint(5, 3, 200, 10); }, digits(D, {5, 0, 0}, 200, 10, 16, 16, 24)},
      {"a negative value as 0", [] { decprint(-4, -1, 20, 20); }, digits(D, {0}, 20, 20, 16, 16, 24)},
      {"the largest value: ten digits", [] { decprint(0x7FFFFFFF, -1, 400, 0); },
       digits(D, {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}, 400, 0, 16, 16, 24)},
      {"at most eleven digits", [] { decprint(1, 20, 400, 0); },
       digits(D, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 400, 0, 16, 16, 24)},
      {"small digits, step apart", [] { SlDecPrintSmall(400, 80, 10, 305); }, digits(S, {5, 0, 3}, 400, 80, 10, 12, 16)},
      {"digits 2 with the suffix at x + 16", [] { DecPrint2(42, -1, 200, 100, 1); }, two},
      {"digits 2 without", [] { DecPrint2(42, -1, 200, 100, 0); }, digits(D2, {2, 4}, 200, 100, 14, 14, 24)},
      {"the pot's money frame and its value", [] { PoMoneyPrint(1, 77); }, money},
  };
  for (const Case &c : cases) EXPECT_EQ(sprites(sent(c.print).told), c.want) << c.what;
}

TEST_F(CasinoSprite, TheSubmenuDrawsItsWindowLabelsAndCursorAndTakesUpDownAndCircle) {
  ASSERT_EQ(MiniG_Init(), 1);
  casino_rig::sounds_on();
  const CasinoTexture *labels = casino_sprite(CASINO_SPRITE_LEVEL_LABEL);
  s32 cursor = 2, r = -1;
  casino_rig::press(0);
  // The caller owns the cursor; the menu changes it through the pointer and returns 1 once Circle
  // is pressed, otherwise 0.
  const Sent s = sent([&] { r = submenu_select(33, 243, 4, labels, &cursor); });
  EXPECT_EQ(r, 0);
  const std::vector<Sprite> got = sprites(s.told);
  // The window, four labels and the cursor. The labels are placed from the window's corner: 33 +
  // 52 = 85 across and 243 + 12 = 255 down, then 24 lines a row.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], of(CASINO_SPRITE_WINDOW, 33, 243, 184, 112));
  for (s32 i = 0; i < 4; ++i) EXPECT_EQ(got[1 + i], of(CASINO_SPRITE_LEVEL_LABEL + i, 85, 255 + 24 * i, 72, 16)) << i;
  EXPECT_EQ(got[5].x, 69);
  EXPECT_EQ(got[5].y, 255 + 48) << "the chosen row";
  EXPECT_EQ(got[5].w, 16);
  EXPECT_EQ(got[5].h, 16);
  EXPECT_EQ(zt::gif_writes(s.told, 0x42), std::vector<u64>{0x44}) << "the window's blend";

  struct Case {
    u16 pad;
    s32 from, to, result;
    std::vector<s32> sounds;
  };
  // The cursor wraps at both ends. Circle leaves it alone and is silent here, so any sound for the
  // choice is up to the caller. A cursor outside the four rows, here 7, is set to 0 without a
  // sound.
  static const Case cases[] = {{ZGL_PAD_DOWN, 3, 0, 0, {6}}, {ZGL_PAD_UP, 0, 3, 0, {5}}, {ZGL_PAD_UP, 2, 1, 0, {5}},
                               {ZGL_PAD_CIRCLE, 1, 1, 1, {}}, {0, 7, 0, 0, {}}};
  for (const Case &c : cases) {
    cursor = c.from;
    casino_rig::press(c.pad);
    sent([&] { r = submenu_select(33, 243, 4, labels, &cursor); });
    EXPECT_EQ(cursor, c.to) << c.from;
    EXPECT_EQ(r, c.result) << c.from;
    EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of(c.sounds)) << c.from;
  }
  casino_rig::press(0);
}

TEST_F(CasinoSprite, TheHandCursorStepsThroughItsEightFrames) {
  std::vector<u32> us;
  // The frame advances by one with each call and is remembered between calls, since the arguments
  // are the same every time. A frame is 24 texels wide, so the eighth starts at 7 * 24 + 1 = 169
  // and the ninth call is back at 1.
  for (int i = 0; i < 9; ++i) {
    const std::vector<Sprite> s = sprites(sent([] { UtlCurPrint(240, 64); }).told);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x, 240);
    EXPECT_EQ(s[0].w, 24);
    us.push_back(s[0].u);
  }
  EXPECT_EQ(us, (std::vector<u32>{1, 25, 49, 73, 97, 121, 145, 169, 1}));
}

TEST_F(CasinoSprite, SpritesStopAtThePacketsRoom) {
  zglPacketInit();
  Pkt = zglPacketGetCurrent();
  // Room for one sprite's 192 bytes and the END tag's, and less than a
  // draw status's 96 after it.
  Pkt->pk.pos = Pkt->attr - (ZGL_PACKET_END_ROOM + 192 + 48) / 4;
  const u32 *from = Pkt->pk.pos;
  const CasinoTexture *t = casino_sprite(CASINO_SPRITE_WINDOW);
  const CasinoRect r = {0, 0, 8, 8};
  zt::StderrCapture err;
  // This sprite takes 192 of the 240 free bytes. The 48 that remain are too few for the second
  // sprite's 192 and for the draw status's 96, and either is left out whole, not cut short.
  MakeSprite(t, &r);
  const u32 *after_one = Pkt->pk.pos;
  MakeSprite(t, &r);
  SetDrawStatus(1, 0);
  const std::string log = err.take();
  EXPECT_GT(after_one, from);
  EXPECT_EQ(Pkt->pk.pos, after_one) << "nothing more written";
  // The room for the end tag must still be there, because the packet is closed after this and has
  // to remain readable.
  EXPECT_LE((const u8 *)Pkt->pk.pos + ZGL_PACKET_END_ROOM, (const u8 *)Pkt->attr);
  EXPECT_NE(log.find("zgl: frame packet"), std::string::npos) << log;
  sceVif1PkTerminate(&Pkt->pk);
  EXPECT_EQ(sprites(zt::gif_told(zt::vif_chain_direct(from, Pkt->pk.pos))).size(), 1u);
}

// One slot frame, betting with nothing bet: the reel cells of rows -2 .. 3
// of each reel at x 80, 200, 320 and y 50 + 64 r + position mod 64, the
// symbol each row shows; then the three reel windows darkened.
TEST_F(CasinoSprite, ASlotFrameDrawsItsReelCellsThenTheDarkenedWindows) {
  ASSERT_EQ(MiniG_Init(), 1);
  GameModeChange(CASINO_MODE_SLOT);
  // slot_main() is called directly below, not through MiniG_Main(), so the test loads the slot's
  // files itself.
  casino_load(CASINO_FILES_SLOT);
  Gwork.helpShown = 0;
  // An offset of 6 within a symbol, none at all, and 63 at position 1343, the last one before the
  // strip wraps.
  const s32 pos[3] = {70, 0, 64 * 20 + 63};
  for (s32 r = 0; r < 3; ++r) Gwork.slotReelPositionTable[r] = pos[r];
  const Sent s = sent([] { slot_main(); });
  // Reel 0 row 0: strip entry 70 / 64 + 2 = 3, symbol 0, its cell from
  // texel (1, 1) at (80, 56); as the GS words say.
  const Writes first(s.told.ad.begin(), s.told.ad.end());
  const Writes cell = {
      {0x03, 0x00100010}, {0x05, 0x75807500},  // (1, 1) at (80, 56)
      {0x03, 0x00100700}, {0x05, 0x75807C00},  // (112, 1) at (192, 56)
      {0x03, 0x04000010}, {0x05, 0x79807500},  // (1, 64) at (80, 120)
      {0x03, 0x04000700}, {0x05, 0x79807C00},  // (112, 64) at (192, 120)
  };
  const std::vector<Sprite> all = sprites(s.told);
  ASSERT_GE(all.size(), 21u);
  size_t at = 0;
  for (size_t i = 0, n = 0; i < first.size(); ++i)
    if (first[i].first == GS_REG_PRIM && n++ == 2) at = i + 1;  // reel 0's third cell: row 0
  ASSERT_GT(at, 0u);
  EXPECT_EQ(Writes(first.begin() + (long)at, first.begin() + (long)at + 8), cell);
  // `at` points just behind PRIM, so two back is the TEX0 written for the same cell.
  EXPECT_EQ(first[at - 2], (std::pair<u32, u64>{0x06, 0x4007800E65323800ull})) << "an 8-bit page of 512";
  const s32 x[3] = {80, 200, 320};
  for (s32 r = 0; r < 3; ++r)
    for (s32 row = -2; row <= 3; ++row) {
      // Six cells a reel, reel after reel: row 0 of reel 1 is sprite 1 * 6 + 0 + 2 = 8. The
      // eighteen cells take indices 0 to 17, which puts the windows at 18 to 20.
      const Sprite &got = all[(size_t)(r * 6 + row + 2)];
      const CasinoTexture *t = slot_sprite(SLOT_SPRITE_SYMBOL + SlGetPic(r, row, 0));
      const Sprite want = {(u32)t->u + 1, (u32)t->v + 1, x[r], 50 + 64 * row + pos[r] % 64, 112, 64, 0};
      EXPECT_EQ(got, want) << "reel " << r << " row " << row;
    }
  for (s32 r = 0; r < 3; ++r) EXPECT_EQ(all[(size_t)(18 + r)], of_slot(SLOT_SPRITE_WINDOW, x[r], 50, 112, 196)) << r;
  bool darkened = false;
  // The ALPHA value that draw status 2 writes.
  for (const auto &w : s.told.ad) darkened |= w == std::pair<u32, u64>{GS_REG_ALPHA_1, 0x6000000062ull};
  EXPECT_TRUE(darkened) << "the windows' draw status";
}

// Poker's exchange step with a dealt hand: the table, then the five cards
// from their suits' pages at their places, each page sent before its cards.
TEST_F(CasinoSprite, ADealtPokerHandsCardsComeFromTheirSuitPagesAtTheirPlaces) {
  ASSERT_EQ(MiniG_Init(), 1);
  GameModeChange(CASINO_MODE_POKER);
  casino_load(CASINO_FILES_POKER);
  Gwork.pokerState = 5;
  // A card's number is 13 * suit + rank: 42 is 3 * 13 + 3, the fourth card of the fourth suit. The
  // hand has a card from each suit and then returns to the first, which forces that page to be
  // sent a second time.
  const s16 cards[5] = {0, 14, 28, 42, 12};  // spade A, clover 2, heart 3, diamond 4, spade K
  std::copy(cards, cards + 5, Gwork.hand);
  Gwork.potShown = 1;
  Gwork.pot = 30;
  // Done by hand instead of through sent(), because the uploads are read from the chain itself
  // further down.
  zglPacketInit();
  Pkt = zglPacketGetCurrent();
  const u32 *from = Pkt->pk.pos;
  casino_poker_main();
  sceVif1PkTerminate(&Pkt->pk);
  const zt::GifTold told = zt::gif_told(zt::vif_chain_direct(from, Pkt->pk.pos));
  const std::vector<Sprite> all = sprites(told);
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ(all[0], (Sprite{1, 1, 0, 0, 512, 448, 0})) << "the table";
  // The spade ace from texel (1, 1) at (32, 37), 80 x 120, as GS words.
  const Writes ace = {
      {0x03, 0x00100010}, {0x05, 0x74507200},  // (1, 1) at (32, 37)
      {0x03, 0x00100500}, {0x05, 0x74507700},  // (80, 1) at (112, 37)
      {0x03, 0x07800010}, {0x05, 0x7BD07200},  // (1, 120) at (32, 157)
      {0x03, 0x07800500}, {0x05, 0x7BD07700},  // (80, 120) at (112, 157)
  };
  size_t at = 0;
  // The table is the first sprite, so the second PRIM belongs to the first card.
  for (size_t i = 0, n = 0; i < told.ad.size(); ++i)
    if (told.ad[i].first == GS_REG_PRIM && n++ == 1) at = i + 1;
  ASSERT_GT(at, 0u);
  EXPECT_EQ(Writes(told.ad.begin() + (long)at, told.ad.begin() + (long)at + 8), ace);
  const s32 x[5] = {32, 124, 216, 308, 400};
  for (s32 i = 0; i < 5; ++i) {
    // A suit's page holds six cards in a row, each 80 x 120. The king, rank 12, is in column 0 of
    // row 2 and starts at texel (1, 241).
    const s32 k = cards[i] % 13;
    EXPECT_EQ(all[(size_t)(1 + i)], (Sprite{(u32)(80 * (k % 6) + 1), (u32)(120 * (k / 6) + 1), x[i], 37, 80, 120, 0}))
        << "card " << i;
  }
  bool depth = false;
  for (const auto &w : told.ad) depth |= w == std::pair<u32, u64>{GS_REG_TEST_1, CASINO_TEST_DEPTH};
  EXPECT_TRUE(depth) << "the cards' depth test";
  // The pages in the order they were sent: the table's, then one per suit
  // as the hand needs it, then the exchange screen's own.
  const ps2addr pages[] = {0x138F000, 0x128D000, 0x12CD800, 0x130E000, 0x134E800, 0x13CF800};
  std::vector<ps2addr> sentPages;
  // A page may arrive in several uploads, so an upload counts for the page whose 0x40800 bytes
  // contain its address, and a run of uploads from one page is noted once. A return to an earlier
  // page is noted again.
  for (const zt::ImageUpload &u : zt::vif_image_uploads(from, Pkt->pk.pos))
    for (ps2addr p : pages)
      if (u.addr >= p && u.addr < p + 0x40800 && (sentPages.empty() || sentPages.back() != p)) sentPages.push_back(p);
  EXPECT_EQ(sentPages, (std::vector<ps2addr>{0x138F000, 0x128D000, 0x12CD800, 0x130E000, 0x134E800, 0x128D000, 0x13CF800}));
  // The money frame last: the pot while it is shown, units at x 472.
  const std::vector<Sprite> tail(all.end() - 3, all.end());
  EXPECT_EQ(tail, (std::vector<Sprite>{of(CASINO_SPRITE_MONEY_FRAME + 1, 366, 371, 129, 56),
                                       of(CASINO_SPRITE_DIGIT + 0, 472, 399, 16, 24),
                                       of(CASINO_SPRITE_DIGIT + 3, 456, 399, 16, 24)}));
  // Not shown: the balance in the other frame.
  casino_save_area()->coins = 7;
  Gwork.potShown = 0;
  const std::vector<Sprite> again = sprites(sent([] { casino_poker_main(); }).told);
  const std::vector<Sprite> balance(again.end() - 2, again.end());
  EXPECT_EQ(balance, (std::vector<Sprite>{of(CASINO_SPRITE_MONEY_FRAME, 366, 371, 129, 56),
                                          of(CASINO_SPRITE_DIGIT + 7, 472, 399, 16, 24)}));
}

// The program's own layout tables are empty (the release's rows are its
// overlay's data): the entry menu and a slot frame draw no sprite, each
// looked-up row is told once a visit, and the menu still takes its keys.
TEST_F(CasinoSprite, WithoutLayoutRowsNothingIsDrawnAndEachMissingRowIsToldOnce) {
  // Has to come after SetUp, which installs the fixture's rows.
  casino_sprite_rows_for_tests(nullptr, 0);
  slot_sprite_rows_for_tests(nullptr, 0);
  zt::StderrCapture err;
  EXPECT_EQ(casino_sprite(CASINO_SPRITE_BG), nullptr);
  EXPECT_EQ(slot_sprite(SLOT_SPRITE_FRAME), nullptr);
  s32 cursor = 0;
  for (int frame = 0; frame < 2; ++frame) {
    casino_rig::press(frame ? ZGL_PAD_DOWN : 0);
    // The labels pointer is null here, so the menu has to cope with having no rows to draw from.
    // The first frame runs without a button and the second with Down, which takes the cursor from
    // 0 to 1.
    const Sent m = sent([&] { submenu_select(100, 100, 3, casino_sprite(CASINO_SPRITE_EXCHANGE_LABEL), &cursor); });
    EXPECT_TRUE(sprites(m.told).empty()) << frame;
  }
  EXPECT_EQ(cursor, 1) << "Down still moves the cursor";
  ASSERT_EQ(MiniG_Init(), 1);
  GameModeChange(CASINO_MODE_SLOT);
  casino_load(CASINO_FILES_SLOT);
  Gwork.helpShown = 0;
  for (int frame = 0; frame < 2; ++frame) EXPECT_TRUE(sprites(sent([] { slot_main(); }).told).empty()) << frame;
  const std::string log = err.take();
  auto count = [&log](const std::string &line) {
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("casino: sprite " + std::to_string(CASINO_SPRITE_EXCHANGE_LABEL) + " has no place"), 1u) << log;
  // Looked up by the check near the top and again by the slot frames, yet told once in the whole
  // log.
  EXPECT_EQ(count("casino: slot sprite " + std::to_string(SLOT_SPRITE_FRAME) + " has no place in its page: not drawn"), 1u)
      << log;
  EXPECT_EQ(count("casino: slot sprite " + std::to_string(SLOT_SPRITE_WINDOW) + " has no place"), 1u) << log;
}

// ---- Drawn through DMA, VIF1 and the software GS ----

class CasinoLive : public CasinoSprite {
 protected:
  static constexpr u32 CLEAR = 0x80102030;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    CasinoSprite::SetUp();
    zt::game1_render_start(CLEAR);
  }
  // Undoes the set-up in reverse: rendering stops before the rig under it is taken away.
  void TearDown() override {
    zt::game1_render_stop();
    CasinoSprite::TearDown();
  }
};

TEST_F(CasinoLive, TheEntryMenuShowsTheBackgroundPictureAndTheCursorOnItsMark) {
  ASSERT_EQ(MiniG_Init(), 1);
  ASSERT_EQ(MiniG_Main(), 0);
  // MiniG_Main() only builds the frame's packet. This step gets it drawn, so GS memory must not be
  // copied before it.
  zt::game1_render_step();
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  // The base is given in blocks, 32 to a page, and the width 8 in units of 64 pixels, which makes
  // 512.
  const std::vector<u32> px = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, 512, 448);
  // The alpha byte is masked off here and in the expected colours, so the comparison is of colour
  // alone.
  auto pixel = [&px](s32 x, s32 y) { return px[(u32)y * 512 + (u32)x] & 0xFFFFFF; };
  // The background: each 32 x 32 cell of the page at its place (texel x + 1,
  // y + 1: the cell's centre shows it), but under the cursor.
  int bad = 0;
  for (u32 cy = 0; cy < 14; ++cy)
    for (u32 cx = 0; cx < 16; ++cx) {
      const s32 x = (s32)(32 * cx + 16), y = (s32)(32 * cy + 16);
      // The cursor's 24 x 24 pixels with a margin of 6 around them. Of the cell centres only (176,
      // 112) falls inside, so one cell of the 224 is skipped.
      if (x >= 156 && x < 192 && y >= 86 && y < 122) continue;
      const u32 want = zt::casino_page_colour(zt::CASINO_BG_SEED, zt::casino_page_index((u32)x, (u32)y)) & 0xFFFFFF;
      // The first eight wrong cells are printed and the rest just counted, so that a completely
      // wrong picture doesn't flood the output.
      if (pixel(x, y) != want && bad++ < 8) ADD_FAILURE() << "cell " << cx << "," << cy << ": " << std::hex << pixel(x, y) << " for " << want;
    }
  EXPECT_EQ(bad, 0);
  // The hand cursor's first frame, 24 x 24 at (162, 92): the window page's
  // first cell.
  const u32 cursor = zt::casino_page_colour(zt::CASINO_WINDOW_SEED, 0) & 0xFFFFFF;
  // Checks the inner 20 x 20 pixels, staying two clear of the cursor's edges.
  for (s32 y = 94; y < 114; ++y)
    for (s32 x = 164; x < 184; ++x) ASSERT_EQ(pixel(x, y), cursor) << x << "," << y;
  EXPECT_NE(pixel(158, 100), cursor) << "left of it the background";
  EXPECT_NE(pixel(190, 100), cursor) << "right of it the background";
}

}  // namespace
