// The mod options' hooks in battle: extra logic steps for the battle speed
// and mash-to-fast-forward options, with the pad's edges hidden from them.
#pragma once
#include "game1/battle/calc.h"
#include "platform/console/types.h"

extern "C" {
// How many logic-only steps run before the frame.
s32 zmodBattleExtraSteps(s32 dispMode, s32 execState);
void zmodPadHide(void);
void zmodPadRestore(void);
struct sMonsGain;
// The mod options' reward scaling of the gains before they are shared.
void zmodRewardsApply(sMonsGain *gains);
// The mod options' last word on a computed hit: enemy damage to the party by
// difficulty and the infinite HP and EP cheats, the party's one-hit kill.
void zmodHitAdjust(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit);
}
