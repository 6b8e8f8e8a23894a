// Palette loads: each thread's palette, filled from GS memory as TEX0.CLD
// asks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/soft/soft.h"
#include "platform/gs/soft/soft_internal.h"
#include "support/gs_scene.h"

namespace {

class SoftPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(gs_mem, 0, GS_MEM_BYTES);
    memset(&gs_pal, 0, sizeof gs_pal);
    gs_set_workers_for_tests(0);
    soft_dsp = nullptr;
  }
};

u64 tex0(u32 psm, u32 cbp, u32 cpsm, u32 csm, u32 csa, u32 cld) {
  zt::Tex0 t;
  t.psm = psm;
  t.cbp = cbp;
  t.cpsm = cpsm;
  t.csm = csm;
  t.csa = csa;
  t.cld = cld;
  return t.value();
}

TEST_F(SoftPalette, PaletteLoadsInBothStorageModes) {
  // CSM1, 256 CT32 entries: entry i sits at position i with bits 3 and 4
  // exchanged in a 16 x 16 block pair.
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) gs_pixel_write(PSMCT32, 0x100, 1, x, y, 0xC0000000 | (y * 16 + x));
  soft_clut_load(tex0(PSMT8, 0x100, PSMCT32, 0, 0, 1));
  EXPECT_EQ(gs_pal.is16, 0);
  EXPECT_EQ(gs_pal.entry[0], 0xC0000000u);
  EXPECT_EQ(gs_pal.entry[8], 0xC0000010u);   // 8 -> position 16
  EXPECT_EQ(gs_pal.entry[16], 0xC0000008u);  // 16 -> position 8
  EXPECT_EQ(gs_pal.entry[255], 0xC00000FFu);
  // CSM1, a 4-bit texture with CSA 3 and a CT16 palette: entries 48 to 63.
  for (u32 i = 0; i < 512; ++i) gs_pal.entry[i] = 0xDEAD;
  for (u32 y = 0; y < 2; ++y)
    for (u32 x = 0; x < 8; ++x) gs_pixel_write(PSMCT16, 0x200, 1, x, y, 0x100 + y * 8 + x);
  soft_clut_load(tex0(PSMT4, 0x200, PSMCT16, 0, 3, 1));
  EXPECT_EQ(gs_pal.is16, 1);
  EXPECT_EQ(gs_pal.entry[47], 0xDEADu);
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(gs_pal.entry[48 + i], 0x100 + i) << i;
  EXPECT_EQ(gs_pal.entry[64], 0xDEADu);
  // An 8-bit load leaves entries 256 to 511 as they were.
  soft_clut_load(tex0(PSMT8, 0x100, PSMCT32, 0, 0, 1));
  EXPECT_EQ(gs_pal.entry[256], 0xDEADu);
  // CSM2: entry i is pixel (COU * 16 + i, COV) of a buffer of width CBW.
  GsDrawState st{};
  st.texclut = 2 | 1 << 6 | 5 << 12;  // CBW 2, COU 1, COV 5
  soft_dsp = &st;
  for (u32 i = 0; i < 16; ++i) gs_pixel_write(PSMCT32, 0x300, 2, 16 + i, 5, 0x5000 + i);
  soft_clut_load(tex0(PSMT4HH, 0x300, PSMCT32, 1, 2, 1));
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(gs_pal.entry[32 + i], 0x5000 + i) << i;
  soft_dsp = nullptr;
  // An unknown CPSM loads zeros.
  soft_clut_load(tex0(PSMT4, 0x300, 0x4, 0, 0, 1));
  EXPECT_EQ(gs_pal.entry[0], 0u);
  EXPECT_EQ(gs_pal.is16, 1);  // bit 2 of CPSM is set
}

TEST_F(SoftPalette, PaletteLoadDecisionsByCld) {
  struct Step {
    u32 psm, cbp, cld;
    bool loads;
    u32 cbp0, cbp1;
  };
  // The buffer at block b holds entry 0 = b.
  for (u32 b : {0x40u, 0x80u}) gs_pixel_write(PSMCT32, b, 1, 0, 0, b);
  static const Step steps[] = {
      {PSMT8, 0x40, 0, false, 0, 0},      // CLD 0: no load
      {PSMT8, 0x40, 4, true, 0x40, 0},    // CBP0 differs: load
      {PSMT8, 0x40, 4, false, 0x40, 0},   // same CBP twice: skipped
      {PSMT8, 0x80, 2, true, 0x80, 0},    // CLD 2 loads and sets CBP0
      {PSMT8, 0x40, 4, true, 0x40, 0},    // differs again: loads
      {PSMT8, 0x80, 5, true, 0x40, 0x80}, // CBP1
      {PSMT8, 0x80, 5, false, 0x40, 0x80},
      {PSMT8, 0x40, 3, true, 0x40, 0x40},
      {PSMT8, 0x80, 1, true, 0x40, 0x40},  // CLD 1 always
      {PSMT8, 0x40, 6, false, 0x40, 0x40}, // 6 and 7: no load
      {PSMT8, 0x40, 7, false, 0x40, 0x40},
      {PSMCT32, 0x80, 2, false, 0x80, 0x40},  // not indexed: no load, CBP0 still set
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const Step &s = steps[i];
    gs_pal.entry[0] = 0xFFFF;
    soft_clut_load(tex0(s.psm, s.cbp, PSMCT32, 0, 0, s.cld));
    EXPECT_EQ(gs_pal.entry[0], s.loads ? s.cbp : 0xFFFFu) << "step " << i;
    EXPECT_EQ(gs_pal.cbp0, s.cbp0) << "step " << i;
    EXPECT_EQ(gs_pal.cbp1, s.cbp1) << "step " << i;
  }
}

}  // namespace
