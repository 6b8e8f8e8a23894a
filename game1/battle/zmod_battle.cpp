// Extra steps run the battle's logic again without drawing; a press must be
// seen once, by the frame's own step, so the edge words are hidden from the
// extra ones (held words stay visible).
#include "game1/battle/zmod_battle.h"

#include "game1/engine/pad.h"
#include "platform/console/services.h"
#include "game1/menu/mod_options.h"

namespace {

constexpr s32 MASH_FRAMES = 12;
constexpr s32 MASH_STEPS = 3;
constexpr s32 EXEC_SCENARIO = 3;  // an action scenario plays
constexpr u16 MASH_BUTTONS = ZGL_PAD_CIRCLE | ZGL_PAD_CROSS;

struct ZmodBattleState {
  s32 mashTimer;
  u16 savedPad[6];
};
ZmodBattleState zb;

u16 *edge(int i) {
  sPadButtons &w = i < 3 ? PadData[0].word1 : PadData[0].word2;
  u16 *words[3] = {&w.pressed, &w.repeat, &w.released};
  return words[i % 3];
}

}  // namespace

extern "C" {

s32 zmodBattleExtraSteps(s32 dispMode, s32 execState) {
  if (dispMode != 1) return 0;
  const sModOptions *o = zmodOpt();
  const s32 base = o->battleSpeed ? 1 : 0;
  if (!o->mash || execState != EXEC_SCENARIO) {
    zb.mashTimer = 0;
    return base;
  }
  if (PadData[0].word1.pressed & MASH_BUTTONS) {
    zb.mashTimer = MASH_FRAMES - 1;
    return MASH_STEPS;
  }
  if (zb.mashTimer <= 0) return (PadData[0].word1.held & MASH_BUTTONS) ? MASH_STEPS : base;
  --zb.mashTimer;
  return MASH_STEPS;
}

void zmodPadHide(void) {
  for (int i = 0; i < 6; ++i) {
    zb.savedPad[i] = *edge(i);
    *edge(i) = 0;
  }
}

void zmodPadRestore(void) {
  for (int i = 0; i < 6; ++i) *edge(i) = zb.savedPad[i];
}

// The hit adjustments of the mod options come with their option pages:
// until then a hit stays as computed.
void zmodHitAdjust(sObjWork *, const sBattleAction *, sBattleHit *) { PC_STUB("battle", "zmodHitAdjust"); }

// Least form until the reward options land: the gains as the battle left them.
void zmodRewardsApply(sMonsGain *) { PC_STUB("battle", "zmodRewardsApply"); }

}  // extern "C"
