// The unit command interpreter. Commands come from turn control, the
// action scenario and the think scripts: an id outside the table is
// logged once and skipped. Motion numbers and motion events are disc data:
// a motion the actor lacks is not played (and counts as ended), and an
// event block is read only inside its motion file.
#include "game1/battle/unit_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/battle/battle_after.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/scenario.h"
#include "game1/battle/unit_move.h"
#include "game1/world/battle_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Motion time runs in seconds at 30 frames per second. This is the step given back to a paused
// motion when it has to play.
constexpr f32 FRAME = 1.0f / 30.0f;
constexpr u32 ANM_HURT = 0x20000000;  // hurt motions restart
constexpr u32 ANM_KIND_180 = 0xC0000000;
constexpr s32 BAD_IDS = 32;
constexpr s32 CARRIED = 3;  // commands a changed unit carries over

// Sound kinds and system sounds.
enum : s32 { SE_DAMAGE = 2, SE_BOARD = 23 };
enum : s32 { SYS_BOARD = 31, SYS_LEAVE = 32, SYS_DEATH = 33, SYS_DEATH_2000 = 34, SYS_DEATH_1000 = 35 };
enum : s32 { DECO_BOARD = 102, DECO_VAVE = 103 };
// Face and weapon motions.
enum : s32 { FACE_NORMAL = 53, FACE_STATUS = 55, FACE_VICTORY = 57, FACE_DAMAGE = 58, FACE_HEAVY = 59 };
enum : s32 { WPN_VAVE_END = 5, WPN_START = 47, WPN_VICTORY = 48, WPN_ATK_END = 50, WPN_ANY = 255 };

// Remembers up to 32 different unknown ids, so that a script repeating one every frame does not
// fill the log.
struct CmdState {
  s32 badIds[BAD_IDS];  // ids outside the table already logged
  s32 badNum;
};
PC_OVL_BSS(01) CmdState cs;

UnitPara *para_of(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
bool enemy(const sObjWork *u) { return u->flags & UNIT_F_ENEMY; }
// True for party-side kinds 1 to 16. Only these get the start and victory motions in unitCmdBtst
// and unitCmdBted.
bool character(const sObjWork *u) { return !enemy(u) && unit_character_kind(unit_kind(u)); }

s32 next(sObjWork *u) {
  unitCmdNext(u);
  return 0;
}

// Stand, then the next command.
s32 stand_next(sObjWork *u) {
  unitMotStandSet(u);
  return next(u);
}

// The face of normal times.
void face_normal(sObjWork *u) {
  const UnitPara *p = para_of(u);
  unitFaceMotSet(u, p && (p->ST[1] & 0x2000) ? FACE_STATUS : FACE_NORMAL);
}

// Asking also records: an id not yet in the list is added while there is room, and false tells the
// caller to log it.
bool logged_bad(s32 id) {
  for (s32 i = 0; i < cs.badNum; ++i)
    if (cs.badIds[i] == id) return true;
  if (cs.badNum < BAD_IDS) cs.badIds[cs.badNum++] = id;
  return false;
}

// The motion-event block's 16-bit word at byte `at`, inside its `size`.
bool mtd_word(const u8 *block, u32 size, u32 at, s32 *out) {
  // The first test keeps the unsigned subtraction from wrapping. With a size of 10, offset 8 is
  // read, offset 9 is refused because one byte is left, and offset 12 is refused before 10 - 12
  // can turn into a huge number.
  if (at > size || size - at < 2) return false;
  u16 v;
  // Copied by bytes, so the block needs no alignment. The word is then sign-extended: 0xFFFF comes
  // out as -1.
  memcpy(&v, block + at, 2);
  *out = (s16)v;
  return true;
}

// Dead: only the ownership bits stay.
constexpr u32 KEPT_FLAGS = (u32)OBJ_F_USE | UNIT_F_THINK | UNIT_F_ENEMY;
// Turn, guard, boost and hit marks are all dropped. The use bit has to stay, since unit_func takes
// a unit without it for a removed one.
void become_dead(sObjWork *u) { u->flags = UNIT_F_DEAD | (u->flags & KEPT_FLAGS); }

// The unit leaves the field: an enemy out of the table and, unless its
// kind stays where it fell, removed. True when it is gone.
bool leave_field(sObjWork *u, bool keep_kind) {
  become_dead(u);
  // A fallen party member keeps its slot and its object, so a later WAKE command can clear the
  // dead flag.
  if (!enemy(u)) return false;
  // The unit leaves the table first, so that no slot points to a work block that unitRemove has
  // given back.
  unitTblRemove(u);
  if (keep_kind) return false;
  unitRemove(u, 0);
  return true;
}

// Packs a command into the four words that the sub-steps take: technique or item, target address,
// command word 3 and the action kind, which is 1 for an attack, 2 for ether and 3 for an item. The
// target is the one stored earlier by TGTSET.
void action(const s32 *cmd, sObjWork *u, s32 kind, s32 out[4]) {
  out[0] = cmd[1];
  out[1] = (s32)(u32)(uintptr_t)unit_target(u);
  out[2] = cmd[3];
  out[3] = kind;
}

void pay_ep(sObjWork *u, s32 tech) { calcEp(u, -calcTakeEpGet(u, tech)); }

}  // namespace

extern "C" {

// The command id is the index, so a row's place must match its UNIT_CMD number. Some rows share a
// handler, such as the three turn commands.
const UnitCmdRow unitCmdTbl[UNIT_CMDS] = {
    {"FREE", unitCmdFree},
    {"ATK", unitCmdAtk},
    {"ETHER", unitCmdEther},
    {"ITEM", unitCmdItem},
    {"GUARD", unitCmdGuard},
    {"VAVE", unitCmdVave},
    {"MOVE", unitCmdMove},
    {"STAND", unitCmdStand},
    {"END", unitCmdEnd},
    {"DMG", unitCmdDmg},
    {"EVA", unitCmdEva},
    {"DEF", unitCmdDef},
    {"DEAD", unitCmdDead},
    {"MOT", unitCmdMot},
    {"TGTSET", unitCmdTgtSet},
    {"TURNCHA", unitCmdTurn},
    {"TURNPOS", unitCmdTurn},
    {"MOVECHA", unitCmdMoveCha},
    {"MOVEPOS", unitCmdMovePos},
    {"MOVECHA_NORM", unitCmdMoveChaNorm},
    {"MOVEPOS_NORM", unitCmdMovePosNorm},
    {"MOVECHA_RUN", unitCmdMoveChaRun},
    {"MOVEPOS_RUN", unitCmdMovePosRun},
    {"MOVECHA_JUMP", unitCmdMoveChaJump},
    {"MOVEPOS_JUMP", unitCmdMovePosJump},
    {"MOVECHA_HOVER", unitCmdMoveChaHover},
    {"MOVEPOS_HOVER", unitCmdMovePosHover},
    {"MOVECHA_WARP", unitCmdMoveChaWarp},
    {"MOVEPOS_WARP", unitCmdMovePosWarp},
    {"MOVECHA_JUMP2", unitCmdMoveChaJump2},
    {"MOVEPOS_JUMP2", unitCmdMovePosJump},
    {"MOVECHA_HOVER2", unitCmdMoveChaHover2},
    {"MOVEPOS_HOVER2", unitCmdMovePosHover2},
    {"MOVECHA_FLOAT", unitCmdMoveChaFloat},
    {"MOVEPOS_FLOAT", unitCmdMovePosFloat},
    {"MOVECHA_HOVER3", unitCmdMoveChaHover3},
    {"MOVEPOS_HOVER3", unitCmdMovePosHover3},
    {"BTST", unitCmdBtst},
    {"BTED", unitCmdBted},
    {"REC", unitCmdRec},
    {"WAKE", unitCmdWake},
    {"STAT", unitCmdStat},
    {"READWAIT", unitCmdReadWait},
    {"UNITCHANGE", unitCmdUnitChange},
    {"TURNCENTER", unitCmdTurn},
    {"VAVE2", unitCmdVave2},
    {"ESCAPE", unitCmdEscape},
    {"FADEIN", unitCmdFadeIn},
    {"FADEOUT", unitCmdFadeOut},
};

s32 unitCmdExec(sObjWork *unit) {
  s32 *cmd = unit ? objCmdPtrGet(unit) : nullptr;
  if (!cmd) return 0;
  const s32 id = cmd[0];
  if (id < 0 || id >= UNIT_CMDS) {
    if (!logged_bad(id)) pc_log("battle: unit %d was given command %d, which the command table lacks; skipped", unit_kind(unit), id);
    unitCmdNext(unit);
    return 0;
  }
  // Printed on a command's first frame. FREE and STAND are left out.
  if (unit_cmd_frame(unit) == 0 && id != UNIT_CMD_FREE && id != UNIT_CMD_STAND) debugCmdPrint(unit, cmd);
  const s32 r = unitCmdTbl[id].func(unit, cmd);
  // A handler returns nonzero when the unit has been removed or replaced. The counter belongs to
  // the old unit, so it must not be touched then.
  if (r == 0) ++unit_cmd_frame(unit);
  return r;
}

s32 *unitCmdSet(sObjWork *unit, const s32 *cmd) {
  if (!unit || !cmd) return nullptr;
  s32 *c = objCmdPush(unit);
  if (!c) return nullptr;
  // A full command's worth of words is copied, so callers must pass an array of OBJ_CMD_WORDS even
  // when they use only the first one or two.
  memcpy(c, cmd, OBJ_CMD_WORDS * sizeof *c);
  // Frame and step restart with each push. Handlers rely on both being 0 to recognise their first
  // call.
  unit_cmd_frame(unit) = unit_cmd_step(unit) = 0;
  // The unit counts as busy until a FREE, STAND or END command clears the bit.
  if (cmd[0] != UNIT_CMD_FREE) unit->flags |= OBJ_F_BUSY;
  return c;
}

void unitCmdClear(sObjWork *unit) {
  if (unit) objCmdClear(unit);
}

s32 *unitCmdPtrGet(sObjWork *unit) { return unit ? objCmdPtrGet(unit) : nullptr; }
s32 *unitCmdTailGet(sObjWork *unit) { return unit ? objCmdTailGet(unit) : nullptr; }
s32 unitCmdNext(sObjWork *unit) { return unit ? objCmdNext(unit) : 0; }

s32 unitCmdDeadSet(sObjWork *unit) {
  const UnitPara *p = para_of(unit);
  // Only a unit whose HP is exactly 0 and that is not yet flagged dead gets the command.
  if (!p || (unit->flags & UNIT_F_DEAD) || p->HP != 0) return 0;
  const s32 c[OBJ_CMD_WORDS] = {UNIT_CMD_DEAD};
  unitCmdSet(unit, c);
  return 1;
}

void unitCmdAtkEnd(sObjWork *unit) {
  if (!unit) return;
  // The motion is read before anything new is set, since it decides whether the closing motion has
  // to be played. After any other motion the unit goes straight back to standing.
  const s32 was = unitMotGet(unit);
  unitCmdClear(unit);
  if (was == UNIT_MOT_ATK_LAST) {
    const s32 c[OBJ_CMD_WORDS] = {UNIT_CMD_MOT, UNIT_MOT_ATK_END};
    unitCmdSet(unit, c);
    unitWpnMotSet(unit, 0, 0, WPN_ATK_END);
    // Kind 7 has its second weapon follow along with the first.
    if (unit_kind(unit) == 7) unitWpnMotSet(unit, 1, 0, WPN_ATK_END);
  } else {
    unitMotSet(unit, UNIT_MOT_STAND);
  }
  unitFaceMotSet(unit, FACE_NORMAL);
}

s32 unitCmdFree(sObjWork *unit, s32 *) {
  // FREE does not advance the queue, so it stays the current command until the queue is moved or
  // cleared from outside.
  unit->flags &= ~OBJ_F_BUSY;
  return 0;
}

s32 unitCmdAtk(sObjWork *unit, s32 *cmd) {
  // The attack is worked out once, on the first frame. After that the command just holds the unit,
  // and it does not move on by itself.
  if (unit_cmd_frame(unit) != 0) return 0;
  s32 a[4];
  action(cmd, unit, 1, a);
  unitCmdAtkSub(unit, a);
  // EP is paid after the hits have been worked out, so those calculations still see the EP from
  // before the attack.
  pay_ep(unit, cmd[1]);
  calcBp2Tid(unit, cmd[1]);
  if (PlChaSpecial *s = dataSpecDataGet(unit_kind(unit), cmd[1])) ++s->used;
  return 0;
}

s32 unitCmdEther(sObjWork *unit, s32 *cmd) {
  UnitPara *p = para_of(unit);
  // With status word 1's 0x1000 bit set the command is dropped before anything is paid. This is
  // tested every frame, so the bit also ends a command that is already waiting.
  if (!p || (p->ST[1] & 0x1000)) return next(unit);
  if (unit_cmd_frame(unit) != 0) return 0;
  s32 a[4];
  action(cmd, unit, 2, a);
  unitCmdAtkSub(unit, a);
  pay_ep(unit, cmd[1]);
  const u8 *e = dataEthGet(cmd[3]);
  // An ether whose record has the 0x20 bit is switched off after use, in the first of the unit's
  // twelve slots that holds it.
  if (e && (e[3] & 0x20)) {
    for (s32 i = 0; i < 12; ++i)
      if (p->ether[i] == cmd[3]) {
        calcEtherDisableSet(unit, i);
        break;
      }
  }
  return 0;
}

s32 unitCmdItem(sObjWork *unit, s32 *cmd) {
  if (unit_cmd_frame(unit) != 0) return 0;
  s32 a[4];
  action(cmd, unit, 3, a);
  unitCmdItemSub(unit, a);
  return 0;
}

void unitCmdAtkSub(sObjWork *unit, const s32 *a) {
  scenarioBatInit();
  const u8 *tec = dataTecGet(a[0]);
  // A technique without a record is treated as job type 0. Types from 8 upwards end here with no
  // destinations or source set.
  const s32 job = tec ? tec[4] : 0;
  if (job >= 8) {
    printf("** JobType err -> %d tid=%d\n", job, a[0]);
    return;
  }
  unitJobTypeAtk(unit, a, job);
}

// A destination {target, reaction, value, hit word, extra, hits, inflict
// group and bits, cure group and bits}.
static void add_dst(sObjWork *t, s32 reaction, s32 value, const sBattleHit &h) {
  const s32 d[SCENARIO_DST_WORDS] = {(s32)(u32)(uintptr_t)t, reaction, value, h.atr, h.knock, 0,
                                     h.infGrp, h.infBits, h.cureGrp, h.cureBits};
  scenarioDstSet(d);
}

void unitJobTypeAtk(sObjWork *unit, const s32 *a, s32 job) {
  sObjWork *t = (sObjWork *)(uintptr_t)(u32)a[1];
  s32 n = 0;
  // The first target comes with the action, and tgtFindNext supplies the others. n ends up as the
  // number of destinations, which the source record needs, so that record is written after the
  // loop.
  for (; t; t = tgtFindNext(), ++n) {
    sBattleHit h = {0, 0, 0, 8, 0, 8, 0};
    s32 reaction = 0;
    // Job type 7 computes no hit: the target gets hit word 11 and no reaction command.
    if (job == 7) {
      h.atr = 11;
    } else {
      const sBattleAction act = {a[0], t, a[2], a[3]};
      calcHitDmg(unit, &act, &h);
      // The low byte is the hit type and higher bits modify it. A word of 0x201 is type 1 with
      // 0x200 set, so the target defends; plain 1 makes it take damage.
      const s32 type = h.atr & 0xFF;
      switch (type) {
        case 0: reaction = UNIT_CMD_EVA; break;
        case 1: case 3: case 7: case 8: case 9: case 10:
          reaction = (h.atr & 0x200) ? UNIT_CMD_DEF : UNIT_CMD_DMG;
          break;
        // Recovery turns into waking up when the 0x800 bit is set.
        case 2: case 4: reaction = (h.atr & 0x800) ? UNIT_CMD_WAKE : UNIT_CMD_REC; break;
        case 5: case 6: reaction = UNIT_CMD_STAT; break;
        default:
          printf("** Hit Type err JTYPE_ATK -> %d\n", type);
          return;
      }
    }
    add_dst(t, reaction, h.dmg, h);
    // The target remembers who struck it and with which technique, even when it evaded.
    if (UnitPara *tp = para_of(t)) {
      tp->lastAttacker = para_of(unit);
      tp->lastTech = a[0];
    }
  }
  const s32 src[SCENARIO_SRC_WORDS] = {(s32)(u32)(uintptr_t)unit, a[3], a[0], a[2], n};
  scenarioSrcSet(src);
  if (UnitPara *p = para_of(unit)) p->AGLPLUS = (s16)(p->AGLPLUS + calcPlusAglGet(unit, a[0]));
}

void unitCmdItemSub(sObjWork *unit, const s32 *a) {
  scenarioBatInit();
  sObjWork *t = (sObjWork *)(uintptr_t)(u32)a[1];
  s32 n = 0;
  for (; t; t = tgtFindNext(), ++n) {
    sBattleHit h = {0, 0, 0, 8, 0, 8, 0};
    const sBattleAction act = {a[0], t, a[2], a[3]};
    calcHitItem(unit, &act, &h);
    const s32 dmg = calcDmgItem(unit, &act);
    const s32 type = h.atr & 0xFF;
    s32 reaction, value = dmg;
    switch (type) {
      case 1: case 3:
        reaction = UNIT_CMD_DMG;
        // The item calculation may give a negative amount. The damage reaction is handed its size:
        // -40 becomes 40.
        value = dmg < 0 ? -dmg : dmg;
        break;
      case 2: case 4: reaction = (h.atr & 0x800) ? UNIT_CMD_WAKE : UNIT_CMD_REC; break;
      case 5: case 6:
        reaction = UNIT_CMD_STAT;
        value = 0;
        break;
      default:
        printf("** Hit Type err -> %d\n", type);
        return;
    }
    add_dst(t, reaction, value, h);
    // Unlike an attack, an item leaves lastTech as it was.
    if (UnitPara *tp = para_of(t)) tp->lastAttacker = para_of(unit);
  }
  const s32 src[SCENARIO_SRC_WORDS] = {(s32)(u32)(uintptr_t)unit, a[3], a[0], a[2], n};
  scenarioSrcSet(src);
}

s32 unitCmdTgtSet(sObjWork *unit, s32 *cmd) {
  if (unit_cmd_frame(unit) != 0) return next(unit);
  const s32 a[4] = {cmd[1], cmd[2], cmd[3], cmd[4]};
  sObjWork *t = tgtFindFirst(unit, a);
  unit_target_set(unit, t);
  // Without a target the commands that follow make no sense, so the command list is cancelled and
  // the unit's queue emptied, not just this one command.
  if (!t) {
    printf("\n** unitCmdTgtSet: err\n");
    cmdListCansel(unit);
    unitCmdClear(unit);
    return 0;
  }
  return next(unit);
}

s32 unitCmdGuard(sObjWork *unit, s32 *) {
  if (unit_cmd_step(unit) == 0) {
    unitMotSet(unit, UNIT_MOT_GUARD);
    // The flag is set at the start and outlasts the command. When the motion ends, unitMotStandSet
    // therefore picks the guard stance and not the normal stand.
    unit->flags |= UNIT_F_GUARD;
    unit_cmd_step(unit) = 1;
    return 0;
  }
  return unit_mot_ended(unit) ? stand_next(unit) : 0;
}

s32 unitCmdVave(sObjWork *unit, s32 *cmd) {
  UnitPara *p = para_of(unit);
  if (!p) return next(unit);
  const bool vave = p->INFO & UNIT_INFO_VAVE;
  calcStatResetCha(unit);
  // A V.A.V.E. changes back into its pilot, a character into its own V.A.V.E. If no pilot is found
  // the id is 0, which unitCmdUnitChange refuses, so the unit stays.
  const s32 id = vave ? unitVavePilotGet(p->id) : p->vave;
  const s32 change[OBJ_CMD_WORDS] = {UNIT_CMD_UNITCHANGE, cmd[1], id};
  const s32 again[OBJ_CMD_WORDS] = {UNIT_CMD_VAVE2, cmd[1], id};
  // The order matters: UNITCHANGE replaces the unit and carries the VAVE2 behind it over to the
  // new one, which then fades in.
  unitCmdSet(unit, change);
  unitCmdSet(unit, again);
  if (vave) {
    decoEffCall(unit, DECO_VAVE);
  } else {
    sndSeTransPlay(unit, SE_BOARD, 3);
    decoEffCall(unit, DECO_BOARD);
  }
  sndSysSePlay(vave ? SYS_LEAVE : SYS_BOARD);
  return next(unit);
}

s32 unitCmdStand(sObjWork *unit, s32 *) {
  unitMotStandSet(unit);
  unit->flags &= ~OBJ_F_BUSY;
  return next(unit);
}

s32 unitCmdEnd(sObjWork *unit, s32 *cmd) { return unitCmdStand(unit, cmd); }

s32 unitCmdDmg(sObjWork *unit, s32 *cmd) {
  const s32 kind = cmd[1];
  if (unit_cmd_step(unit) == 0) {
    unitMotSet(unit, kind == 0 ? UNIT_MOT_DAMAGE : kind == 1 ? UNIT_MOT_HEAVY : UNIT_MOT_KNOCKED);
    unitFaceMotSet(unit, kind == 0 ? FACE_DAMAGE : FACE_HEAVY);
    // The sound variant follows the damage kind: 0, 1 and 2 play 1, 2 and 3.
    sndSeTransPlay(unit, SE_DAMAGE, kind + 1);
    unit_cmd_step(unit) = 1;
    return 0;
  }
  if (!unit_mot_ended(unit)) return 0;
  UnitPara *p = para_of(unit);
  sActor *b = unit_body(unit);
  // Knocked back one row: the rule reads the party side's numbers; an
  // enemy's negative number lands on the unmirrored point as well.
  if (kind == 2 && p && b && p->pos <= 3) {
    // On the party side position 3 becomes 6, while 4 and above stay. Number and body move
    // together, and only if the table has the new place.
    const BatPos *at = dataPosTblGet(p->pos + 3);
    if (at) {
      p->pos = (s16)(p->pos + 3);
      b->position.x = at->x;
      b->position.y = at->y;
      b->position.z = at->z;
    }
  }
  unitMotStandSet(unit);
  face_normal(unit);
  return next(unit);
}

s32 unitCmdEva(sObjWork *unit, s32 *) {
  if (unit_cmd_step(unit) == 0) {
    unitMotSet(unit, UNIT_MOT_EVADE);
    unit_cmd_step(unit) = 1;
    return 0;
  }
  return unit_mot_ended(unit) ? stand_next(unit) : 0;
}

s32 unitCmdDef(sObjWork *unit, s32 *) {
  s32 &step = unit_cmd_step(unit);
  if (step == 0) {
    unitMotSet(unit, UNIT_MOT_DEFEND);
    step = 1;
    return 0;
  }
  if (!unit_mot_ended(unit)) return 0;
  // A unit that was not guarding lowers its defence with a second motion before it stands. One
  // with the guard flag returns to the guard stance at once.
  if (step == 1 && !(unit->flags & UNIT_F_GUARD)) {
    unitMotSet(unit, UNIT_MOT_GUARD_BREAK);
    step = 2;
    return 0;
  }
  return stand_next(unit);
}

s32 unitCmdDead(sObjWork *unit, s32 *) {
  s32 &step = unit_cmd_step(unit);
  UnitPara *p = para_of(unit);
  if (!p) return next(unit);
  const bool en = enemy(unit);
  const bool kept = unit_kept_on_death(p->id);
  switch (step) {
    case 0:
      // An enemy counts as dead from the first frame, so the live counts drop before its fall is
      // over. A party member gets the flag in step 5.
      if (en) unit->flags |= UNIT_F_DEAD;
      if (unit->flags & UNIT_F_GUARD) {
        unitMotSet(unit, UNIT_MOT_GUARD_BREAK);
        step = 1;
      } else {
        step = 2;
      }
      return 0;
    case 1:
      if (unit_mot_ended(unit)) step = 2;
      return 0;
    case 2:
      unitMotSet(unit, UNIT_MOT_FALL);
      calcTurnEnd(unit);
      if (en) sndSysSePlay((p->INFO & 0x1000) ? SYS_DEATH_1000 : (p->INFO & 0x2000) ? SYS_DEATH_2000 : SYS_DEATH);
      sndSeTransPlay(unit, SE_DAMAGE, 4);
      step = 3;
      return 0;
    case 3:
      if (!unit_mot_ended(unit)) return 0;
      // unitTelOut needs its sub-step at 0 to begin, whatever an earlier fade or turn left there.
      unit_sub_step(unit) = 0;
      step = 4;
      return 0;
    case 4:
      for (s32 g = 0; g < 8; ++g) {
        // Nearly all status goes. Word 2 keeps 0x4000, word 3 keeps 0x800, and word 7 its low
        // three bits, which include both transformation bits: 0x1006 becomes 0x0006. The step
        // repeats during the fade, but masking again changes nothing.
        const u16 keep = g == 2 ? 0x4000 : g == 3 ? 0x800 : g == 7 ? 0x7 : 0;
        p->ST[g] &= keep;
      }
      // Party members and the kinds that stay where they fell skip the fade and remain visible.
      if (en && !kept && !unitTelOut(unit)) return 0;
      step = 5;
      return 0;
    case 5:
      if (leave_field(unit, kept)) return 1;
      step = 6;
      return 0;
    // Units that were not removed rest here, with DEAD as their current command, until the queue
    // is moved or cleared.
    default:
      return 0;
  }
}

s32 unitCmdMot(sObjWork *unit, s32 *cmd) {
  if (unit_cmd_step(unit) == 0) {
    unitMotSet(unit, cmd[1]);
    unit_cmd_step(unit) = 1;
  }
  unitMtdProc(unit);
  const s32 frames = cmd[2];
  // A positive count ends the command on that frame, even in the middle of the motion, and 0 waits
  // for the motion's end. A negative count meets neither test, so the motion holds until the queue
  // is cleared.
  if ((frames > 0 && unit_cmd_frame(unit) == frames) || (frames == 0 && unit_mot_ended(unit))) return stand_next(unit);
  return 0;
}

s32 unitCmdBtst(sObjWork *unit, s32 *cmd) {
  s32 &step = unit_cmd_step(unit);
  const bool ch = character(unit);
  switch (step) {
    case 0:
      if (cmd[1] > 0) {
        // The delay is counted down in the queued command itself. A value of 2 takes two frames
        // here and a third to reach step 1, which lets units appear one after the other.
        --cmd[1];
        return 0;
      }
      step = 1;
      return 0;
    case 1:
      if (ch) {
        unitMotSet(unit, UNIT_MOT_START);
        unitWpnMotSet(unit, 0, 0, WPN_START);
      } else {
        unitMotStandSet(unit);
      }
      unitMtdProc(unit);
      unit_sub_step(unit) = 0;
      step = 2;
      [[fallthrough]];
    case 2:
      unitMtdProc(unit);
      if (unitTelIn(unit)) step = 3;
      return 0;
    default:
      // Other kinds are done as soon as they are faded in. A character also waits for its start
      // motion to end.
      if (!ch) return next(unit);
      unitMtdProc(unit);
      if (!unit_mot_ended(unit)) return 0;
      unitMotStandSet(unit);
      unitWpnMotSet(unit, 0, 0, WPN_ANY);
      return next(unit);
  }
}

s32 unitCmdBted(sObjWork *unit, s32 *) {
  const s32 id = unit_kind(unit);
  if (unit_cmd_step(unit) == 0) {
    if (character(unit)) {
      unitMotSet(unit, UNIT_MOT_VICTORY);
      unitWpnMotSet(unit, 0, 0, WPN_VICTORY);
      unitFaceMotSet(unit, FACE_VICTORY);
    }
    unitMtdProc(unit);
    statEffOff(unit);
    unit_cmd_step(unit) = 1;
    return 0;
  }
  unitMtdProc(unit);
  // Kinds without a victory motion wait here for the end of whatever motion they are already in.
  if (!unit_mot_ended(unit)) return 0;
  if (unit_vave_kind(id))
    unitWpnMotSet(unit, 0, 0, WPN_VAVE_END);
  else if (!enemy(unit))
    unitWpnMotSet(unit, 0, 0, WPN_ANY);
  return next(unit);
}

s32 unitCmdRec(sObjWork *unit, s32 *cmd) {
  // With a nonzero word 1 the unit keeps its present motion, and the command just passes.
  if (cmd[1] == 0) unitMotStandSet(unit);
  return next(unit);
}

s32 unitCmdStat(sObjWork *unit, s32 *cmd) { return unitCmdRec(unit, cmd); }

s32 unitCmdWake(sObjWork *unit, s32 *) {
  if (unit_cmd_step(unit) == 0) {
    unitMotSet(unit, UNIT_MOT_WAKE);
    sndSeTransPlay(unit, SE_DAMAGE, 5);
    unit_cmd_step(unit) = 1;
    return 0;
  }
  if (!unit_mot_ended(unit)) return 0;
  // The flag is cleared once the motion has ended, so the unit is not counted as live while it is
  // still getting up.
  unit->flags &= ~UNIT_F_DEAD;
  return stand_next(unit);
}

s32 unitCmdReadWait(sObjWork *unit, s32 *cmd) {
  if (unit_cmd_step(unit) == 1) return next(unit);
  // Word 1 is the dataCdSync value noted before the new unit's loads began. If it was 2 and the
  // loads raised it to 5, the command waits until it is back at 2, and only then goes on with the
  // second loading step.
  if (dataCdSync() > cmd[1]) return 0;
  dataUnitFileLoad2Sub(unit);
  unit_cmd_step(unit) = 1;
  return 0;
}

s32 unitCmdUnitChange(sObjWork *unit, s32 *cmd) {
  s32 &step = unit_cmd_step(unit);
  if (step == 0) {
    unit_sub_step(unit) = 0;
    step = 1;
    return 0;
  }
  if (step == 1) {
    if (unitTelOut(unit)) step = 2;
    return 0;
  }
  UnitPara *old = para_of(unit);
  const s32 pos = cmd[1], id = cmd[2];
  // All of this is checked while the old unit still exists, since after unitRemove there would be
  // nothing to fall back on.
  if (!old || !dataPosTblGet(pos) || id < 1 || id > UNIT_ID_MAX) {
    pc_log("battle: unit %d cannot change into unit %d at position %d; it stays", unit_kind(unit), id, pos);
    unit_sub_step(unit) = 0;
    // This first call shows the body again at alpha 0 and opens a fade-in.
    unitTelIn(unit);
    return next(unit);
  }
  // Everything the new unit takes is read before the old one goes: the
  // new one may get the same work block.
  s32 carried[CARRIED][OBJ_CMD_WORDS];
  s32 n = 0;
  // Only the commands behind the current one are carried. With cmdIdx 1 and cmdNum 3 that is the
  // single command at index 2.
  for (s32 i = unit->cmdIdx + 1; i < unit->cmdNum && n < CARRIED; ++i, ++n)
    memcpy(carried[n], unit->cmd[i], sizeof carried[n]);
  const s16 ep = old->EP;
  const u8 bc = old->BC, bp = old->BP;
  void *mons = old->monsSet;
  sObjWork *target = unit_target(unit);
  const u32 turn = unit->flags & UNIT_F_TURN;
  const bool en = enemy(unit);
  const s32 old_id = old->id;
  // A transformed unit that turns into kind 6 leaves its registrations and effects for the new
  // unit.
  const s32 keep = id == 6 && (old->ST[7] & (UNIT_ST7_TRANSFORM | UNIT_ST7_TRANSFORM2)) ? 1 : 0;
  sObjWork *const was = unit;
  dataFileInfoInitChg(unit, old_id);
  unitRemove(unit, keep);
  // unitCreate negates an enemy's position itself, so it must be given the positive number: -4
  // goes in as 4 and is stored as -4 again.
  const sUnitEntry e = {(s16)id, (s16)(pos < 0 ? -pos : pos)};
  sObjWork *u = unitCreate(&e, en ? 1 : 0, en ? unitEnFunc : unitPlFunc);
  if (!u) {
    // The old unit is already gone, so its slot has to be emptied. was serves only as an address
    // to look for.
    unitTblRemove(was);
    return 1;
  }
  // Noted before unitLoad starts new reads, so that READWAIT can tell when those are finished.
  const s32 reads = dataCdSync();
  unitLoad(u, id);
  unitTblChg(was, u);
  UnitPara *p = unit_para(u);
  // A V.A.V.E. or ordinary party kind takes over EP and both boost values, a copy kind only the
  // boost values. These lines must follow unitCreate, which sets BC and BP to their starting
  // values.
  if (unit_vave_kind(id) || (!en && id <= 186)) {
    p->partner = old;
    p->EP = ep;
    p->BC = bc;
    p->BP = bp;
  } else if (unit_copy_kind(id)) {
    p->partner = old;
    p->BC = bc;
    p->BP = bp;
  }
  // For an enemy this also replaces the address of the local entry e, which unitCreate stored and
  // which is invalid after this function returns.
  p->monsSet = mons;
  u->flags |= turn;
  const s32 wait[OBJ_CMD_WORDS] = {UNIT_CMD_READWAIT, reads};
  // READWAIT goes in ahead of the carried commands, so none of them runs before the new unit's
  // files are there.
  unitCmdSet(u, wait);
  for (s32 i = 0; i < n; ++i) unitCmdSet(u, carried[i]);
  unit_target_set(u, target);
  // The object that unitCmdExec was working on no longer exists, hence 1 and not 0.
  return 1;
}

s32 unitCmdVave2(sObjWork *unit, s32 *) {
  s32 &step = unit_cmd_step(unit);
  const UnitPara *p = para_of(unit);
  if (step == 0) {
    decoEffCall(unit, p && (p->INFO & UNIT_INFO_VAVE) ? DECO_VAVE : DECO_BOARD);
    step = 1;
    return 0;
  }
  if (step == 1) {
    unitMotStandSet(unit);
    // The motion is set a frame before the fade begins, and the sub-step is cleared so that
    // unitTelIn starts from alpha 0.
    unit_sub_step(unit) = 0;
    step = 2;
    return 0;
  }
  return unitTelIn(unit) ? next(unit) : 0;
}

s32 unitCmdEscape(sObjWork *unit, s32 *) {
  s32 &step = unit_cmd_step(unit);
  if (step == 0) {
    if (!unitTelOut(unit)) return 0;
    step = 1;
    // An enemy is removed here whatever its kind. A party member is flagged dead and stays hidden
    // in step 1.
    return leave_field(unit, false) ? 1 : 0;
  }
  return 0;
}

s32 unitCmdFadeIn(sObjWork *unit, s32 *) {
  // The standing effect and the status display return only when the body is fully opaque.
  // unitCmdFadeOut, the other way round, takes them away before the body fades.
  if (!unitTelIn(unit)) return 0;
  unit_stand_effect(unit, true);
  statEffOn(unit);
  return next(unit);
}

s32 unitCmdFadeOut(sObjWork *unit, s32 *) {
  unit_stand_effect(unit, false);
  statEffOff(unit);
  return unitTelOut(unit) ? next(unit) : 0;
}

s32 unitTelIn(sObjWork *unit) {
  sActor *b = unit ? unit_body(unit) : nullptr;
  // Without a body there is nothing to fade, and reporting the end keeps the calling command from
  // waiting forever.
  if (!b) return 1;
  u32 &sub = unit_sub_step(unit);
  f32 &alpha = unit_actor_alpha(b);
  if (sub == 0) {
    alpha = 0.0f;
    unit_actor_hide(b, false);
    sub = 1;
    return 0;
  }
  // With the usual step of 0.1 this takes about ten frames after the first. The sum is then set to
  // exactly 1.0, so that unitActdraw treats the body as opaque.
  alpha += bat_actor(b)->fadeStep;
  if (alpha < 1.0f) return 0;
  alpha = 1.0f;
  sub = 0;
  return 1;
}

s32 unitTelOut(sObjWork *unit) {
  sActor *b = unit ? unit_body(unit) : nullptr;
  if (!b) return 1;
  u32 &sub = unit_sub_step(unit);
  f32 &alpha = unit_actor_alpha(b);
  // The first call only opens the fade. It leaves alpha alone, so a body that is already half
  // transparent fades from there.
  if (sub == 0) {
    sub = 1;
    return 0;
  }
  alpha -= bat_actor(b)->fadeStep;
  if (alpha > 0.0f) return 0;
  alpha = 0.0f;
  unit_actor_hide(b, true);
  sub = 0;
  return 1;
}

void unitMotSet(sObjWork *unit, s32 m) { unitMotSetEx(unit, m, 0); }

void unitMotSetEx(sObjWork *unit, s32 m, s32 pack) {
  sActor *b = unit ? unit_body(unit) : nullptr;
  const UnitPara *p = para_of(unit);
  if (!b || !p) return;
  sBatActor *ba = bat_actor(b);
  // The animation number holds the pack in its high part and the motion, counted from 0, in the
  // low byte: pack 1, motion 5 gives 256 + 4 = 260.
  const u32 anim = (u32)(pack * 256 + m - 1);
  if (m < 1 || m > 256 || pack < 0 || pack >= UNIT_MOTS || !ACT_animGetData(b, anim)) {
    // The old motion plays on, but lacked makes unit_mot_ended report an end, so a command waiting
    // for the missing motion goes on.
    ba->lacked = 1;
    return;
  }
  sAnim &c = b->anim;
  // While the body's motion is paused, only falling and the guard break may start. Other requests
  // are marked as ended at once, so their commands do not stall.
  if (c.flags & ANM_PAUSED) {
    if (m != UNIT_MOT_FALL && m != UNIT_MOT_GUARD_BREAK) {
      c.flags |= ANM_END;
      return;
    }
    c.step = FRAME;
    c.flags &= ~ANM_PAUSED;
  }
  ba->frame = 0;
  u32 blend = unit->work3[UNIT_W3_BLEND] ? ANM_BLEND_IN : 0;
  u32 flags = 0;
  if (pack == 0) {
    static const s32 kLooped[] = {1, 2, 14, 19, 23, 28, 32};
    for (s32 l : kLooped)
      if (m == l) flags |= ANM_LOOP;
    // Going into or out of the weak stance always blends, with the standard time. The old motion
    // is asked for here, before ba->motion is overwritten below.
    if (m == UNIT_MOT_WEAK || unitMotGet(unit) == UNIT_MOT_WEAK) {
      blend = ANM_BLEND_IN;
      c.blend_time = UNIT_INTERP;
    }
    const bool hurt = m == UNIT_MOT_DAMAGE || m == UNIT_MOT_HEAVY || m == UNIT_MOT_EVADE || m == UNIT_MOT_DEFEND;
    if (hurt) flags |= ANM_HURT;
    // The standing effect shows in the two standing poses and is held in the other motions of pack
    // 0. Motions from the other packs leave it as it is.
    unit_stand_effect(unit, !hurt && (m == UNIT_MOT_STAND || m == UNIT_MOT_WEAK));
  }
  if (p->id == UNIT_ID_ALWAYS_CLIP) flags |= ANM_KIND_180;
  flags |= blend;
  printf("** MotSet: Mot=%d Pack=%d flag=%X (%X) **\n", m, pack, flags, c.flags);
  if (blend) printf("** Intr=%f\n", c.blend_time);
  // The bits of the previous motion are cleared first, so that a loop, for example, does not carry
  // over into one that should end.
  c.flags &= ~(ANM_BLEND_IN | ANM_LOOP | ANM_HURT);
  ACT_setMotion2(b, anim, flags);
  ba->motion = m - 1;
  ba->lacked = 0;
  // A blend request holds for one motion. The early returns above do not use it up.
  unit->work3[UNIT_W3_BLEND] = 0;
}

s32 unitMotGet(sObjWork *unit) {
  sActor *b = unit ? unit_body(unit) : nullptr;
  // Motions are stored from 0 and named from 1, so 0 is free to mean that there is no body.
  return b ? bat_actor(b)->motion + 1 : 0;
}

void unitMotStandSet(sObjWork *unit) {
  const UnitPara *p = para_of(unit);
  if (!p) return;
  if (unit->flags & UNIT_F_GUARD) {
    unitMotSet(unit, UNIT_MOT_GUARD_STAND);
    return;
  }
  // Integer division sets the limit: with HPMAX 104 it is 20, so 19 HP is weak and 20 is not.
  // Enemies do not use the weak stance.
  const bool weak = !enemy(unit) && p->HP < p->HPMAX / 5;
  if (!weak) {
    unitMotSet(unit, UNIT_MOT_STAND);
    return;
  }
  const s32 now = unitMotGet(unit);
  const bool turn = unit->flags & UNIT_F_TURN;
  // On its own turn a weak unit stands upright, unless it has just come out of the guard break or
  // the start motion.
  unitMotSet(unit, !turn || now == UNIT_MOT_GUARD_BREAK || now == UNIT_MOT_START ? UNIT_MOT_WEAK : UNIT_MOT_STAND);
}

void unitWpnMotSet(sObjWork *unit, s32 slot, s32 pack, s32 m) {
  // Only the low two bits of the slot count, so 4 means slot 0 again, while 3 is refused if it is
  // not below UNIT_WPNS.
  if (!unit || slot < 0 || (slot & 3) >= UNIT_WPNS || pack < 0 || pack >= UNIT_MOTS) return;
  sActor *w = unit_weapon(unit, slot & 3);
  if (!w) return;
  const u32 anim = (u32)(pack * 256 + m - 1);
  // Motion 255 is passed on without asking whether the weapon has data for it. Other numbers must
  // exist.
  if (m == WPN_ANY || (m >= 1 && ACT_animGetData(w, anim))) ACT_setMotion(w, anim);
}

void unitFaceMotSet(sObjWork *unit, s32 m) {
  sActor *f = unit ? unit_face(unit) : nullptr;
  if (!f || m < 1 || !ACT_animGetData(f, (u32)(m - 1))) return;
  // The two pain faces play once and the others loop.
  ACT_setMotion2(f, (u32)(m - 1), m == FACE_DAMAGE || m == FACE_HEAVY ? 0 : ANM_LOOP);
}

void unitSetInterp(sObjWork *unit) {
  if (unit) unit->work3[UNIT_W3_BLEND] = 1;
}

void unitSetInterpTime(sObjWork *unit, f32 seconds) {
  // Sets the length of a blend but does not ask for one; that takes unitSetInterp. The weak stance
  // overwrites this value.
  if (sActor *b = unit ? unit_body(unit) : nullptr) b->anim.blend_time = seconds;
}

void unitMtdProc(sObjWork *unit) {
  if (!unit) return;
  // Event 2 shows the first weapon and 3 hides it, 6 shows the first two, and 7 hides the second.
  // They act on the exact frame, so the motion commands must call this every frame.
  if (dataMtdRead(unit, 2) == 1) unit_actor_hide(unit_weapon(unit, 0), false);
  if (dataMtdRead(unit, 3) == 1) unit_actor_hide(unit_weapon(unit, 0), true);
  if (dataMtdRead(unit, 6) == 1) {
    unit_actor_hide(unit_weapon(unit, 0), false);
    unit_actor_hide(unit_weapon(unit, 1), false);
  }
  if (dataMtdRead(unit, 7) == 1) unit_actor_hide(unit_weapon(unit, 1), true);
}

// Looks up event id in the body's current motion. The result is 1 when the event falls on this
// frame, 2 when the motion has it but not now, and 0 when there is no such event or no readable
// data.
s32 dataMtdRead(sObjWork *unit, s32 id) {
  sActor *b = unit ? unit_body(unit) : nullptr;
  if (!b || b->anim.motion == ACT_NO_MOTION) return 0;
  // Takes the number built in unitMotSetEx apart again: 260 is pack 1, index 4.
  const u32 pack = (b->anim.motion >> 8) & 7u, index = b->anim.motion & 0xFFu;
  if (pack >= (u32)UNIT_MOTS) return 0;
  const sBatActorMot *mot = bat_actor_mot(b);
  const u8 *block = mot->event[pack];
  const u32 size = mot->eventSize[pack];
  s32 w, motion, list = -1;
  if (!block || !mtd_word(block, size, 0, &w)) return 0;
  // The block's first word leads to a table of pairs, motion number and list offset, ended by a
  // motion of 0. Offsets are rounded down to even ones. The position grows by 4 each time, so a
  // table without an end stops at the block's size.
  for (u32 at = (u32)(u16)w & ~1u; mtd_word(block, size, at, &motion) && motion != 0; at += 4) {
    if (!mtd_word(block, size, at + 2, &w)) return 0;
    if ((u32)motion == index + 1) {
      list = (s32)((u32)(u16)w & ~1u);
      break;
    }
  }
  if (list < 0) return 0;
  // Rounded, not cut off, because a time built up from thirtieths may lie just below its frame:
  // 0.4999 seconds is frame 15, not 14.
  const s32 frame = (s32)lroundf(b->anim.time * 30.0f);
  s32 ev, n;
  // An event takes two words, its id and a count, followed by that many frame numbers. With three
  // frames the next one is 4 + 6 = 10 bytes on. A negative count is stepped over as 0, so the walk
  // always moves forward.
  for (u32 at = (u32)list; mtd_word(block, size, at, &ev) && ev != 0; at += 4 + 2 * (u32)(n > 0 ? n : 0)) {
    if (!mtd_word(block, size, at + 2, &n)) return 0;
    if (ev != id) continue;
    for (s32 k = 0; k < n; ++k) {
      s32 f;
      // A frame list running past the block is cut short there; the event itself was found, hence
      // 2.
      if (!mtd_word(block, size, at + 4 + 2 * (u32)k, &f)) return 2;
      if (f == frame) {
        printf("** MTD id=%d frame=%d **\n", id, frame);
        return 1;
      }
    }
    return 2;
  }
  return 0;
}

}  // extern "C"

bool unit_mot_lacked(const sObjWork *unit) {
  sActor *b = unit ? unit_body(unit) : nullptr;
  // A unit without a body counts as lacking its motion, so commands waiting for a motion's end
  // pass at once.
  return !b || bat_actor(b)->lacked;
}

bool unit_mot_ended(const sObjWork *unit) {
  // The order of the two tests matters: the body is read only after unit_mot_lacked has ruled out
  // a missing one.
  return unit_mot_lacked(unit) || (unit_body(unit)->anim.flags & ANM_END);
}
