// The UI's cells: the sets read into their slots on first use, the bound
// set uploaded when it changes, the sprite each request becomes, the draw
// settings, the cell rows, and texture files that lie about their runs.
#include "game2/ui/font_obj.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/formats/ztx.h"
#include "game2/ui/ui_rig.h"
#include "support/capture.h"

namespace {

using ui_rig::Sent;

class FontObj : public ui_rig::UiDisc {};

TEST_F(FontObj, AFontCellDrawsOnlyOnceItsFileIsIn) {
  // The mark is taken before the refused draws. The single sprite found at the end therefore
  // proves that they sent nothing.
  const u32 *m = mark();
  EXPECT_EQ(draw(100, 10, 20), 0) << "font.ztx is not read yet";
  EXPECT_EQ(fontObjSlotState[0], FONT_SLOT_LOADING) << "the draw started its read";
  EXPECT_TRUE(since(m).prims.empty());
  EXPECT_EQ(draw(100, 10, 20), 0) << "still reading";
  // Lets the disc read finish; until then the slot stays in its loading state and draws return 0.
  zglCdWaitIdle();
  EXPECT_EQ(fontObjSlotState[0], FONT_SLOT_LOADED);
  EXPECT_GT(draw(100, 10, 20), 0);
  const Sent s = since(m);
  ASSERT_EQ(s.prims.size(), 1u);
  // Cell 100 is 16 by 8, so a draw at 10, 20 ends at 26, 28.
  EXPECT_EQ(s.prims[0].x, (std::vector<s32>{10, 26}));
  EXPECT_EQ(s.prims[0].y, (std::vector<s32>{20, 28}));
}

TEST_F(FontObj, TheBoundSetIsUploadedWhenItChanges) {
  load({0, 2, 3});
  struct Case {
    // Sets 2 and 3 displace each other, so going 2, 3, 2 costs three uploads. The font's set 0
    // does not displace set 2: alternating between them costs one upload in four draws.
    std::vector<s32> cells;
    u32 uploads;
  } cases[] = {{{102, 103, 102}, 3}, {{102, 102}, 1}, {{100, 102, 100, 102}, 1}};
  for (const Case &c : cases) {
    // Without the reset the second case would find set 2 still bound from the first and upload
    // nothing.
    fontObjResetState();  // a new pass: nothing bound
    const u32 *m = mark();
    for (s32 cell : c.cells) EXPECT_GT(draw(cell, 0, 0), 0) << cell;
    const Sent s = since(m);
    EXPECT_EQ(s.prims.size(), c.cells.size());
    // One picture and one palette each upload.
    EXPECT_EQ(s.images.size(), 2 * c.uploads) << c.cells.size();
    // Despite its name this variable holds a set number, the one of the last cell drawn.
    EXPECT_EQ(fontObjBoundSlot, fontObjCellTable[c.cells.back()].set);
  }
}

TEST_F(FontObj, SetsOfOneSlotWaitForEachOtherAndReplaceEachOther) {
  // Sets 4, 6 and 8 share slot 3. The call answers 1 when the set's own read has started or is
  // under way, and 0 when the slot is reading for another set.
  EXPECT_EQ(fontObjLoadTexture(4), 1);
  EXPECT_EQ(fontObjLoadTexture(4), 1) << "its own read is under way";
  EXPECT_EQ(fontObjLoadTexture(6), 0) << "slot 3 is busy with set 4";
  EXPECT_EQ(fontObjLoadTexture(8), 0);
  // A draw cannot take over a busy slot either, so set 4's read goes on undisturbed.
  EXPECT_EQ(draw(106, 0, 0), 0);
  zglCdWaitIdle();
  EXPECT_EQ(fontObjSlotTexture[3], 4);
  const u8 *const buffer = fontObjRunLists[3];
  EXPECT_EQ(fontObjLoadTexture(6), 1);
  // The slot names its new set as soon as the read starts, before the data are in. The slot's
  // state, not this number, tells whether it can be drawn.
  EXPECT_EQ(fontObjSlotTexture[3], 6);
  EXPECT_EQ(draw(106, 0, 0), 0) << "set 6 still reading";
  zglCdWaitIdle();
  const u32 *m = mark();
  EXPECT_GT(draw(106, 0, 0), 0);
  const Sent s = since(m);
  // One picture and one palette, both of the set just read.
  ASSERT_EQ(s.images.size(), 2u);
  const std::string file = zt::ztx_file(ui_rig::set_images(6));
  EXPECT_EQ(fontObjRunLists[3], buffer) << "the slot's buffer is kept";
  EXPECT_EQ(memcmp(buffer, file.data(), file.size()), 0) << "set 6's file took set 4's place";
  // The images sent are set 6's, from the slot's buffer.
  for (u32 a : s.images) EXPECT_TRUE(a >= (u32)(uintptr_t)buffer && a < (u32)(uintptr_t)buffer + file.size());
  // A set of a slot of its own is not disturbed.
  EXPECT_EQ(fontObjSlotState[0], FONT_SLOT_EMPTY);
}

TEST_F(FontObj, RefusedSetsAndCells) {
  const struct {
    s32 set;
    const char *why;
  } sets[] = {{-1, "below 0"}, {11, "above 10"}, {1, "set 1 has no slot"}};
  // Sets run from 0 to 10, and set 1 is refused inside that range because it has no slot.
  for (const auto &c : sets) EXPECT_EQ(fontObjLoadTexture(c.set), 0) << c.why;
  load({0});
  // The first two cells lie just outside the table on either side. Cell 101 is inside it, but its
  // set cannot be loaded.
  for (s32 cell : {-1, FONT_OBJ_CELLS, 101, 500}) EXPECT_EQ(draw(cell, 0, 0), 0) << cell;
  EXPECT_EQ(fontObjDraw(nullptr), 0);
  // Outside the table the size is 0; cell 100 gives its width and height, 16 and 8.
  EXPECT_EQ(fontObjCellOffsetX(FONT_OBJ_CELLS), 0);
  EXPECT_EQ(fontObjCellOffsetX(100), 16);
  EXPECT_EQ(fontObjCellOffsetY(100), 8);
}

// Each request's sprite: texel corners in sixteenths (with the half-texel
// centre), screen corners, mirrors, trims and the sampling registers.
TEST_F(FontObj, RequestsBecomeTheirSprites) {
  load({0, 2});
  // Cell 100 starts at texel 8, 4 and is 16 by 8, so plain u runs from 8 x 16 + 8 = 136 to 24 x 16
  // + 8 = 392, and v from 72 to 200. Trimming a texel takes 16 off the far corner, 392 to 376.
  // Mirroring swaps the screen corners and leaves the texels alone. An offset or a size in the
  // request counts when its flag is set. The line keeps the cell's height but has both x at 40.
  struct Case {
    const char *what;
    s32 cell;
    u32 flags;
    s32 du, dv, w, h;
    std::vector<u32> u, v;
    std::vector<s32> x, y;
    u32 prim;
  } cases[] = {
      {"plain", 100, 0, 0, 0, 0, 0, {8 * 16 + 8, 24 * 16 + 8}, {4 * 16 + 8, 12 * 16 + 8}, {40, 56}, {50, 58}, 0x156},
      {"one texel less", 100, 0x100, 0, 0, 0, 0, {136, 376}, {72, 184}, {40, 56}, {50, 58}, 0x156},
      {"last column", 100, 0x800, 0, 0, 0, 0, {136, 376}, {72, 200}, {40, 56}, {50, 58}, 0x156},
      {"last row", 100, 0x1000, 0, 0, 0, 0, {136, 392}, {72, 184}, {40, 56}, {50, 58}, 0x156},
      {"mirrored", 100, 0x200, 0, 0, 0, 0, {136, 392}, {72, 200}, {56, 40}, {50, 58}, 0x156},
      {"upside down", 100, 0x400, 0, 0, 0, 0, {136, 392}, {72, 200}, {40, 56}, {58, 50}, 0x156},
      {"offset", 100, 0x20, 3, 2, 0, 0, {11 * 16 + 8, 27 * 16 + 8}, {6 * 16 + 8, 14 * 16 + 8}, {40, 56}, {50, 58}, 0x156},
      {"offset ignored", 100, 0, 3, 2, 0, 0, {136, 392}, {72, 200}, {40, 56}, {50, 58}, 0x156},
      {"half a texel down", 100, 0x2000, 0, 0, 0, 0, {136, 392}, {80, 208}, {40, 56}, {50, 58}, 0x156},
      {"sized", 100, 0x8, 0, 0, 40, 30, {136, 392}, {72, 200}, {40, 80}, {50, 80}, 0x156},
      {"a line", 100, 0x80, 0, 0, 0, 0, {136, 392}, {72, 200}, {40, 40}, {58, 50}, 0x151},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 *m = mark();
    FontCellDraw d{c.cell, 40, 50, c.du, c.dv, c.w, c.h, c.flags};
    EXPECT_GT(fontObjDraw(&d), 0);
    const Sent s = since(m);
    // Exactly one primitive for each request, the line included.
    ASSERT_EQ(s.prims.size(), 1u);
    const ui_rig::Prim &p = s.prims[0];
    // The low three bits choose the primitive, 6 for a sprite and 1 for a line; the other bits
    // stay the same.
    EXPECT_EQ(p.prim, c.prim);
    EXPECT_EQ(p.u, c.u);
    EXPECT_EQ(p.v, c.v);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

TEST_F(FontObj, TheSamplingAndBlendRegistersFollowTheFlags) {
  load({0, 2});
  fontObjSetDepth(0x1234);
  // The palette's address sits at bit 37 of TEX0. The font set and the slot sets use different
  // palettes, so it is joined to each expected value separately.
  const u64 pal8 = (u64)ui_rig::PALETTE_8 << 37, slot_pal = (u64)ui_rig::PALETTE_SLOT << 37;
  // Each row changes one setting against the plain draw, except the additive one, which also asks
  // for nearest sampling. The region clamp holds sampling to texels 8 to 24 and 4 to 12, so
  // filtering cannot pull in a neighbouring cell. Tiling switches to region repeat, with masks of
  // 15 and 7 from the cell's 16 by 8 size. The wide flag changes a slot set's TEX0 and is ignored
  // for the font. Drawing behind turns on a real depth comparison and sets the bit that stops
  // depth writes.
  struct Case {
    const char *what;
    s32 cell;
    u32 flags;
    u64 tex0, clamp, tex1, alpha, test, zbuf_mask;
  } cases[] = {
      {"font set", 100, 0, 0x2000000665323800ull | pal8, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x30000, 0},
      {"4-bit", 100, 0x40, 0x2000000665423800ull | pal8, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x30000, 0},
      {"slot set", 102, 0, 0x2000000665323C00ull | slot_pal, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x30000, 0},
      {"slot set 4-bit", 102, 0x40, 0x2000000665423C00ull | slot_pal, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x30000, 0},
      {"wide", 102, 0x10000, 0x2000000621343C00ull | slot_pal, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x30000, 0},
      {"wide is not the font's", 100, 0x10000, 0x2000000665323800ull | pal8, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x30000, 0},
      {"tiled", 100, 0x8000, 0x2000000665323800ull | pal8, zgs::clamp(3, 3, 15, 8, 7, 4), 0x60, 0x8000000044, 0x30000, 0},
      {"nearest, additive", 100, 0x11, 0x2000000665323800ull | pal8, zgs::clamp(2, 2, 8, 24, 4, 12), 0, 0x8000000048, 0x30000, 0},
      {"subtractive", 100, 0x2, 0x2000000665323800ull | pal8, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000042, 0x30000, 0},
      {"behind", 100, 0x20000, 0x2000000665323800ull | pal8, zgs::clamp(2, 2, 8, 24, 4, 12), 0x60, 0x8000000044, 0x50000, 1ull << 32},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 *m = mark();
    EXPECT_GT(draw(c.cell, 0, 0, c.flags), 0);
    const Sent s = since(m);
    ASSERT_EQ(s.prims.size(), 1u);
    const ui_rig::Prim &p = s.prims[0];
    EXPECT_EQ(p.tex0, c.tex0) << std::hex << p.tex0;
    EXPECT_EQ(p.clamp, c.clamp) << std::hex << p.clamp;
    EXPECT_EQ(p.tex1, c.tex1);
    EXPECT_EQ(p.alpha, c.alpha) << std::hex << p.alpha;
    EXPECT_EQ(p.test, c.test);
    // The depth buffer's address comes from the renderer's current state, so it is read here
    // instead of being written as a constant.
    EXPECT_EQ(p.zbuf, zgs::zbuf(sRender.sRenderDepthBase, 1) | c.zbuf_mask);
    // The depth set once before the loop reaches every sprite, whatever its flags.
    EXPECT_EQ(p.z, 0x1234u);
  }
}

TEST_F(FontObj, TheVertexColourIsTheTintScaledByOpacityOrTheOpacity) {
  load({0});
  // An opacity of 128 is full strength: 0x30 x 128 / 128 stays 0x30. Flag 0x04 selects the tint;
  // without it each colour byte is 0x80 and the set colour has no effect.
  struct Case {
    u8 opacity;
    u32 colour, flags, rgba;
  } cases[] = {
      {64, 0x80402010, 0x04, 0x40402010},  // alpha 128 x 64 / 128
      {64, 0x80402010, 0, 0x40808080},     // untinted: the opacity is the alpha
      {128, 0x30405060, 0x04, 0x30405060},
      {255, 0xFF102030, 0x04, 0xFC102030},  // 255 x 255 / 128 = 508, kept to 8 bits
      {128, 0x30405060, 0, 0x80808080},
  };
  for (const auto &c : cases) {
    fontObjSetOpacity(c.opacity);
    fontObjSetColor(c.colour);
    const u32 *m = mark();
    EXPECT_GT(draw(100, 0, 0, c.flags), 0);
    const Sent s = since(m);
    ASSERT_EQ(s.prims.size(), 1u);
    // The red byte is the lowest and alpha the highest, and Q is 1.0.
    EXPECT_EQ(s.prims[0].rgbaq, zgs::rgbaq(c.rgba, 1.0f)) << std::hex << c.colour << " " << c.flags;
  }
}

TEST_F(FontObj, TheDrawSettingsAndTheirResets) {
  fontObjSetColor(0x1122334455667788ull);
  fontObjSetAlpha(0x40);
  // Setting the alpha replaces the 0x55 byte and leaves the three colour bytes below it.
  EXPECT_EQ(fontObjGetColor(), 0x40667788ull) << "the high word is cleared";
  fontObjSetColorRgba(1, 2, 3, 4);
  // Red goes into the lowest byte, so 1, 2, 3, 4 reads as 04030201.
  EXPECT_EQ(fontObjGetColor(), 0x3F80000004030201ull) << "1.0 in the high word";
  fontObjSetOpacity(5);
  fontObjSetDepth(6);
  fontObjResetColor();
  fontObjResetOpacity();
  EXPECT_EQ(fontObjGetColor(), 0x3F80000080808080ull);
  EXPECT_EQ(fontObjGetOpacity(), 128);
  // Every setting is moved off its default first, so that the initialisation has something to
  // restore.
  fontObjSetColor(1), fontObjSetOpacity(2), fontObjSetDepth(3), fontObjBoundSlot = 4;
  fontObjInitGlobals();
  EXPECT_EQ(fontObjGetColor(), 0x3F80000080808080ull);
  EXPECT_EQ(fontObjOpacity, 128);
  EXPECT_EQ(fontObjDepth, 0u);
  // -1 stands for nothing bound, because 0 is a real set.
  EXPECT_EQ(fontObjBoundSlot, -1);
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) {
    // 255 marks a slot without a set, again because 0 is taken.
    EXPECT_EQ(fontObjSlotTexture[i], 255);
    EXPECT_EQ(fontObjSlotState[i], FONT_SLOT_EMPTY);
    EXPECT_EQ(fontObjRunLists[i], nullptr);
  }
}

TEST_F(FontObj, ClearingSlotsKeepsOrForgetsTheirBuffers) {
  // Set 0 lives in slot 0 and set 4 in slot 3, hence the two buffers watched here.
  load({0, 4});
  u8 *const b0 = fontObjRunLists[0], *const b3 = fontObjRunLists[3];
  ASSERT_NE(b0, nullptr);
  ASSERT_NE(b3, nullptr);
  // Emptying a slot forgets which file it holds but keeps its buffer for the next read.
  fontObjClearSlots();
  EXPECT_EQ(fontObjSlotState[0], FONT_SLOT_EMPTY);
  EXPECT_EQ(fontObjSlotTexture[3], 255);
  EXPECT_EQ(fontObjRunLists[0], b0);
  // The bytes are still in the buffer, but the slot's state decides, so this draw is refused and
  // starts a new read.
  EXPECT_EQ(draw(104, 0, 0), 0) << "emptied: read again";
  zglCdWaitIdle();
  EXPECT_EQ(fontObjRunLists[3], b3) << "into the same buffer";
  EXPECT_GT(draw(104, 0, 0), 0);
  // This drops slot 3's buffer pointer and leaves slot 0's alone; the call after it clears every
  // slot's.
  fontObjResetBufferSlots();
  EXPECT_EQ(fontObjRunLists[3], nullptr);
  EXPECT_EQ(fontObjRunLists[0], b0);
  fontObjClearRunLists();
  for (s32 i = 0; i < FONT_OBJ_SLOTS; ++i) EXPECT_EQ(fontObjRunLists[i], nullptr);
}

TEST_F(FontObj, TheCellRowsTheProgramCarriesAndThoseAFileGives) {
  // The framed panel's pieces are the program's own.
  EXPECT_EQ(fontObjCellTable[0].v, 443);
  EXPECT_EQ(fontObjCellTable[4].u, 24);
  EXPECT_EQ(fontObjCellTable[4].width, 8);
  EXPECT_EQ(fontObjCellTable[8].clut, 0x3B3Cu);
  // A row gives the cell, set, u, v, width and height, then a palette that may be left out. The
  // first two rows are good; the others fail by an unknown set, missing numbers and a word that is
  // not a number.
  table_rows_for_tests(
      "font_cell 300 5 1 2 3 4\n"     // no palette: the panel's
      "font_cell 301 10 1 2 3 4 0x3F00\n"
      "font_cell 302 11 1 2 3 4\n"    // no such set
      "font_cell 303 1 2 3\n"         // short
      "font_cell 304 2 x 3 4 5\n");
  zt::StderrCapture cap;
  font_obj_cells_load();
  const std::string log = cap.take();
  EXPECT_EQ(fontObjCellTable[300].set, 5);
  EXPECT_EQ(fontObjCellTable[300].height, 4);
  // A row without a palette gets the value that the panel's own cell 8 carries.
  EXPECT_EQ(fontObjCellTable[300].clut, 0x3B3Cu);
  EXPECT_EQ(fontObjCellTable[301].clut, 0x3F00u);
  // A bad row leaves its cell without a set, so nothing can draw it, and the log names the cell.
  // It does not stop the good rows from loading.
  for (s32 bad : {302, 303, 304}) {
    EXPECT_EQ(fontObjCellTable[bad].set, 255) << bad;
    EXPECT_NE(log.find("font_cell row " + std::to_string(bad)), std::string::npos) << log;
  }
  EXPECT_EQ(fontObjCellTable[100].set, 255) << "a row the file no longer gives is gone";
}

// Texture files are disc data: a run whose data leave the file or whose
// place leaves GS memory is left out (said once), the others are sent and
// the set counts as loaded; a file whose head lies sends nothing.
class FontObjBadFiles : public ui_rig::UiDisc {
 protected:
  // Takes the file by value, so each broken copy starts from an intact one and carries a single
  // changed word.
  static std::string with(std::string f, size_t at, u32 value) {
    memcpy(&f[at], &value, 4);
    return f;
  }
  // Set 2's file has two runs, a picture and a palette, so a broken run 0 still leaves one good
  // run to send.
  static std::string two_runs() { return zt::ztx_file(ui_rig::set_images(2)); }
  const std::string &image_path() override {
    // Built once and kept, as making a disc image for each test would repeat the same work.
    static const std::string image = [] {
      zt::GameDisc d = zt::game2_disc(1);
      // The head is 16 bytes, with the magic at 0, the run count at 8 and the table's offset at
      // 12. Runs of 20 bytes follow, each with its place at 8, its quadword count at 12 and its
      // data offset at 16. So 16 + 16 is where run 0's data begin.
      const std::string f = two_runs();
      auto add = [&](s32 set, const std::string &bytes) { ui_rig::put_file(d, fontObjTexturePathTable[set], bytes); };
      add(0, zt::ztx_file(ui_rig::set_images(0)));
      add(2, with(f, 16 + 16, 0x7FFFFFF0));             // run 0's data far outside
      add(3, with(f, 16 + 12, 0x10000));                // run 0: more quadwords than the file
      add(4, with(f, 16 + 8, 0x000FFF00));              // run 0 placed past GS memory
      add(5, with(f, 12, (u32)f.size() - 8));           // the table leaves the file
      add(6, with(f, 0, 0x585A59));                     // no magic
      add(7, std::string(0xB800 + 1, 'Z'));             // larger than its slot
      return zt::game_disc_image(d);
    }();
    return image;
  }
};

TEST_F(FontObjBadFiles, BadRunsAreLeftOutAndBadFilesSendNothing) {
  struct Case {
    s32 set;
    u32 images;  // of the file's two
    const char *line;
  } cases[] = {
      {2, 1, "at +0x7ffffff0) lies outside the file's"},
      {3, 1, "nerumato\\obj01.ztx: run 0 (65536 quadwords at"},
      {4, 1, "at GS word 0x1eff00) lies outside GS memory: left out"},
      {5, 0, "nerumato\\g2_01.ztx: no usable texture file"},
      {6, 0, "nerumato\\seg01.ztx: no usable texture file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.set);
    zt::StderrCapture cap;
    // The read itself succeeds for these files. The runs are checked when the set is uploaded,
    // which is why a draw has to follow.
    load({c.set});
    const u32 *m = mark();
    for (int i = 0; i < 2; ++i) {
      // Unbinding forces a second upload, so the images are sent twice while the complaint must
      // still appear once.
      fontObjResetState();
      EXPECT_GT(draw(100 + c.set, 0, 0), 0) << "the set counts as loaded";
    }
    const Sent s = since(m);
    const std::string log = cap.take();
    // Images from both draws: one good run gives 2, and a file with a bad head gives 0.
    EXPECT_EQ(s.images.size(), 2 * c.images);
    EXPECT_EQ(zt::times_said(log, c.line), 1u) << log;
  }
  zt::StderrCapture cap;
  // Set 7 is one byte larger than its slot, 47105 against 47104. It is refused before reading, the
  // slot stays empty, and the second try adds no message.
  EXPECT_EQ(fontObjLoadTexture(7), 0);
  EXPECT_EQ(fontObjLoadTexture(7), 0);
  EXPECT_EQ(fontObjSlotState[5], FONT_SLOT_EMPTY);
  EXPECT_EQ(zt::times_said(cap.take(), "nerumato\\battle01.ztx: 47105 bytes, more than slot 5's 47104: not read"), 1u);
}

// The check itself over a buffer of exactly the file's bytes: whatever the
// head and the runs say, nothing past them is read.
TEST(ZtxCheck, EveryOffsetStaysInTheFile) {
  const std::string good = zt::ztx_file(ui_rig::set_images(3));
  auto fault = [](const std::string &bytes, bool need, s32 *bad = nullptr) {
    // The copy is exactly as long as the file, so a read beyond the last byte leaves the
    // allocation, where a memory checker can catch it.
    std::vector<u8> exact(bytes.begin(), bytes.end());
    return ztx_check(exact.data(), exact.size(), need, bad);
  };
  auto with = [](std::string f, size_t at, u32 v) {
    memcpy(&f[at], &v, 4);
    return f;
  };
  // Starts at a value no case expects, which proves that the check writes it even when it finds
  // nothing wrong.
  s32 bad = 9;
  EXPECT_EQ(fault(good, true, &bad), ZTX_USABLE);
  EXPECT_EQ(bad, -1);
  // The large numbers are chosen to wrap in 32 bits. A table at 0xFFFFFFF0 with two runs of 20
  // bytes would end at 24 after wrapping and look valid, so the check must not rely on such a sum.
  // The last column is the faulty run, or -1 when the head is at fault. Cutting 16 bytes off the
  // end takes the last quadword of run 1.
  const struct {
    std::string bytes;
    ZtxFault fault;
    s32 run;
  } cases[] = {
      {good.substr(0, 15), ZTX_SHORT, -1},
      {with(good, 0, 0x585A54), ZTX_NO_MAGIC, -1},
      {with(good, 8, 0xFFFFFFFF), ZTX_COUNT, -1},
      {with(good, 8, 0x7FFFFFFF), ZTX_TABLE, -1},
      {with(good, 12, 0xFFFFFFF0), ZTX_TABLE, -1},
      {with(good, 12, 18), ZTX_TABLE, -1},  // off a word
      {with(good, 16 + 20 + 16, (u32)good.size()), ZTX_RUN, 1},
      {with(good, 16 + 20 + 16, 8), ZTX_RUN, 1},  // off a quadword
      {with(good, 16 + 12, 0xFFFFFFFF), ZTX_RUN, 0},
      {good.substr(0, good.size() - 16), ZTX_RUN, 1},
  };
  for (const auto &c : cases) {
    s32 run = 9;
    EXPECT_EQ(fault(c.bytes, false, &run), c.fault);
    EXPECT_EQ(run, c.run);
  }
  // A file without runs is well formed; it fails only where the caller asks for something to send.
  EXPECT_EQ(fault(with(good, 8, 0), false), ZTX_USABLE) << "no images";
  EXPECT_EQ(fault(with(good, 8, 0), true), ZTX_COUNT) << "but nothing to send";
  // Without runs the table offset is not followed: its table lies in the head.
  const std::string none = with(with(good, 8, 0), 12, 0x58540000);
  // The table offset points far outside the file, yet with a count of 0 it does no harm because it
  // is not used.
  EXPECT_EQ(fault(none, false), ZTX_USABLE);
  const u8 *head = (const u8 *)none.data();
  // The run pointer must follow the same rule: with no runs it stays just behind the head and
  // ignores the wild offset.
  EXPECT_EQ((const u8 *)ztx_runs(head), head + sizeof(ZtxTexture));
}

}  // namespace
