// The interpreter runs a unit's commands one battle step at a time; every
// command that finishes at once hands over to the next in the same step. A
// command that waits (a motion, a fade, a move) is ended after its bound so
// a goal that cannot be reached never holds the battle.
#include "game2/battle/unit_cmd.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/load.h"
#include "game2/battle/script_events.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/effect/load_queue.h"
#include "game2/effect/scheduler.h"
#include "game2/script/battle_natives.h"
#include "platform/console/log.h"

namespace {

// A handler returns non-zero once its command is finished and 0 to be called again on the next
// battle step. It keeps its place between calls in the command itself, through step().
typedef s32 (*UnitCmdFunc)(BattleUnit *u, ObjCmd *c);

// Heights rise from 0 to 3 in shrinking increments (1.064, then 0.778, down to 0.017), so a rise
// slows towards its top. Read backwards, the same table gives a fall that starts slowly.
constexpr f32 RAMP[UNIT_RAMP_STEPS] = {0.0f, 1.064f, 1.842f, 2.378f, 2.717f, 2.904f, 2.983f, 3.0f};
// An eighth, matching the eight ramp entries: eight shares make up the whole distance.
constexpr f32 KNOCK_SHARE = 0.125f;
constexpr s32 FX_UNIT = 320, FX_DOWN = 310;
constexpr s32 KEY_WAITS_LONG = 125;
constexpr u32 ENTRY_NO_MOVE_EFFECT = 0x2000, ENTRY_NO_DEATH_FADE = 0x80;
// Bits of status group 3 that dead() carries across its status reset.
constexpr u32 KEPT_AT_DEATH[] = {0x400, 0x800, 0x2000, 0x4000};
constexpr s32 STATUS_KEPT_GROUP = 3;
constexpr s32 SKILL_CATEGORY = 512, SKILL_CLEARS_STATUS = 81;
constexpr s32 LARGE_SIZE = 3;
constexpr s32 TURN_STEPS = 4;  // unfinished calls before a turn snaps to its goal

// Shared by all units: the first full command list of a battle is logged, and later ones stay
// silent until unit_cmd_battle_reset.
bool droppedSaid = false;

// The queue entry's cleared field serves as the handler's state counter, where 0 means not
// started. The reference lets a handler advance the stored command directly.
s32 &step(ObjCmd *c) { return c->cleared; }
BattleEntry *E(BattleUnit *u) { return u->entry; }
s32 key_of(const BattleUnit *u) { return u->entry ? u->entry->key : 0; }
// A unit without an entry reads as 0, which is DOWN_STANDING.
s32 down(const BattleUnit *u) { return u->entry ? u->entry->downState : 0; }
void set_down(BattleUnit *u, s32 d) {
  if (u->entry) u->entry->downState = (s8)d;
}
// Only drops the busy flag; no memory is released and the unit stays on the field.
void free_unit(BattleUnit *u) { u->flags &= ~UNIT_BUSY; }
bool fade_over(const BattleUnit *u) { return u->fade == nullptr; }
// One less than unitCurrentPhase, so the tests below for 31, 33 and 38 match a current phase of
// 32, 34 and 39.
s32 mode(const BattleUnit *u) { return unitCurrentPhase(u) - 1; }
void voice(BattleUnit *u, s32 n) { seObjectVoiceStartDefault(u, n); }
// Packs the group above a 12-bit variant: group 310 with variant 21 gives 310 * 4096 + 21 =
// 1269781. The variant is not masked, so it must stay below 4096 or it runs into the group.
s32 effect_key(s32 group, s32 variant) { return (s32)(((u32)group & 0xFFFFFF) << 12 | (u32)variant); }
bool knocked_or_launched(const BattleUnit *u) { return down(u) == DOWN_KNOCKED || down(u) == DOWN_LAUNCHED; }
// A knocked or launched unit keeps its pose, since refreshing the phase would replace it. A
// staggered unit is refreshed like a standing one.
void rest_unless_down(BattleUnit *u) {
  if (!knocked_or_launched(u)) unitRefreshPhase(u);
}

s32 run(BattleUnit *u, ObjCmd *c);

// The entry hands over to another command, which runs in this same call.
s32 become(BattleUnit *u, ObjCmd *c, s32 code) {
  // The code is overwritten in the queue entry, so later steps dispatch straight to the new
  // command. Its arguments stay as they were, and the new handler reads them as its own.
  c->code = code;
  // Without this reset the new handler would start in the middle, at the step the old one had
  // reached.
  step(c) = 0;
  return run(u, c);
}

// Step 0 plays the phase; the next calls wait for it.
s32 play_then(BattleUnit *u, ObjCmd *c, s32 phase, s32 v, bool rest, bool frees) {
  if (step(c) == 0) {
    unitSetPhase(u, phase);
    if (v) voice(u, v);
    step(c) = 1;
    return 0;
  }
  // The motion is first asked about on the call after the one that set it, so even a motion that
  // ends at once takes two calls.
  if (!unitIsDone(u)) return 0;
  if (rest) unitRefreshPhase(u);
  if (frees) free_unit(u);
  return 1;
}

s32 noop(BattleUnit *, ObjCmd *) { return 1; }

// Starts the motion of the technique record in arg 0, timed when the record has a motion value.
// With no record nothing is started, and the command just waits for whatever phase the unit is in.
s32 set_phase(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    if (const TecRecord *t = tecRecordGet(c->arg[0])) {
      const u8 *b = (const u8 *)t;
      if (t->motion) unitSetTimedPhase(u, t->motionPhase);
      else unitSetPhase(u, t->motionPhase);
      if (b[9] & 1) u->flags |= UNIT_TECHNIQUE_MARK;
      // Tested after byte 9, so a record with both bits set ends with the mark cleared.
      if (b[18] & 0x10) u->flags &= ~UNIT_TECHNIQUE_MARK;
    }
    step(c) = 1;
    return 0;
  }
  return unitIsDone(u);
}

// Pays out what a charge earns: EP and HP by skill, then a level or current gain depending on
// which key range the unit is in. Keys outside both ranges get only the skill gains.
void charge_gains(BattleUnit *u) {
  BattleEntry *e = E(u);
  if (!e) return;
  const s32 ep = calcSkill(e, SKILL_CATEGORY, 0x8000), hp = calcSkill(e, SKILL_CATEGORY, 0x800);
  if (ep > 0) {
    // The skill value is a percentage of the maximum: 10 with a maxEp of 250 gives 25. Integer
    // division drops the fraction.
    const s32 gain = ep * e->record.maxEp / 100;
    calcEp(e, gain);
    objDmgNumCreate(u, gain, 4, -50);
  }
  if (hp > 0) {
    const s32 gain = hp * e->record.maxHp / 100;
    calcHp(e, gain);
    // Moved up to -100 when the EP number already stands at -50, so that the two do not cover each
    // other.
    objDmgNumCreate(u, gain, 2, ep > 0 ? -100 : -50);
  }
  if (e->key >= 1 && e->key < BATTLE_KEY_MECH_FIRST) {
    const s32 extra = calcSkill(e, SKILL_CATEGORY, 0x2000);
    // The roll is made only when the skill gives something: half the time its value replaces the
    // normal gain of 1, it is not added to it.
    unitLevelAdd(e, extra > 0 && ov01RollPercent(50) ? extra : 1);
  } else if (e->key >= BATTLE_KEY_MECH_FIRST && e->key <= BATTLE_KEY_PARTY_LAST) {
    const s32 extra = calcSkill(e, SKILL_CATEGORY, 0x1000);
    unitCurrentAdd(e, 100 + (extra > 0 ? extra : 0));
    if (calcSkillEquChk(e, SKILL_CLEARS_STATUS)) calcStatResetCha(e);
  }
}

// An enemy is marked charged and finishes in the same call, with no motion and no gains. Other
// units play phase 26 first and collect charge_gains when it ends.
s32 stat_effect(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitEffectStart(u, FX_UNIT, 9);
    seVoiceStartTagged(2, 3);
    if (u->flags & UNIT_ENEMY) {
      u->flags |= UNIT_CHARGED;
      return 1;
    }
    unitSetPhase(u, 26);
    step(c) = 1;
    return 0;
  }
  if (!unitIsDone(u)) return 0;
  charge_gains(u);
  u->flags |= UNIT_CHARGED;
  return 1;
}

s32 action(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitSetPhase(u, 20);
    s32 key = 0, variant = 0;
    unitActionKey(u, &key, &variant);
    unitEffectStart(u, key, variant);
    // Selector 9 lasts only as long as the motion; the finishing call puts it back to 0.
    unitSetSelector(u, 9);
    voice(u, 8);
    step(c) = 1;
    return 0;
  }
  if (!unitIsDone(u)) return 0;
  unitSetSelector(u, 0);
  unitRefreshPhase(u);
  return 1;
}

s32 play_voice(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitSetPhase(u, 23);
    voice(u, 9);
    // The stream differs when arg 1 resolves to this same unit: 1 for itself, 2 for another unit
    // or none.
    streamPlayByKey(u, unitPtrGet(c->arg[1]) == u ? 1 : 2);
    step(c) = 1;
    return 0;
  }
  if (!unitIsDone(u)) return 0;
  unitRefreshPhase(u);
  return 1;
}

// Takes the unit off the field and lets go of its data. The effect set and voice bank are held
// until the fade is over, because the unit is still being shown until then.
s32 release(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitEffectStartMode(u, FX_UNIT, 8);
    unitFadeOut(u);
    step(c) = 1;
    return 0;
  }
  if (!fade_over(u)) return 0;
  const s32 key = key_of(u);
  dataSlotFlagClear(key);
  if (u->entry) sefReleaseID(u->entry->record.effectSet);
  if (u->entry) handleFree(u->entry->voiceBank);
  dataSlotVoiceReset(key);
  // Comes last, since the lines above still read the unit's entry. The run loop notices that the
  // slot is gone and leaves the queue alone.
  unitRemove(u);
  return 1;
}

// The snapshot is loaded between a fade out and a fade in, so the jump in pose or position is not
// seen.
s32 load_snapshot(BattleUnit *u, ObjCmd *c) {
  switch (step(c)) {
    case 0:
      unitFadeOut(u);
      step(c) = 1;
      return 0;
    case 1:
      if (!fade_over(u)) return 0;
      unitLoadSnapshot(u, c->arg[0]);
      unitFadeIn(u);
      step(c) = 2;
      return 0;
    default:
      return fade_over(u) ? 1 : 0;
  }
}

s32 battle_transition(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitFadeOut(u);
    step(c) = 1;
    return 0;
  }
  if (!fade_over(u)) return 0;
  // The key tells the sides apart: a unit above the party range ends the battle as an enemy that
  // left, any other as an escape.
  tgtSelectState.endRequest = key_of(u) > BATTLE_KEY_PARTY_LAST ? TGT_END_ENEMY_LEFT : TGT_END_ESCAPED;
  free_unit(u);
  return 1;
}

s32 refresh_phase(BattleUnit *u, ObjCmd *) {
  unitRefreshPhase(u);
  return 1;
}

s32 unbind(BattleUnit *u, ObjCmd *) {
  u->flags = (u->flags & ~UNIT_BUSY) | UNIT_TURN_DONE;
  // A unit that is out does not get its status effects switched back on.
  if (!(u->flags & UNIT_OUT)) statEffOn(u);
  rest_unless_down(u);
  return 1;
}

// Picks the reaction to a hit from its kind and the unit's down state, then hands over. A unit
// already in the state the hit would cause only cries out; every case not singled out here goes to
// mode_start.
s32 dmg(BattleUnit *u, ObjCmd *c) {
  const s32 kind = c->arg[0];
  if (kind == 4 && down(u) == DOWN_STAGGERED) {
    voice(u, 13);
    // The arguments carry over, so mode_ramp sees kind 4: it plays phase 32 or 33 by arg 1 and
    // sets DOWN_LAUNCHED.
    return become(u, c, UNIT_CMD_MODE_RAMP);
  }
  if ((kind == 4 && down(u) == DOWN_LAUNCHED) || (kind == 3 && down(u) == DOWN_KNOCKED)) {
    free_unit(u);
    voice(u, kind == 4 ? 13 : 14);
    return 1;
  }
  return become(u, c, UNIT_CMD_MODE_START);
}

s32 eva(BattleUnit *u, ObjCmd *c) { return play_then(u, c, 24, 11, true, true); }
s32 def(BattleUnit *u, ObjCmd *c) { return play_then(u, c, 25, 12, true, true); }

// Plays a unit's death: state and status are settled at once, then the effect is waited out, and a
// unit beyond the party range fades and is removed. The move key is fetched on every call because
// both the start and the wait need it.
s32 dead(BattleUnit *u, ObjCmd *c) {
  BattleEntry *e = E(u);
  s32 move_key = 0, move_variant = 0;
  unitMoveKey(u, &move_key, &move_variant);
  switch (step(c)) {
    case 0: {
      u->flags |= UNIT_OUT;
      // A unit already lying down keeps that pose instead of playing phase 42, unless
      // unitDeadSpecChk asks for the full motion.
      if (!(down(u) == DOWN_KNOCKED && !unitDeadSpecChk(u))) {
        unitSetPhase(u, 42);
        if (down(u) == DOWN_STAGGERED) set_down(u, DOWN_STANDING);
      }
      if (turn_stock().turnEnd) turn_stock().turnEnd(u);
      if (e) {
        bool kept[4];
        // Read before the reset and set again after it, so these four outlast the death whatever
        // the reset clears.
        for (s32 i = 0; i < 4; ++i) kept[i] = calcStatGet(e, STATUS_KEPT_GROUP, KEPT_AT_DEATH[i]) != 0;
        calcStatResetCha(e);
        for (s32 i = 0; i < 4; ++i)
          if (kept[i]) calcStatSet(e, STATUS_KEPT_GROUP, KEPT_AT_DEATH[i]);
        e->receivedCount = 0;
        e->comboCount = 0;
      }
      voice(u, 5);
      streamPlayByKey(u, 4);
      if (!(e && (e->record.flags & ENTRY_NO_MOVE_EFFECT))) unitEffectStart(u, move_key, move_variant);
      step(c) = 1;
      return 0;
    }
    case 1:
      // Key 125 waits by count instead of by effect: it goes on waiting while steps is 240 or less
      // and moves on at 241. For the others the wait ends when the effect's key is free.
      if (key_of(u) == KEY_WAITS_LONG ? u->cmd.steps <= UNIT_CMD_KEY125_STEPS
                                      : !unitEffectKeyFree(u, move_key, move_variant))
        return 0;
      free_unit(u);
      if (key_of(u) <= BATTLE_KEY_PARTY_LAST) return 1;  // the party stays on the field
      if (!(e && (e->record.flags & ENTRY_NO_DEATH_FADE))) {
        unitFadeOut(u);
        step(c) = 2;
        return 0;
      }
      // An entry with the no-fade flag skips step 2 and is removed in this same call.
      break;
    case 2:
      if (!fade_over(u)) return 0;
      break;
    default:
      break;
  }
  if (key_of(u) > BATTLE_KEY_PARTY_LAST) unitRemove(u);
  return 1;
}

s32 mot(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitSetPhase(u, c->arg[0]);
    // With arg 1 at 0 the motion is only started, and the next command runs in the same battle
    // step. Otherwise the queue waits for its end.
    if (c->arg[1] == 0) return 1;
    step(c) = 1;
    return 0;
  }
  return unitIsDone(u);
}

// Sets the goal first, because the command it turns into works towards it, then chooses jump,
// hover or run by the entry's moveKind. A missing entry gives -1, which ends the command without a
// move.
s32 move_cha(BattleUnit *u, ObjCmd *c) {
  unitCmdDstSet(u, 3, 0);
  switch (u->entry ? u->entry->record.moveKind : -1) {
    case 2: return become(u, c, UNIT_CMD_MOVE_CHA_JUMP);
    case 3: return become(u, c, UNIT_CMD_MOVE_CHA_HOVER);
    case 0: case 1: case 4: return become(u, c, UNIT_CMD_MOVE_CHA_RUN);
    default: return 1;
  }
}

s32 move_pos(BattleUnit *u, ObjCmd *c) {
  unitCmdDstSet(u, 4, 1);
  // The turn counts as done before the unit has travelled back. The flag stays down for the whole
  // trip, as the run loop raises it only on a command's first call.
  u->flags = (u->flags & ~UNIT_BUSY) | UNIT_TURN_DONE;
  switch (u->entry ? u->entry->record.moveKind : -1) {
    case 3: return become(u, c, UNIT_CMD_MOVE_POS_HOVER);
    case 0: case 2: case 4: return become(u, c, UNIT_CMD_MOVE_POS_JUMP);
    default: return 1;
  }
}

s32 phase14_wait(BattleUnit *u, ObjCmd *c) { return play_then(u, c, 14, 0, false, false); }
s32 phase18_wait(BattleUnit *u, ObjCmd *c) { return play_then(u, c, 18, 0, false, false); }

// The heading is worked out before the snap, and published last so that the turned pose is what
// others see.
void turn_at_once(BattleUnit *u) {
  objPoseHeadingUpdate(u, 0);
  slideSnapAngleToGoal(&u->motion);
  objPosePublish(u);
}

s32 pose_arrive(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitCmdDstSet(u, 1, 0);
    unitCmdVASet(u, 3);
    turn_at_once(u);
    unitSetPhase(u, 15);
    step(c) = 1;
    return 0;
  }
  return unitCmdMoveCalc(u);
}

s32 pose_arrive_wait(BattleUnit *u, ObjCmd *c) {
  switch (step(c)) {
    case 0:
      unitCmdDstSet(u, 0, 1);
      unitCmdVASet(u, 4);
      unitSetPhase(u, 18);
      step(c) = 1;
      return 0;
    case 1:
      if (!unitCmdMoveCalc(u)) return 0;
      unitSetPhase(u, 19);
      step(c) = 2;
      return 0;
    default:
      return unitIsDone(u);
  }
}

void turn_step(BattleUnit *u) {
  slideAngleStep(&u->motion);
  objPosePublish(u);
}

// When runEffGet leaves both values at 0, the unit's own effect set with variant 9 is used.
// move_run calls this at the start and end of the run, and both calls must agree to reach the same
// effect.
void run_effect(s32 *key, s32 *variant, const BattleUnit *u) {
  runEffGet(key, variant);
  if (*key == 0 && *variant == 0) {
    *key = u->entry ? u->entry->record.effectSet : 0;
    *variant = 9;
  }
}

s32 move_run(BattleUnit *u, ObjCmd *c) {
  switch (step(c)) {
    case 0:
      unitSetPhase(u, 4);
      objPoseHeadingUpdate(u, 0);
      // Scaled after objPoseHeadingUpdate, so the turn is spread out over the starting motion: a
      // step of 90 becomes 9. Turning goes on only while phase 4 plays.
      u->motion.headingStep /= 10.0f;
      turn_step(u);
      step(c) = 1;
      return 0;
    case 1: {
      turn_step(u);
      if (!unitIsDone(u)) return 0;
      unitSetPhase(u, 5);
      unitCmdVASet(u, 1);
      s32 key = 0, variant = 0;
      run_effect(&key, &variant, u);
      unitEffectStart(u, key, variant);
      voice(u, 1);
      step(c) = 2;
      return 0;
    }
    default: {
      if (!unitCmdMoveCalc(u)) return 0;
      s32 key = 0, variant = 0;
      run_effect(&key, &variant, u);
      // Addresses the effect started on setting off by packing its key and variant again.
      sefApplyRecordMode(u, effect_key(key, variant), 6);
      return 1;
    }
  }
}

void land(BattleUnit *u) {
  u->flags |= UNIT_LANDED;
  // The fetch precedes the copy, so the position published below is exactly the goal and not the
  // fetched one.
  objPoseFetch(u);
  memcpy(u->motion.pos, u->motion.goal, 3 * sizeof(f32));
  objPosePublish(u);
  // Undoes the stretch that jump() set from the distance.
  unitSetVectorZ(u, 1.0f);
}

// Kind 3 jumps to the target, kind 4 back to a position, its back first.
s32 jump(BattleUnit *u, ObjCmd *c, s32 kind) {
  const bool back = kind == 4;
  switch (step(c)) {
    case 0: {
      objPoseHeadingUpdate(u, back ? 1 : 0);
      turn_step(u);
      const s32 size = u->entry ? u->entry->record.sizeClass : 0;
      // Stretches the motion to the distance: a length of 12 gives 4.0 for sizes up to 3 and 1.2
      // for larger ones. land() sets it back to 1.
      unitSetVectorZ(u, unitCmdLenGet(u) / (size > LARGE_SIZE ? 10.0f : 3.0f));
      unitSetPhase(u, back ? 9 : 4);
      step(c) = 1;
      return 0;
    }
    case 1:
      if (!unitIsDone(u)) return 0;
      voice(u, 2);
      unitSetPhase(u, back ? 10 : 7);
      step(c) = 2;
      return 0;
    case 2:
      if (!unitIsDone(u)) return 0;
      // The jump to a target lands here, and phase 6 plays on without being waited for. The jump
      // back has one more motion, phase 11, and takes its final position only after that.
      if (!back) {
        land(u);
        unitSetPhase(u, 6);
        return 1;
      }
      unitSetPhase(u, 11);
      step(c) = 3;
      return 0;
    default:
      if (!unitIsDone(u)) return 0;
      land(u);
      return 1;
  }
}

// Kind 5 hovers to the target, kind 6 back to position slot a0.
s32 hover(BattleUnit *u, ObjCmd *c, s32 kind) {
  const bool back = kind == 6;
  switch (step(c)) {
    case 0:
      voice(u, 1);
      unitFadeOut(u);
      step(c) = 1;
      return 0;
    case 1:
      // The unit is moved only once it has faded out, so the change of place is not seen.
      if (!fade_over(u)) return 0;
      objPoseHeadingUpdate(u, back ? 1 : 0);
      turn_step(u);
      if (back) {
        unitLoadSnapshot(u, c->arg[0]);
      } else {
        memcpy(u->motion.pos, u->motion.goal, 3 * sizeof(f32));
        objPosePublish(u);
      }
      unitRefreshPhase(u);
      step(c) = 2;
      return 0;
    case 2:
      // The way out ends on the step after arrival, with its bind flags cleared and status effects
      // on. Only the way back starts a fade in here and waits for it.
      if (!back) {
        unitClearBindFlags(u);
        statEffOn(u);
        return 1;
      }
      unitFadeIn(u);
      step(c) = 3;
      return 0;
    default:
      return fade_over(u) ? 1 : 0;
  }
}

s32 move_cha_run(BattleUnit *u, ObjCmd *c) { return move_run(u, c); }
s32 move_pos_jump(BattleUnit *u, ObjCmd *c) {
  if (!jump(u, c, 4)) return 0;
  // Reached once, on the call in which the jump reports its end.
  unitCmdMoveNext(u, 1);
  return 1;
}
s32 move_cha_jump(BattleUnit *u, ObjCmd *c) { return jump(u, c, 3); }
s32 move_cha_hover(BattleUnit *u, ObjCmd *c) { return hover(u, c, 5); }
s32 move_pos_hover(BattleUnit *u, ObjCmd *c) {
  if (!hover(u, c, 6)) return 0;
  unitCmdMoveNext(u, 1);
  return 1;
}

void set_height(BattleUnit *u, f32 y) {
  // Position and goal get the same height, so no vertical distance is left between them.
  u->motion.pos[1] = u->motion.goal[1] = y;
  objPosePublish(u);
}

// Lifts a launched unit along the ramp. Step 0 falls through, so the first call already sets
// height 0.0; calls one to eight set the eight heights up to 3.0, and the ninth frees the unit and
// starts the effect.
s32 mode_ramp(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitSetPhase(u, unitCmdCodeGet(c->arg[0], c->arg[1]));
    // Argument 3 is used as the ramp index, so a value passed in by the caller is lost.
    c->arg[3] = 0;
    set_down(u, unitCmdModeGet(c->arg[0]));
    step(c) = 1;
  }
  if (step(c) == 1) {
    if (c->arg[3] < UNIT_RAMP_STEPS) {
      set_height(u, unitPoseRamp(c->arg[3]++, 0));
      return 0;
    }
    step(c) = 2;
  }
  free_unit(u);
  unitEffectStart(u, FX_DOWN, 21);
  return 1;
}

// Puts a unit back on its feet at its own position slot. The busy flag is dropped at the start,
// while the motion still has to play.
s32 move_ratio(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    set_down(u, DOWN_STANDING);
    if (const EffectPos *p = effectPosGet(u->entry ? u->entry->positionSlot : -1)) {
      // Slot coordinates are in hundredths: 250 becomes 2.5. Without a slot the unit keeps its x
      // and z, and only its height goes to 0.
      u->motion.pos[0] = (f32)p->x / 100.0f;
      u->motion.pos[2] = (f32)p->z / 100.0f;
    }
    u->motion.pos[1] = 0.0f;
    objPosePublish(u);
    unitSetPhase(u, mode(u) == 38 ? 41 : 38);
    free_unit(u);
    step(c) = 1;
    return 0;
  }
  if (!unitIsDone(u)) return 0;
  unitRefreshPhase(u);
  return 1;
}

BattleUnit *last_attacker(const BattleUnit *u) {
  if (!u->entry || !u->entry->lastHitBy) return nullptr;
  BattleUnit *a = (BattleUnit *)(uintptr_t)u->entry->lastHitBy;
  // A unit without a valid number is treated as no attacker, so a stored pointer is not used once
  // its unit has left the table.
  return unitNoGet(a) >= 0 ? a : nullptr;
}

// Brings a launched unit down while it is carried to its goal. The first movement happens in the
// same call as the setup, and the command ends on arrival, not at the end of the ramp.
s32 move_ramp(BattleUnit *u, ObjCmd *c) {
  ObjStd &m = u->motion;
  if (step(c) == 0) {
    set_down(u, DOWN_KNOCKED);
    // Read before unitSetPhase below changes the phase it depends on.
    const bool flying = mode(u) == 31;
    unitFaceTarget(u, flying ? 0 : 1, last_attacker(u));
    // A goal 4.0 away on x gives a speed of 0.5. Height is left out, as the ramp drives it.
    m.vel[0] = (m.goal[0] - m.pos[0]) * KNOCK_SHARE;
    m.vel[2] = (m.goal[2] - m.pos[2]) * KNOCK_SHARE;
    m.vel[1] = 0.0f;
    m.acc[0] = m.acc[1] = m.acc[2] = 0.0f;
    c->arg[3] = 0;
    unitSetPhase(u, flying ? 34 : 35);
    sefApplyRecordMode(u, effect_key(FX_DOWN, 21), 1);
    step(c) = 1;
  }
  if (c->arg[3] < UNIT_RAMP_STEPS) {
    // The fall reads 3.0, 2.983 and so on to 0.0. The goal follows the position, so the height
    // never counts as distance still to go.
    m.pos[1] = m.goal[1] = unitPoseRamp(c->arg[3]++, 1);
  }
  if (!unitCmdMoveCalc(u)) return 0;
  unitSetPhase(u, mode(u) == 33 ? 36 : 39);
  unitEffectStart(u, FX_DOWN, 20);
  voice(u, 14);
  if (u->flags & UNIT_THINKS) unitScriptPairEventSend(u, 2);
  free_unit(u);
  return 1;
}

s32 finish(BattleUnit *u, ObjCmd *) {
  unitRefreshPhase(u);
  free_unit(u);
  return 1;
}

s32 bted(BattleUnit *u, ObjCmd *c) { return play_then(u, c, 44, 0, false, true); }

s32 just_free(BattleUnit *u, ObjCmd *) {
  free_unit(u);
  return 1;
}

s32 wake(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    u->flags &= ~UNIT_OUT;
    if (down(u) == DOWN_KNOCKED) {
      // Unlike become(), this waits for the next battle step. The step is still 0, so move_ratio
      // starts from its beginning.
      c->code = UNIT_CMD_MOVE_RATIO;
      return 0;  // runs from the next step
    }
    unitSetPhase(u, 43);
    step(c) = 1;
    return 0;
  }
  if (!unitIsDone(u)) return 0;
  unitRefreshPhase(u);
  free_unit(u);
  return 1;
}

s32 turn(BattleUnit *u, ObjCmd *c) {
  if (step(c) == 0) {
    unitCmdDstSet(u, c->arg[3] ? 0 : 1, c->arg[3] ? 2 : 0);
    objPoseHeadingUpdate(u, 0);
    // Units above size 3 turn at a quarter of the step.
    if (u->entry && u->entry->record.sizeClass > LARGE_SIZE) u->motion.headingStep /= 4.0f;
    step(c) = 1;
  }
  // steps counts the unfinished calls so far and is 0 on the first, so calls one to five turn
  // gradually and the sixth snaps.
  if (u->cmd.steps > TURN_STEPS) {
    slideSnapAngleToGoal(&u->motion);
    objPosePublish(u);
    return 1;
  }
  const s32 there = slideAngleStep(&u->motion);
  objPosePublish(u);
  return there;
}

s32 stream_play(BattleUnit *u, ObjCmd *) {
  seVoiceStartTagged(2, 2);
  streamPlayByKey(u, 3);
  return 1;
}

s32 remove_unit(BattleUnit *u, ObjCmd *) {
  unitRemove(u);
  return 1;
}

s32 finish_refresh(BattleUnit *u, ObjCmd *) {
  rest_unless_down(u);
  free_unit(u);
  return 1;
}

// Plays the direct reaction to a hit. The unit is freed as soon as the motion starts, although the
// command itself still waits for the end.
s32 mode_start(BattleUnit *u, ObjCmd *c) {
  const s32 kind = c->arg[0];
  if (step(c) == 0) {
    set_down(u, unitCmdModeGet(kind));
    unitSetPhase(u, unitCmdCodeGet(kind, c->arg[1]));
    voice(u, kind == 3 ? 14 : kind == 1 ? 16 : 15);
    unitSetSelector(u, 6);
    free_unit(u);
    // A knock-down moves the unit to its goal on x and z at once and keeps its height. Arg 1 does
    // double duty here: it picks the phase and is also handed to unitFaceTarget.
    if (kind == 3) {
      unitFaceTarget(u, c->arg[1], unitPtrGet(c->arg[2]));
      u->motion.pos[0] = u->motion.goal[0];
      u->motion.pos[2] = u->motion.goal[2];
      u->motion.goal[1] = u->motion.pos[1];
      objPosePublish(u);
    }
    step(c) = 1;
    return 0;
  }
  if (!unitIsDone(u)) return 0;
  // A knocked-down unit stays in its lying pose; the other kinds return to their normal phase.
  if (kind != 3) unitRefreshPhase(u);
  return 1;
}

// Indexed by the command code, so the order must follow the UNIT_CMD_ values. Codes 0 and 15 share
// noop, 32 and 34 share just_free. A missing row would leave a null pointer at the end that run()
// would call.
const UnitCmdFunc kCommands[UNIT_CMD_CODES] = {
    noop,          set_phase,      stat_effect,   action,        play_voice,     release,       load_snapshot,
    battle_transition, refresh_phase, unbind,     dmg,           eva,            def,           dead,
    mot,           noop,           move_cha,      move_pos,      phase14_wait,   phase18_wait,  pose_arrive,
    pose_arrive_wait, move_cha_run, move_pos_jump, move_cha_jump, move_cha_hover, move_pos_hover, mode_ramp,
    move_ratio,    move_ramp,      finish,        bted,          just_free,      wake,          just_free,
    turn,          stream_play,    remove_unit,        finish_refresh, mode_start,
};

s32 run(BattleUnit *u, ObjCmd *c) {
  // Checked again here because a command can reach the queue without unitCmdSet or have its code
  // rewritten. Returning 1 lets the queue move past it.
  if (c->code < 0 || c->code >= UNIT_CMD_CODES) {
    pc_log("battle: unit %d's command %d is not in the table: dropped", (int)key_of(u), (int)c->code);
    return 1;
  }
  return kCommands[c->code](u, c);
}

bool slot_alive(const BattleUnit *u) { return (u->head.flags & OV01_SLOT_USED) != 0; }

}  // namespace

// The second field is the handler's step and must start at 0.
ObjCmd unit_cmd(s32 code, s32 a0, s32 a1, s32 a2, s32 a3) { return ObjCmd{code, 0, {a0, a1, a2, a3}}; }
void unit_cmd_battle_reset(void) { droppedSaid = false; }

extern "C" {

ObjCmd *unitCmdSet(BattleUnit *unit, const ObjCmd *command) {
  if (!unit || !command) return nullptr;
  if (command->code < 0 || command->code >= UNIT_CMD_CODES) {
    pc_log("battle: unit command %d is not in the table: dropped", (int)command->code);
    return nullptr;
  }
  // Returns the stored entry, or null when the list is full. Only that case is limited to one
  // message a battle; a bad code is logged each time.
  ObjCmd *e = dataLookupAppend(&unit->cmd, command);
  if (!e && !droppedSaid) {
    pc_log("battle: unit %d's command list is full: command %d dropped", (int)key_of(unit), (int)command->code);
    droppedSaid = true;
  }
  return e;
}

void unitCmdClear(BattleUnit *unit) {
  if (unit) objCmdClear(&unit->cmd);
}

s32 unitQueueIsEmpty(BattleUnit *unit) { return !unit || !objCmdPtrGet(&unit->cmd) ? 1 : 0; }

void unitRunCommands(BattleUnit *unit) {
  if (!unit) return;
  while (ObjCmd *c = objCmdPtrGet(&unit->cmd)) {
    // steps is 0 only on a command's first call, so a command that frees the unit early is not
    // marked busy again while it finishes.
    if (c->code != 0 && unit->cmd.steps == 0) unit->flags |= UNIT_BUSY;
    // Kept because run() may turn the entry into another command, and the log below names the one
    // this step began with.
    const s32 code = c->code;
    const s32 done = run(unit, c);
    // Must come before anything else touches the queue, which belongs to the unit.
    if (!slot_alive(unit)) return;  // the command removed the unit
    if (!done) {
      // The 1800th unfinished call ends the command. Its own closing steps are not run, so the
      // busy flag is dropped here, and the next command starts in the same battle step.
      if (++unit->cmd.steps < UNIT_CMD_WAIT_STEPS) return;
      pc_log("battle: unit %d's command %d waited %d steps: it ends", (int)key_of(unit), (int)code,
             (int)unit->cmd.steps);
      free_unit(unit);
    }
    objCmdNext(&unit->cmd);
  }
}

s32 unitCmdCodeGet(s32 kind, s32 flag) {
  static const s32 phase[5][2] = {{28, 29}, {30, 31}, {30, 31}, {36, 39}, {32, 33}};
  // Kinds outside 0 to 4 fall back to phase 1. Inside the table the flag picks the column: kind 3
  // with a flag gives 39, without one 36.
  if (kind < 0 || kind > 4) return 1;
  return phase[kind][flag ? 1 : 0];
}

s32 unitCmdModeGet(s32 kind) {
  switch (kind) {
    case 2: return DOWN_STAGGERED;
    case 3: return DOWN_KNOCKED;
    case 4: return DOWN_LAUNCHED;
    default: return DOWN_STANDING;
  }
}

f32 unitPoseRamp(s32 i, s32 falling) {
  if (i < 0 || i >= UNIT_RAMP_STEPS) return 0.0f;
  // Falling mirrors the index: i = 2 reads RAMP[5], which is 2.904.
  return RAMP[falling ? UNIT_RAMP_STEPS - 1 - i : i];
}

s32 unitCmdDeadSet(BattleUnit *unit) {
  // Setting UNIT_OUT below makes a second call return 0, so one death is queued once.
  if (!unit || !unit->entry || (unit->flags & UNIT_OUT) || unit->entry->hp != 0) return 0;
  // A launched unit must come down first. move_ramp leaves it DOWN_KNOCKED, and dead() then
  // normally keeps the lying pose.
  if (down(unit) == DOWN_LAUNCHED) {
    const ObjCmd c = unit_cmd(UNIT_CMD_MOVE_RAMP);
    dataLookupAppend(&unit->cmd, &c);
  } else if (down(unit) == DOWN_KNOCKED && unitDeadSpecChk(unit)) {
    const ObjCmd c = unit_cmd(UNIT_CMD_MOVE_RATIO);
    dataLookupAppend(&unit->cmd, &c);
  }
  const ObjCmd c = unit_cmd(UNIT_CMD_DEAD);
  dataLookupAppend(&unit->cmd, &c);
  unit->flags |= UNIT_OUT;
  return 1;
}

}  // extern "C"
