// Button pictures of message texts: the tag table (20 records, freed by
// text), which tags a reveal cursor has reached, and the sprites they and
// the repayment list's icons send, read back from the frame packet.
#include "game2/ui/glyph_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/packet.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/ui_rig.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/ztx.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 BOTAN_AT = 0x00500000;

// A sprite of the A+D writes: its two UV and XYZ2 corners (pixels, texels).
struct Drawn {
  s32 u0, v0, u1, v1, x0, y0, x1, y1;
  u64 rgbaq;
};

// The sprites are rebuilt from the register writes; `writes` keeps the raw list, so a test can
// also check that nothing was sent. `images` counts uploaded blocks.
struct Frame {
  std::vector<Drawn> sprites;
  std::vector<ui_rig::GsWrite> writes;
  size_t images = 0;
};

// What was sent since `from`; a fresh packet for the next draw.
Frame decode(const u32 *from) {
  sceVif1PkEnd(&pCurrentPacket->pk, 0);  // closes the open tag
  const ui_rig::Sent s = ui_rig::sent(from, pCurrentPacket->pk.pos);
  // Restarting the packet makes positions taken earlier stale, so a test reads pk.pos again before
  // its next draw. The sent data is decoded into `s` before this point.
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  Frame f;
  f.writes = s.writes;
  f.images = s.images.size();
  // The colour register keeps its value between sprites, so the last RGBAQ seen is the one a
  // sprite is drawn with.
  u64 rgbaq = 0;
  std::vector<u64> uv, xyz;
  for (const ui_rig::GsWrite &w : s.writes) {
    if (w.reg == zgs::RGBAQ) rgbaq = w.value;
    if (w.reg == zgs::UV) uv.push_back(w.value);
    if (w.reg == zgs::XYZ2) {
      xyz.push_back(w.value);
      // A sprite is complete at its second XYZ2, once two UVs are there as well. Both lists are
      // then emptied so the next sprite starts from its own first corner.
      if (xyz.size() == 2 && uv.size() == 2) {
        // Both registers hold 12.4 fixed point, x or u in the low 16 bits and y or v in the next
        // 16. A raw x of 29312 is 1832 pixels, and less the 1792 drawing offset it is screen
        // column 40.
        auto px = [](u64 v, int s) { return (s32)((v >> s) & 0xFFFF) / 16; };
        f.sprites.push_back({px(uv[0], 0), px(uv[0], 16), px(uv[1], 0), px(uv[1], 16), px(xyz[0], 0) - 1792,
                             px(xyz[0], 16) - 1824, px(xyz[1], 0) - 1792, px(xyz[1], 16) - 1824, rgbaq});
        uv.clear(), xyz.clear();
      }
    }
  }
  return f;
}

// Writes a 64 by 64 indexed texture and its 256-colour palette, and returns the byte size that
// msg_botan_adopt takes. These are the two blocks the draw test expects to see uploaded.
u32 write_botan(void) {
  std::vector<u8> texels(64 * 64, 1);
  std::vector<u32> pal(256, 0x80FFFFFFu);
  const std::vector<zt::ZtxImageDesc> images = {zt::ztx_indexed(zt::ZTX_PSMT8, 0, 0, 16, 64, 64, texels),
                                                zt::ztx_palette(0, 16 * 64, pal)};
  const u32 end = zt::write_ztx(BOTAN_AT, images);
  return end - BOTAN_AT;
}

class GlyphTags : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    textTagTableClear();
    msg_botan_adopt(BOTAN_AT, write_botan());
    ASSERT_EQ(msgBotanHandle, BOTAN_AT);
  }
  // The adopted texture is global, so it is dropped here and does not carry over into the next
  // test.
  void TearDown() override { msg_botan_adopt(0, 0); }
};

TEST_F(GlyphTags, TwentyRecordsFreedByClearingAndByText) {
  static const char a[] = "first", b[] = "second";
  zt::StderrCapture err;
  // The texts alternate, so each gets 10 of the 20 records. The kind runs from 1 to 5 and is never
  // 0, because a kind of 0 marks a free record.
  for (s32 i = 0; i < TEXT_TAGS; ++i) EXPECT_EQ(textTagAdd(i % 2 ? a : b, a, i, 0, 1 + i % 5), 1) << i;
  EXPECT_EQ(textTagAdd(a, a, 0, 0, 1), 0) << "a full table records nothing";
  EXPECT_EQ(textTagAdd(a, a, 0, 0, 1), 0);
  EXPECT_EQ(zt::times_said(err.take(), "button pictures open"), 1u);
  EXPECT_EQ(textTagAdd(a, a, 0, 0, 0), 0) << "glyph 0 is no tag";
  textTagRemoveKey(a);
  s32 left = 0;
  for (const TextTag &t : textTagTable) {
    left += t.kind != 0;
    // Texts are told apart by their address, which is why the comparison is between pointers.
    EXPECT_TRUE(!t.kind || t.text == b);
  }
  EXPECT_EQ(left, 10) << "one removal takes every tag of the text";
  textTagTableClear();
  for (const TextTag &t : textTagTable) EXPECT_EQ(t.kind, 0);
  for (s32 i = 0; i < TEXT_TAGS; ++i) EXPECT_EQ(textTagAdd(a, a, 0, 0, 2), 1) << "all 20 free again";
}

TEST_F(GlyphTags, ATagIsDrawnOnceTheCursorPassesIt) {
  static char text[] = "Push $xx1,18; $xx1,4; now";
  const char *at = text + 5;
  ASSERT_EQ(textTagAdd(text, at, 40, 100, 1), 1);
  MessageSlot w{};
  w.y = 60, w.height = 200;
  struct Step {
    // The tag stands at offset 5. A cursor at 5 has not passed it, 6 has, and the terminator still
    // counts as inside the text, but one byte further belongs to something else.
    const char *cursor;
    bool drawn;
  } steps[] = {{text, false}, {at, false}, {at + 1, true}, {text + strlen(text), true}, {text + strlen(text) + 1, false}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.cursor - text);
    EXPECT_EQ(textTagIsActive(&textTagTable[0], s.cursor), s.drawn ? 1 : 0);
    const u32 *m = pCurrentPacket->pk.pos;
    textTagDrawActive(s.cursor, 8, &w);
    const Frame f = decode(m);
    if (!s.drawn) {
      EXPECT_TRUE(f.writes.empty()) << "nothing at all is sent";
      continue;
    }
    ASSERT_EQ(f.sprites.size(), 1u);
    const Drawn &d = f.sprites[0];
    EXPECT_EQ(d.u0, 0);
    EXPECT_EQ(d.v0, 0);
    EXPECT_EQ(d.u1, 19);
    EXPECT_EQ(d.v1, 18);
    EXPECT_EQ(d.x0, 40);
    // The second argument of textTagDrawActive, 8, moves the picture up and a fixed 10 moves it
    // down: 100 - 8 + 10 = 102. The glyph is 19 by 18, so it ends at 59, 120.
    EXPECT_EQ(d.y0, 100 - 8 + 10);
    EXPECT_EQ(d.x1, 59);
    EXPECT_EQ(d.y1, 100 - 8 + 10 + 18);
    EXPECT_EQ(f.images, 2u) << "the button texture's two blocks go up first";
    bool scissor = false;
    for (const ui_rig::GsWrite &g : f.writes)
      if (g.reg == 0x40 && !scissor) {
        scissor = true;
        // Only the first write to the scissor register is compared. With y 60 and height 200 the
        // rows run from 93, 33 below the top, to 228, 32 above the bottom at 260.
        EXPECT_EQ(g.value, 512ull << 16 | 93ull << 32 | 228ull << 48) << "the window's rows";
      }
    EXPECT_TRUE(scissor);
  }
}

TEST_F(GlyphTags, ListIconsDimWithoutItemsAndGlyphsOutsideTheTableDrawNothing) {
  MessageSlot slot{};
  const u32 *m = pCurrentPacket->pk.pos;
  msgWindowDrawListIcons(&slot);
  Frame f = decode(m);
  ASSERT_EQ(f.sprites.size(), 2u);
  // Half the brightness of 0x80808080 with the same alpha. The zeroed slot has neither names nor
  // counts, which is read as having no item.
  EXPECT_EQ(f.sprites[0].rgbaq & 0xFFFFFFFF, 0x80404040u) << "no item: the confirm icon dimmed";
  EXPECT_EQ(f.sprites[0].x0, 167);
  EXPECT_EQ(f.sprites[0].y0, 348);
  EXPECT_EQ(f.sprites[1].rgbaq & 0xFFFFFFFF, 0x80808080u);
  EXPECT_EQ(f.sprites[1].u0, 18);
  EXPECT_EQ(f.sprites[1].v0, 17) << "the cross";
  EXPECT_EQ(f.sprites[1].x0, 267);
  static const char *names[MSG_ITEMS] = {"Potion"};
  static s32 counts[MSG_ITEMS] = {2};
  slot.list.names = names, slot.list.counts = counts;
  m = pCurrentPacket->pk.pos;
  msgWindowDrawListIcons(&slot);
  f = decode(m);
  ASSERT_EQ(f.sprites.size(), 2u);
  EXPECT_EQ(f.sprites[0].rgbaq & 0xFFFFFFFF, 0x80808080u);

  zt::StderrCapture err;
  grSetupFullFrameState();
  // The glyphs are drawn directly here, so the quad count shows whether anything was added. Number
  // 6 is reported and 0 is not drawn either.
  const s32 before = zglScratchQuadCount;
  textTagDrawGlyph(0, 0, 6);
  textTagDrawGlyph(0, 0, 0);
  EXPECT_EQ(zglScratchQuadCount, before);
  EXPECT_EQ(zt::times_said(err.take(), "glyph 6 is none of 1-5"), 1u);
}

TEST_F(GlyphTags, ABadButtonTextureLeavesThePicturesUndrawn) {
  static char text[] = "x y";
  textTagAdd(text, text, 0, 0, 2);
  MessageSlot w{};
  w.height = 100;
  zt::StderrCapture err;
  msg_botan_adopt(BOTAN_AT, 12);  // shorter than its head
  const u32 *m = pCurrentPacket->pk.pos;
  // The cursor is past the tag, so only the texture keeps the picture away. Two draws meet the bad
  // texture but it is reported once.
  textTagDrawActive(text + 1, 0, &w);
  msgWindowDrawListIcons(&w);
  EXPECT_TRUE(decode(m).writes.empty());
  EXPECT_EQ(zt::times_said(err.take(), "botan.ztx is no usable texture"), 1u);
}

}  // namespace
