// Extra steps run the battle's logic again without drawing; a press must be
// seen once, by the frame's own step, so the edge words are hidden from the
// extra ones (held words stay visible).
#include "game1/battle/zmod_battle.h"

#include "game1/battle/battle_after.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/unit.h"
#include "game1/console_game1.h"
#include "game1/engine/pad.h"
#include "game1/menu/mod_options.h"

namespace {

constexpr s32 EXEC_SCENARIO = 3;  // an action scenario plays
constexpr s32 HIT_TYPE_MISS = 0, HIT_TYPE_HP = 1, HIT_TYPE_EP = 3;
constexpr u8 DIFFICULTY_HARD = 3;

// Pointers rather than values, so that hiding and restoring act on the live pad words.
u16 *edges1() { return &PadData[0].word1.pressed; }
u16 *edges2() { return &PadData[0].word2.pressed; }

}  // namespace

extern "C" {

// Outside display mode 1 there are no extra steps. The pressed word is read live here, so the
// count has to be taken before zmodPadHide hides the edges.
s32 zmodBattleExtraSteps(s32 dispMode, s32 execState) {
  if (dispMode != 1) return 0;
  const sModOptions *o = zmodOpt();
  return battleExtraSteps(o->battleSpeed, o->mash, execState == EXEC_SCENARIO, PadData[0].word1.pressed,
                          PadData[0].word1.held);
}

void zmodPadHide(void) { battlePadHide(edges1(), edges2()); }
void zmodPadRestore(void) { battlePadRestore(edges1(), edges2()); }

// Changes the gains in place, so a second call would scale them again. One multiplier serves exp,
// tp, ep and sp; money has its own.
void zmodRewardsApply(sMonsGain *gains) {
  if (!gains) return;
  const s32 p = zmodPointsMul(), m = zmodMoneyMul();
  gains->exp = scale(gains->exp, p, 9999999);
  gains->tp = scale(gains->tp, p, 9999);
  gains->ep = scale(gains->ep, p, 9999);
  gains->sp = scale(gains->sp, p, 9999);
  gains->money = scale(gains->money, m, 999999999);
}

// Rewrites the hit in place. The low byte of atr is the hit type; hits within one side pass
// through unchanged.
void zmodHitAdjust(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit) {
  if (!attacker || !action || !hit) return;
  const sObjWork *target = action->target;
  const UnitPara *tp = target ? unit_para(target) : nullptr;
  if (!tp) return;
  const sModOptions *o = zmodOpt();
  const bool enemy_attacks = attacker->flags & UNIT_F_ENEMY, enemy_hit = target->flags & UNIT_F_ENEMY;
  const s32 type = hit->atr & 0xFF;
  if (enemy_attacks && !enemy_hit) {
    // The cheats are tested before the difficulty, so a zeroed hit is not doubled. With the EP
    // cheat alone, an HP hit of 40 on Hard still goes through the doubling.
    if (type == HIT_TYPE_HP && (o->cheats & PC_MOD_CHEAT_HP)) hit->dmg = 0;
    else if (type == HIT_TYPE_EP && (o->cheats & PC_MOD_CHEAT_EP)) hit->dmg = 0;
    else if ((type == HIT_TYPE_HP || type == HIT_TYPE_EP) && o->difficulty == DIFFICULTY_HARD)
      hit->dmg = scale(hit->dmg, 2, 9999);
  } else if (!enemy_attacks && enemy_hit && (o->cheats & PC_MOD_CHEAT_ONE_HIT) &&
             (type == HIT_TYPE_MISS || type == HIT_TYPE_HP) && !(cfEventGet() & BAT_EV_NO_PARTY_DAMAGE)) {
    // Only the type byte is replaced and the other attribute bits stay, which turns a miss into an
    // HP hit for the target's full HPMAX.
    hit->atr = (hit->atr & ~0xFF) | HIT_TYPE_HP;
    hit->knock = 1;
    hit->dmg = tp->HPMAX;
  }
}

}  // extern "C"
