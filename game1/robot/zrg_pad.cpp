/*
 * Answers the robot game's button questions from the engine's PadData record of the pad that
 * ZrgPadSetID last accepted. The direction queries test the repeat bits, and the single-button and
 * L12/R12 queries test the pressed bits. The two queries on L1 together with R1 also read the held
 * bits. All of them read through word(), so changing the pad id switches every query at once.
 */
#include "game1/robot/zrg_pad.h"

#include "game1/engine/pad.h"
#include "game1/robot/rg_error.h"
#include "platform/console/program.h"

namespace {

enum : u16 {
  PAD_L2 = 0x0001,
  PAD_R2 = 0x0002,
  PAD_L1 = 0x0004,
  PAD_R1 = 0x0008,
  PAD_TRIANGLE = 0x0010,
  PAD_CIRCLE = 0x0020,
  PAD_CROSS = 0x0040,
  PAD_SQUARE = 0x0080,
  PAD_SELECT = 0x0100,
  PAD_START = 0x0800,
  PAD_UP = 0x1000,
  PAD_RIGHT = 0x2000,
  PAD_DOWN = 0x4000,
  PAD_LEFT = 0x8000,
};

struct ZrgPadState {
  s32 id;
};
PC_OVL_BSS(12) ZrgPadState s_pad;

const sPadButtons &word() { return PadData[s_pad.id].word1; }
u32 pressed(u16 bits) { return word().pressed & bits; }
u32 repeat(u16 bits) { return word().repeat & bits; }

}  // namespace

void ZrgPadSetID(s32 nID) {
  if (nID != 0 && nID != 1) {
    assert_prog("0 <= nID && nID < 2", "../zrg_pad.euc", __LINE__);
    return;
  }
  // Reached only with 0 or 1, so word() can index PadData with it; a refused number leaves the
  // earlier pad selected.
  s_pad.id = nID;
}

u32 ZrgPadIsUp(void) { return repeat(PAD_UP); }
u32 ZrgPadIsDown(void) { return repeat(PAD_DOWN); }
u32 ZrgPadIsLeft(void) { return repeat(PAD_LEFT); }
u32 ZrgPadIsRight(void) { return repeat(PAD_RIGHT); }
u32 ZrgPadIsMaru(void) { return pressed(PAD_CIRCLE); }
u32 ZrgPadIsBatu(void) { return pressed(PAD_CROSS); }
u32 ZrgPadIsSankaku(void) { return pressed(PAD_TRIANGLE); }
u32 ZrgPadIsShikaku(void) { return pressed(PAD_SQUARE); }
// Nonzero when either button is newly pressed; the value is the mask itself, not 1.
u32 ZrgPadIsL12(void) { return pressed(PAD_L1 | PAD_L2); }
u32 ZrgPadIsR12(void) { return pressed(PAD_R1 | PAD_R2); }
u32 ZrgPadIsStart(void) { return pressed(PAD_START); }
u32 ZrgPadIsSelect(void) { return pressed(PAD_SELECT); }

int ZrgPadIsSelectLevelLR(void) { return (word().held & (PAD_L1 | PAD_R1)) == (PAD_L1 | PAD_R1) ? 1 : 0; }

int ZrgPadIsLR(void) {
  const sPadButtons &w = word();
  const bool l_new = w.pressed & PAD_L1, r_new = w.pressed & PAD_R1;
  const bool l_held = w.held & PAD_L1, r_held = w.held & PAD_R1;
  return (l_new && r_held) || (r_new && l_held) ? 1 : 0;
}
