// The screen-effect records: requests turned into presets, the banks and
// their bounds, the render callback's hook, its framing packets, the order
// the records run in and the banks emptied after a frame.
#include "game2/cutscene/screen_effect.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/cutscene/screen_effect_draw.h"
#include "platform/console/gif_tag.h"
#include "screen_effect_rig.h"

namespace {

using namespace fx_rig;

// The body of a test runs only if reset() succeeded, since a fatal failure in SetUp skips it. Each
// test then starts with no render hooks, an empty GS queue, a fixed random seed and the records
// reset, so no test depends on what another one requested.
class ScreenEffect : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(reset()); }
};

// A reference into the live bank, not a copy: a later request or preset shows through it. Neither
// index is checked, so callers must stay within the banks.
const ScreenEffectRecord &at(s32 bank, s32 index) { return recordBanks[bank][index]; }
// Reads a record as plain 32-bit words, because what a word holds depends on the record's handler.
s32 word(s32 bank, s32 index, s32 n) { return words(&recordBanks[bank][index])[n]; }
// A record counts as used when its handler is not 0; handler 0 marks an empty slot.
s32 used(s32 bank) {
  s32 n = 0;
  for (const ScreenEffectRecord &r : recordBanks[bank]) n += r.handler != 0;
  return n;
}

TEST_F(ScreenEffect, AllThreeSlotsOfKindZeroInstallNoCallbackAndSendNothing) {
  // All three slots have to be set to kind 0, since a single slot with a kind is enough to keep
  // the hook installed.
  for (s32 i = 0; i < 3; ++i) effectRequestToCommand(i, 0, RECORD_FULL_DEPTH, 128);
  EXPECT_EQ(sRender.renderHooks[RECORD_RENDER_HOOK], nullptr);
  EXPECT_EQ(recordAnyUsed(), 0);
  const u32 *m = mark();
  recordRenderAll(zglPacketGetCurrent());
  EXPECT_EQ(mark(), m) << "nothing appended";
  // One slot of a kind: the hook is there; that slot back to 0 removes it.
  effectRequestToCommand(1, 1, RECORD_FULL_DEPTH, 64);
  EXPECT_EQ(sRender.renderHooks[RECORD_RENDER_HOOK], recordRenderAll);
  effectRequestToCommand(1, 0, RECORD_FULL_DEPTH, 64);
  EXPECT_EQ(sRender.renderHooks[RECORD_RENDER_HOOK], nullptr);
}

// One request on bank 0 and a word of one of its records.
TEST_F(ScreenEffect, RequestsFillTheirBankWithTheirPresetsWords) {
  // Each row sends kind and parameter to bank 0, then names the record (index), the handler it
  // must have and the word to compare. Dissolve at 64 on 225 cells wants 113, which is 225 * 64 /
  // 127 = 113.4 cut to a whole number; the tunnel wants 100 / 16 = 6; a fade keeps its parameter
  // in the top byte, so 64 gives 0x40 and 300 stops at 0x80.
  const struct {
    const char *what;
    s32 kind, parameter;
    s32 index, handler, word;
    s32 want;
  } cases[] = {
      {"gradient, 0: alpha A", 8, 0, 0, 8, 8, 0xFFFFFF},
      {"gradient, 0: alpha B", 8, 0, 0, 8, 9, 0xFFFFFF},
      {"gradient, 127: alpha A", 8, 127, 0, 8, 8, s32(0x7FFFFFFFu)},
      {"gradient, 127: alpha B", 8, 127, 0, 8, 9, s32(0x7FFFFFFFu)},
      {"gradient, 64: alpha A", 8, 64, 0, 8, 8, s32(124u << 24 | 0xFFFFFF)},
      {"gradient, 64: alpha B", 8, 64, 0, 8, 9, s32(74u << 24 | 0xFFFFFF)},
      {"black gradient, the other way, 64: alpha A", 13, 64, 0, 8, 8, s32(74u << 24)},
      {"black gradient, the other way, 64: alpha B", 13, 64, 0, 8, 9, s32(124u << 24)},
      {"vertical gradient, 127: orientation", 10, 127, 0, 8, 14, 1},
      {"glow, 100 acts as 76: first grey", 7, 100, 1, 20, 3, s32(0x80020202u)},
      {"glow, 100 acts as 76: second grey", 7, 100, 2, 20, 3, s32(0x80565656u)},
      {"glow, 76: second grey", 7, 76, 2, 20, 3, s32(0x80565656u)},
      {"glow, 20: first grey", 7, 20, 1, 20, 3, s32(0x803A3A3Au)},
      {"dissolve, 127 on 15 x 15: every cell", 36, 127, 0, 4, 8, 225},
      {"dissolve, 64: half the cells", 36, 64, 0, 4, 8, 113},
      {"dissolve, a negative parameter: none", 36, -40, 0, 4, 8, 0},
      {"fade to black, 128: opaque", 2, 128, 0, 20, 3, s32(0x80000000u)},
      {"fade to black, 300 held at opaque", 2, 300, 0, 20, 3, s32(0x80000000u)},
      {"fade to white, 64", 1, 64, 0, 20, 3, 0x40FFFFFF},
      {"fade: flat", 2, 64, 0, 20, 6, 0},
      {"ghost, 0 shifts by 1", 3, 0, 1, 20, 8, 1},
      {"ghost, 9 shifts by 9", 3, 9, 1, 20, 10, 9 + 512},
      {"after-image from buffer 1", 5, 64, 0, 20, 2, 1},
      {"repeated copy, 0 passes as 1", 6, 0, 1, 20, 5, 1},
      {"tunnel advance is the parameter / 16", 30, 100, 0, 3, 1, 6},
      {"blur stage 0", 28, 50, 0, 1, 1, 0},
      {"blur stage 2", 31, 50, 0, 1, 1, 2},
      {"blur stage 1 parameter", 32, 50, 0, 1, 2, 50},
      {"turning columns, 0: the end angle", 16, 0, 0, 9, 15, 360},
      {"turning columns the other way: x start", 17, 0, 0, 9, 10, 515},
      {"turning cells inverted", 18, 127, 0, 14, 28, 1},
      {"jitter mesh: left edge", 20, 64, 1, 17, 9, -17},
      {"wave mesh: its grid", 24, 64, 1, 18, 19, 7},
      {"ring wave: its grid", 21, 64, 1, 19, 20, 7},
      {"ring wave with its second colour", 23, 64, 1, 19, 8, s32(64u << 24 | 0xFAB4B4)},
      {"wavy ring: its phase step", 25, 64, 0, 10, 13, 184},
      {"spread fan after its copy", 29, 40, 1, 5, 1, 40},
      {"warp alpha", 33, 90, 0, 6, 1, 90},
      {"depth-masked ghost: alpha flags on", 27, 64, 2, 15, 1, 1},
  };
  // The rows share bank 0 with no reset between them, so each request also has to replace whatever
  // the row before it left there.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    effectRequestToCommand(0, c.kind, 0x123456, c.parameter);
    // The handler is compared along with the word because the word's meaning hangs on it: word 3
    // is a colour for handler 20, while word 2 is a buffer for handler 20 and the depth for
    // handler 3.
    EXPECT_EQ(at(0, c.index).handler, u32(c.handler));
    EXPECT_EQ(word(0, c.index, c.word), c.want);
  }
}

TEST_F(ScreenEffect, KindsOutsideTheTableAndBanksAboveTwoChangeNothing) {
  effectRequestToCommand(0, 1, RECORD_FULL_DEPTH, 64);
  ASSERT_EQ(used(0), 1);
  // 34, 35 and 37 lie on either side of kind 36, which does exist; 200 and -1 are far above and
  // below the range.
  for (s32 kind : {34, 35, 37, 200, -1}) {
    // Bank 0 is filled again on each turn, so finding it empty afterwards is the work of this kind
    // and not of the one before it.
    effectRequestToCommand(0, 1, RECORD_FULL_DEPTH, 64);
    effectRequestToCommand(0, kind, RECORD_FULL_DEPTH, 64);
    EXPECT_EQ(used(0), 0) << kind << ": the bank is emptied";
  }
  // This white record is the witness for the out-of-range banks: if 3, 7 or -1 were held to bank 2
  // instead of refused, the black fade below would turn its colour into 0x40000000.
  effectRequestToCommand(2, 1, RECORD_FULL_DEPTH, 64);
  const s32 p[6] = {1, 2, 3, 4, 5, 6};
  for (s32 bank : {3, 7, -1}) {
    recordSetPreset(bank, 10, RECORD_FULL_DEPTH, p);
    effectRequestToCommand(bank, 2, RECORD_FULL_DEPTH, 64);
  }
  EXPECT_EQ(used(0) + used(1), 0);
  EXPECT_EQ(used(2), 1);
  EXPECT_EQ(at(2, 0).colour, 0x40FFFFFFu) << "bank 2 kept its own";
  // The presets no request reaches and those above 23 leave the bank empty.
  for (s32 n : {0, 2, 6, 7, 17, 23, 24, 99}) {
    // The first pass, with preset 0, finds the white record still in bank 2 and so shows that a
    // preset without records clears the bank; the later passes show that nothing gets written.
    recordSetPreset(2, n, RECORD_FULL_DEPTH, p);
    EXPECT_EQ(used(2), 0) << n;
  }
}

TEST_F(ScreenEffect, PresetsWriteTheirRecordsFromIndexZero) {
  const s32 p[6] = {0x40FFFFFF, 3, 50, 0xFF, 1, 9};
  // The handlers expected from index 0 upwards; the records after the end of the list must be
  // empty.
  const struct {
    s32 preset;
    std::vector<u32> handlers;
  } cases[] = {
      {1, {4}},          {3, {2, 17}},          {4, {2, 18}},           {5, {2, 19}},       {8, {2, 20, 20, 20}},
      {9, {2, 20, 20, 20}}, {10, {20}},        {11, {20, 20}},         {12, {20}},         {13, {8}},
      {14, {9}},         {15, {14}},            {16, {10, 10}},         {18, {20, 20, 15, 20, 15}},
      {19, {3}},         {20, {1}},             {21, {6}},              {22, {2, 5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.preset);
    // The same bank is used throughout, so a short preset after a long one shows leftovers: preset
    // 10 writes one record right after preset 9 wrote four, and records 1 to 3 must read 0 again.
    // That is why the loop below covers the whole bank.
    recordSetPreset(1, c.preset, 0x654321, p);
    for (s32 i = 0; i < RECORD_BANK_SIZE; ++i)
      EXPECT_EQ(at(1, i).handler, i < (s32)c.handlers.size() ? c.handlers[i] : 0u) << "record " << i;
  }
  // The copy of the screen: into buffer 2 from the one asked for.
  recordSetPreset(1, 22, 0x654321, p);
  EXPECT_EQ(at(1, 0).source, 1);
  // The depth argument reaches the records that take it.
  recordSetPreset(1, 10, 0x654321, p);
  EXPECT_EQ(at(1, 0).depth, 0x654321u);
  EXPECT_EQ(at(1, 0).textured, 3);
  recordSetPreset(1, 19, 0x654321, p);
  EXPECT_EQ(word(1, 0, 2), 0x654321);
}

TEST_F(ScreenEffect, TheWavyRingsSlowerPhaseStepHoldsWhilePaused) {
  effectRequestToCommand(0, 25, RECORD_FULL_DEPTH, 64);
  EXPECT_EQ(word(0, 0, 13), 184);
  // The hold has to come before the request, because the phase step is chosen when the request is
  // turned into records: the same kind and parameter gave 184 a moment ago and give 180 now, in
  // both rings.
  recordUpdatesHold();
  effectRequestToCommand(0, 25, RECORD_FULL_DEPTH, 64);
  EXPECT_EQ(word(0, 0, 13), 180);
  EXPECT_EQ(word(0, 1, 13), 180);
}

TEST_F(ScreenEffect, RenderingFramesTheRecordsRunsThemInOrderAndEmptiesTheBanks) {
  // Bank 2 first in time, bank 0 last: the draw still goes bank 0, 1, 2.
  effectRequestToCommand(2, 2, 0x300, 64);                       // a black sprite at depth 0x300
  effectRequestToCommand(0, 1, 0x100, 64);                       // a white one at 0x100
  const s32 values[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Bank 1 lies between the two sprites in drawing order, so the black sprite of bank 2 appears
  // only if neither this record nor the next one ends the run.
  recordSetSlot(1, 4, 22, values);                                // no such handler: skipped
  recordSetSlot(1, 5, 21, values);                                // draws nothing
  recordUpdatesHold();
  // Fatal on failure, because the test goes on to call through this pointer.
  ASSERT_EQ(sRender.renderHooks[RECORD_RENDER_HOOK], recordRenderAll);
  const u32 *m = mark();
  sRender.renderHooks[RECORD_RENDER_HOOK](zglPacketGetCurrent());
  // sent_since closes the frame packet and reads back what was appended after m, so the mark has
  // to be taken before the hook runs.
  const std::vector<Gif> g = sent_since(m);
  ASSERT_EQ(g.size(), 4u) << "the framing, two sprites, the closing";
  // The comparison covers the order of the writes as well as their values. In the GS layout the
  // scissor runs from 0 to 0x1FF in x and from 0 to 0x1BF in y, the 512 x 448 area whose far
  // corner the sprites reach below.
  const Writes pre = {{zgs::TEXFLUSH, 0},
                      {zgs::ZBUF_1, 0x0000000131000000ull},
                      {zgs::COLCLAMP, 1},
                      {zgs::CLAMP_1, 0x000006FC007FC00Aull},
                      {zgs::PABE, 0},
                      {zgs::TEX1_1, 0x61},
                      {zgs::DTHE, 0},
                      {zgs::SCISSOR_1, 0x01BF000001FF0000ull}};
  EXPECT_EQ(g[0].writes, pre);
  EXPECT_EQ(g[3].writes, (Writes{{zgs::TEXFLUSH, 0}, {zgs::ZBUF_1, 0x0000000131000000ull}}));
  // Packet number, depth and colour. Packet 1 is bank 0's white sprite although it was requested
  // after bank 2's black one.
  for (const auto &[i, depth, colour] : {std::tuple{1, 0x100u, 0x40FFFFFFu}, std::tuple{2, 0x300u, 0x40000000u}}) {
    SCOPED_TRACE(i);
    const std::vector<u64> xyz = g[i].values(GS_REG_XYZF2);
    ASSERT_EQ(xyz.size(), 1u);
    EXPECT_EQ(pz(xyz[0]), depth);
    // px and py undo the GS offset and the 1/16 pixel units: a raw x of 0x9000 is 36864 / 16 -
    // 1792 = 512, and a raw y of 0x8E00 is 36352 / 16 - 1824 = 448.
    EXPECT_EQ(px(xyz[0]), 512.0f);
    EXPECT_EQ(py(xyz[0]), 448.0f);
    EXPECT_EQ(g[i].values(zgs::RGBAQ), std::vector<u64>{colour});
  }
  EXPECT_EQ(recordAnyUsed(), 0);
  // A hold lasts for one rendered frame: the callback releases it, so it has to be asked for again
  // each frame.
  EXPECT_EQ(recordUpdatePaused, 0);
  EXPECT_EQ(sRender.renderHooks[RECORD_RENDER_HOOK], nullptr);
  // The next frame without requests sends nothing.
  const u32 *n = mark();
  // Called by name, since the hook is null by now.
  recordRenderAll(zglPacketGetCurrent());
  EXPECT_EQ(mark(), n);
}

TEST_F(ScreenEffect, ClearsAndTheGrid) {
  effectRequestToCommand(0, 1, 1, 1);
  // Bank 1 is filled too, to show that clearing bank 0's record leaves the other banks alone.
  effectRequestToCommand(1, 1, 1, 1);
  recordClear(&recordBanks[0][0]);
  EXPECT_EQ(used(0), 0);
  EXPECT_EQ(used(1), 1);
  recordClearBank(1);
  EXPECT_EQ(recordAnyUsed(), 0);
  // Set by hand so that the reset has a cell to clear.
  recordGridCells[3] = 1;
  recordGridReset(4, 3);
  EXPECT_EQ(recordGridCells[3], 0);
  EXPECT_EQ(recordGridCellCount(), 12);
  effectRequestToCommand(0, 36, 1, 127);
  // The dissolve counts its cells from the grid as it is when the request arrives: 127 means all
  // of them, 4 * 3 = 12 here against 225 on the 15 x 15 grid.
  EXPECT_EQ(word(0, 0, 8), 12);
  // Sizes beyond the cell table are held to it.
  recordGridReset(80, 0);
  // The width of 80 is cut to the maximum and the height of 0 is raised to 1, so the grid keeps at
  // least one row.
  EXPECT_EQ(recordGridWidth, RECORD_GRID_MAX);
  EXPECT_EQ(recordGridHeight, 1);
}

}  // namespace
