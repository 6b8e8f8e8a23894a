// Battle units. A unit is a battle object whose work block holds its actors
// and its parameter block; party blocks keep their contents between the
// units of a kind, enemy and copy blocks are freed with their unit. Party
// slots and monster sets are save and disc data: a unit id or position
// number outside the tables makes no unit.
#include "game1/battle/unit.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_after.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/think.h"
#include "game1/battle/unit_cmd.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/nml/nml.h"
#include "game1/stage/undu.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// A null entry is a free slot, and the table holds only addresses. Slots 0 to 2 belong to the
// party and 3 to 7 to the enemies, so unitTblSet can choose the counter to raise from the slot
// number alone.
PC_OVL_BSS(01) sObjWork *unitTbl[UNIT_SLOTS];
PC_OVL_BSS(01) s32 unitPlNum;
PC_OVL_BSS(01) s32 unitEnNum;
PC_OVL_BSS(01) UnitPara playerData[UNIT_PLAYER_PARAS];
PC_OVL_BSS(01) UnitPara enemyData[UNIT_ENEMY_PARAS];
}

namespace {

constexpr s32 POSITIONS = 36;
constexpr s32 MONS_SET_ENEMIES = 5;
constexpr s32 PARTY_SLOTS = 3;
constexpr s32 PILOT_POSITION = 1;
constexpr u8 SHADOW_TYPE = 9, SHADOW_SIZE = 60;
constexpr f32 DISTANCE_LIMIT = 10.0f;
constexpr u32 UNIT_D_CLIP = ACT_D_NO_CLIP;  // the body is drawn with model clipping

// For these kinds unitCmdDead skips the fade, and leave_field takes the unit out of the table
// without calling unitRemove.
const s16 kKeptOnDeath[] = {162, 170, 171, 176, 178, 179, 180, 183};

static_assert(UNIT_SLOTS == BATTLE_UNIT_PLACES);
const BattleUnitTable<sObjWork> kTable = {unitTbl, &unitPlNum, &unitEnNum};
BattleUnitSide side_of(s32 side) { return battleUnitSide(side); }

u32 addr(const void *p) { return (u32)(uintptr_t)p; }

// Each unit of the side in table order.
template <typename F>
void each_unit(s32 side, F f) {
  // The slot range is taken once, but the table entry is read again at each step, and empty slots
  // in the middle are passed over.
  const BattleUnitSide s = side_of(side);
  for (s32 i = s.first; i < s.first + s.count; ++i)
    if (unitTbl[i]) f(unitTbl[i]);
}

// Counts the units for which f holds. A side other than 0 and 1, such as the 2 used by unitRemove,
// covers both halves of the table.
template <typename F>
s32 count_units(s32 side, F f) {
  s32 n = 0;
  each_unit(side, [&](sObjWork *u) { n += f(u) ? 1 : 0; });
  return n;
}

// Finds a party kind's existing block. The id of such a block survives unitRemove, so a unit made
// again from the same kind picks up the HP, EP and status it had before.
UnitPara *player_block_of(s32 id) {
  for (UnitPara &p : playerData)
    if (p.id == id) return &p;
  return nullptr;
}

// An id of 0 marks a free block. Finding one does not claim it: the block is taken when
// unitParaInit writes the id, so no second search may come between the two.
UnitPara *free_block(UnitPara *pool, s32 n) {
  for (s32 i = 0; i < n; ++i)
    if (pool[i].id == 0) return &pool[i];
  return nullptr;
}

// The party kind whose block a copy kind copies.
s32 copy_source(s32 id) {
  // Kinds 187 and 188 copy party kind 7, 189 copies 6, 190 to 193 copy 3, and what remains, 194,
  // copies 2.
  if (id == 187 || id == 188) return 7;
  if (id == 189) return 6;
  if (id >= 190 && id <= 193) return 3;
  return 2;
}

// The block is zeroed first, so a kind without a row in one of the tables gets zeros there and not
// the values of the last enemy. HP and EP are filled after the copy because they take the maxima
// that it brings.
void fill_enemy(UnitPara *p, s32 id) {
  memset(p, 0, sizeof *p);
  if (const u8 *init = dataUnitInitGet(id)) memcpy(p, init, UNIT_INIT_BYTES);
  p->HP = p->HPMAX;
  p->EP = p->EPMAX;
  if (const s16 *n = dataNormInitGet(id)) memcpy(p->normal, n, sizeof p->normal);
  if (const s16 *e = dataEtherInitGet(id)) memcpy(p->ether, e, sizeof p->ether);
}

// The readable entries of a monster set: inside the think buffer up to its
// end, elsewhere the set's five.
s32 readable_entries(const sThinkEnemy *list) {
  // The division drops a partial entry: a list starting two and a half entries before the buffer's
  // end yields 2. Outside the buffer the answer is five, so the "EN over" message of unitEnInit
  // can appear only for lists inside it.
  const u8 *buf = dataThinkAdrGet(), *at = (const u8 *)list;
  if (at < buf || at >= buf + THINK_BUF_BYTES) return MONS_SET_ENEMIES;
  return (s32)((buf + THINK_BUF_BYTES - at) / sizeof(sThinkEnemy));
}

// The block stores the scheduler's address as a number, with 0 for none. Hiding sets the hold flag
// and keeps the effect, so showing it again needs no new effect.
void hide_effect(const UnitPara *p, bool hide) {
  EffectScheduler *s = p ? (EffectScheduler *)(uintptr_t)p->effect : nullptr;
  if (!s) return;
  if (hide)
    s->flags |= SEF_F_HOLD;
  else
    s->flags &= ~SEF_F_HOLD;
}

void unit_func(sObjWork *unit) {
  if (!unit) return;
  // The command runs first because it may end in unitRemove. The work block is then no longer a
  // unit's, and the status and clip steps must not touch it.
  unitCmdExec(unit);
  if (!(unit->flags & OBJ_F_USE)) return;  // its command removed it
  statEffProc(unit);
  unitClipSet(unit);
}

// The body actor set up as a unit's, at its place, hidden and transparent.
void set_up_body(sActor *a, const UnitPara *p) {
  const s32 id = p->id;
  ACT_initMotion(a);
  BatPos at{};
  // The position is read from the block, so unitCreate has to store pos and homeAngle before it
  // calls this. For an enemy the number is already negated.
  data_pos_point(p->pos, &at);  // checked when the unit was made
  a->position = {at.x, at.y, at.z, 1.0f};
  a->rotation[0] = a->rotation[2] = 0.0f;
  a->rotation[1] = p->homeAngle;
  a->draw_flags = UNIT_D_CLIP;
  // Both distance bits are cleared for every kind. Kind 171 then gets one of them back, with its
  // limit of 10.
  a->render_level &= ~(ACT_R_DISTANCE | ACT_R_FAR);
  if (id == UNIT_ID_NO_SHADOW) {
    a->flags &= ~ACT_F_SHADOW;
  } else {
    a->shadow_type = SHADOW_TYPE;
    a->shadow_size = SHADOW_SIZE;
    a->flags |= ACT_F_SHADOW;
    a->draw_flags |= ACT_D_SHADOW_FLAT;
    if (id == UNIT_ID_DISTANCE_TEST) {
      a->render_level |= ACT_R_DISTANCE;
      a->far_distance = DISTANCE_LIMIT;
    }
  }
  a->flags |= ACT_F_FOOTSTEPS | ACT_F_JNT_100 | ACT_F_HIDDEN;
  // Hidden and at alpha 0 is the state from which unitTelIn starts, so a new unit stays unseen
  // until a command fades it in or a display switch shows its body.
  unit_actor_alpha(a) = 0.0f;
  sBatActor *b = bat_actor(a);
  b->fadeStep = UNIT_FADE_STEP;
  b->frame = 0;
  b->motion = 0;
  a->update = unitActupdate;
  a->pre_draw = unitActdraw;
}

}  // namespace

void unit_actor_hide(sActor *a, bool hide) {
  if (!a) return;
  if (hide)
    a->flags |= ACT_F_HIDDEN;
  else
    a->flags &= ~ACT_F_HIDDEN;
}

bool unit_kept_on_death(s32 id) {
  for (s16 k : kKeptOnDeath)
    if (k == id) return true;
  return false;
}

void unit_stand_effect(sObjWork *unit, bool show) { hide_effect(unit ? unit_para(unit) : nullptr, !show); }

// A work block has no link back to its object, so the pool is searched for the entry in use that
// points to it. Null means no object owns the block, and unitRemove then frees the block directly.
sTask *unit_task(const sObjWork *unit) {
  if (!unit) return nullptr;
  for (sTask &t : objTaskPool.task)
    if (t.owner && obj_task(&t)->work == unit) return &t;
  return nullptr;
}

extern "C" {

void unitInit(void) { battleUnitInit(kTable); }

s32 unitTblGet(s32 side, sObjWork ***out) { return battleUnitTblGet(kTable, side, out); }

s32 unitTblSet(s32 side, sObjWork *unit) {
  // Other side numbers mean the whole table in the queries. Here they are refused, since a new
  // unit must go into one half.
  if (side != 0 && side != 1) return 0;
  const BattleUnitSide s = side_of(side);
  for (s32 i = s.first; i < s.first + s.count; ++i) {
    if (unitTbl[i]) continue;
    unitTbl[i] = unit;
    // Slots 0 to 2 raise the party counter and 3 to 7 the enemy counter.
    ++(i > 2 ? unitEnNum : unitPlNum);
    return 1;
  }
  return 0;
}

s32 unitTblRemove(sObjWork *unit) { return battleUnitTblRemove(kTable, unit); }

s32 unitTblChg(sObjWork *old_unit, sObjWork *new_unit) {
  for (sObjWork *&u : unitTbl) {
    // A null old unit would match the first empty slot, so it is refused. The old unit is compared
    // by address and not read, which lets unitCmdUnitChange call this after the old unit has been
    // removed.
    if (!old_unit || u != old_unit) continue;
    u = new_unit;
    return 1;
  }
  return 0;
}

s32 unitNumGet(s32 side) { return battleUnitNumGet(kTable, side); }

s32 unitLiveNumGet(s32 side) {
  return count_units(side, [](const sObjWork *u) { return !(u->flags & UNIT_F_DEAD); });
}

s32 unitLiveNumGet2(s32 side) {
  return count_units(side, [](const sObjWork *u) {
    const UnitPara *p = unit_para(u);
    // A unit without a parameter block has no status words to test and counts as live when its
    // dead flag is clear.
    return !(u->flags & UNIT_F_DEAD) && !(p && ((p->ST[0] & 0x2000) || (p->ST[4] & 0x2000)));
  });
}

s32 unitNoGet(const sObjWork *unit) {
  for (s32 i = 0; i < UNIT_SLOTS; ++i)
    if (unit && unitTbl[i] == unit) return i;
  printf("** unitNoGet: err -> %X\n", addr(unit));
  return -1;
}

sObjWork *unitPtrGet(s32 index) {
  if (index < 0 || index >= UNIT_SLOTS) {
    printf("** unitPtrGet: err -> %d\n", index);
    return nullptr;
  }
  return unitTbl[index];
}

s32 unitVaveChk(s32 side) {
  return count_units(side, [](const sObjWork *u) {
           const UnitPara *p = unit_para(u);
           return p && (p->INFO & UNIT_INFO_VAVE);
         }) > 0;
}

s32 unitIdChk(s32 side, s32 id) {
  return count_units(side, [id](const sObjWork *u) { return unit_kind(u) == id; }) > 0;
}

s32 unitCidGet(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return 0;
  // The transformation bits override the kind's own model, and 0x4 wins when both are set. A
  // result of 0 means there is no model, and unitCreate then gives up.
  if (p->ST[7] & UNIT_ST7_TRANSFORM) return 20;
  if (p->ST[7] & UNIT_ST7_TRANSFORM2) return 21;
  return dataCidGet(p->id);
}

f32 unitColiGet(const sObjWork *a, const sObjWork *b) {
  const UnitPara *pa = a ? unit_para(a) : nullptr, *pb = b ? unit_para(b) : nullptr;
  if (!pa || !pb) return 0.0f;
  // The radii are in hundredths: a radius of 150 and a target radius of 50 give 2.0. Swapping a
  // and b can change the result, because a's own radius is added to b's target radius.
  return (f32)(pa->radius + pb->targetRadius) / 100.0f;
}

// Searches the character rows backwards from V.A.V.E. to pilot. Kind k is stored in row k - 1, so
// a match in the first row returns 1.
s32 unitVavePilotGet(s32 id) {
  if (!unit_vave_kind(id)) return 0;
  for (s32 k = 1; k <= BAT_CHARACTER_KINDS; ++k)
    if (orgData[k - 1].vave == id) return k;
  return 0;
}

void unitPlInit(const sUnitEntry *list) {
  if (!list) return;
  // An empty party slot is skipped and the later ones are still created. In a monster set, by
  // contrast, the first id of 0 ends the list.
  for (s32 i = 0; i < PARTY_SLOTS; ++i)
    if (list[i].id != 0) unitPlCreate(&list[i]);
}

void unitEnInit(const sThinkEnemy *list) {
  if (!list) return;
  const s32 readable = readable_entries(list);
  // The index is tested before the entry is read, since an unended list may run up to the end of
  // the think buffer.
  for (s32 i = 0; i < readable && list[i].unit.id != 0; ++i) {
    if (i == MONS_SET_ENEMIES) {
      printf("** unitEnInit: EN over\n");
      return;
    }
    unitEnCreate(&list[i].unit);
  }
}

sObjWork *unitPlCreate(const sUnitEntry *entry) {
  sObjWork *unit = unitCreate(entry, 0, unitPlFunc);
  if (!unit) return nullptr;
  const s32 id = entry->id;
  // The unit enters the table before its files, effects and sounds are loaded. unitCreate itself
  // does neither, which lets the pilot below and unitCmdUnitChange handle the table in their own
  // way.
  unitTblSet(0, unit);
  unitLoad(unit, id);
  if (id > 16) {
    const s32 pilot = unitVavePilotGet(id);
    if (pilot) {
      // The pilot's unit gets neither a table slot nor loaded files, so the side queries do not
      // count it. It exists for its parameter block, which the V.A.V.E. reaches through partner.
      // The local entry may go out of scope because party units keep no pointer to theirs.
      const sUnitEntry e = {(s16)pilot, PILOT_POSITION};
      if (sObjWork *p = unitCreate(&e, 0, unitPlFunc)) unit_para(unit)->partner = unit_para(p);
    }
    printf("unitPlCreate: VAVE (pilot %d)\n", pilot);
  }
  return unit;
}

sObjWork *unitEnCreate(const sUnitEntry *entry) {
  sObjWork *unit = unitCreate(entry, 1, unitEnFunc);
  if (!unit) return nullptr;
  unitTblSet(1, unit);
  unitLoad(unit, entry->id);
  return unit;
}

sObjWork *unitCreate(const sUnitEntry *entry, s32 enemy, zglTaskFunc function) {
  if (!entry) return nullptr;
  const s32 id = entry->id, pos = entry->pos;
  if (id < 1 || id > UNIT_ID_MAX) {
    printf("** unitCreate: err id %d\n", id);
    return nullptr;
  }
  // Positions from -35 to 35 pass. The sign is turned below for enemies, so the range has to be
  // the same on both sides of 0.
  if (pos <= -POSITIONS || pos >= POSITIONS) {
    printf("** unitCreate: err pos %d (ID=%d)\n", pos, id);
    return nullptr;
  }
  sTask *task = objEntry(function);
  if (!task) return nullptr;
  sObjWork *unit = obj_task(task)->work;
  objStdInit(unit);
  // The work words hold actor and block addresses, and 0 stands for none. They are cleared so that
  // nothing from the block's last use is taken for an actor of this unit.
  memset(unit->work, 0, sizeof unit->work);
  memset(unit->work2, 0, sizeof unit->work2);
  // A block reused by a kind stays the kind's when this creation fails.
  const bool fresh = !(id <= BAT_UNIT_KINDS && player_block_of(id));
  // fresh has to be worked out before this call, because the call itself may give the kind a
  // block.
  if (!unitParaInit(unit, id, enemy)) {
    objRemove(task);
    return nullptr;
  }
  UnitPara *p = unit_para(unit);
  if (enemy) {
    // An enemy entry at position 4 is stored as -4, the number under which its place is looked up.
    p->pos = (s16)-pos;
    p->homeAngle = UNIT_ENEMY_FACING;
    // The unit keeps this address, so the entry must outlive it or the caller must replace the
    // pointer, as unitCmdUnitChange does.
    p->monsSet = (void *)entry;
    unit->flags |= UNIT_F_ENEMY | UNIT_F_THINK;
  } else {
    p->pos = (s16)pos;
    p->homeAngle = UNIT_PARTY_FACING;
    p->monsSet = nullptr;
  }
  objCmdClear(unit);
  const s32 cid = unitCidGet(unit);
  sActor *body = cid ? ACT_create(-1, cid) : nullptr;
  if (!body) {
    // Nothing of the unit is left behind: its block and its object go.
    if (cid)
      pc_log("battle: no actor slot for unit %d; no unit", id);
    else
      pc_log("battle: unit kind %d has no model; no unit", id);
    // An id of 0 gives the block back. A party block that existed before this call keeps its id
    // and so its contents.
    if (fresh) p->id = 0;
    objRemove(task);
    return nullptr;
  }
  unit_actor_set(unit, UNIT_ACT_BODY, body);
  set_up_body(body, p);
  printf("** Create (ID=%d) U=%X A=%X P=%X O=%X **\n", id, addr(unit), addr(body), addr(p), addr(task));
  return unit;
}

s32 unitParaInit(sObjWork *unit, s32 id, s32 enemy) {
  UnitPara *p = dataUnitInitSet(unit, id);
  if (!p) return 0;
  // This claims the block. For a copy kind it also replaces the id that came along with the
  // source's contents.
  p->id = (s16)id;
  p->AP = 0;
  p->AGLPLUS = 0;
  // The unit already points to its block here, which calcWct needs because it is handed the unit
  // and not the block.
  p->WCT = p->WCT0 = (s16)calcWct(unit);
  for (s32 i = 0; i < 3; ++i) {
    const u8 *w = p->weapon[i] && p->attachment[i] ? dataWpnGet(p->weapon[i]) : nullptr;
    // Uses are refilled only for a slot that has both a weapon and an attachment, and only when
    // byte 16 of the weapon's record is not 0. Otherwise the stored count stays.
    if (w && w[16]) p->uses[i] = w[16];
  }
  p->BP = 0;
  p->BCMAX = 3;
  // Enemies start with the count from their own data. A party unit starts with 1 if status word 7
  // has the 0x1000 bit, else with 0.
  p->BC = enemy ? p->BC0 : (p->ST[7] & UNIT_ST7_BOOST) ? 1 : 0;
  return 1;
}

UnitPara *dataUnitInitSet(sObjWork *unit, s32 id) {
  UnitPara *p = nullptr;
  if (id <= 0 || id > UNIT_ID_MAX) {
    printf("** dataUnitInitSet: err %d\n", id);
    return nullptr;
  }
  if (id <= BAT_UNIT_KINDS) {
    // A block found here is used as it stands. Only a kind seen for the first time is built from
    // its orgData row, where kind 1 is row 0.
    p = player_block_of(id);
    if (!p) {
      p = free_block(playerData, UNIT_PLAYER_PARAS);
      if (!p) {
        printf("** dataUnitInitSet: err PL\n");
        return nullptr;
      }
      calcCopyParaMake(&orgData[id - 1], p);
      // The pointer is set early because calcSkillInit receives the unit and finds the block
      // through it.
      unit->work2[UNIT_W2_PARA] = addr(p);
      calcSkillInit(unit);
    }
  } else if (unit_copy_kind(id)) {
    // A copy kind takes a new block from the party pool, whichever side it fights on, and
    // unitRemove frees that block with the unit.
    p = free_block(playerData, UNIT_PLAYER_PARAS);
    if (!p) {
      printf("** dataUnitInitSet: err SKJ\n");
      return nullptr;
    }
    const UnitPara *source = player_block_of(copy_source(id));
    if (source) {
      *p = *source;
      // The copy starts without weapons, so the refill of uses in unitParaInit passes over its
      // slots.
      for (s16 &w : p->weapon) w = 0;
    } else {
      pc_log("battle: copy kind %d finds no block of kind %d in battle; it starts empty", id, copy_source(id));
      memset(p, 0, sizeof *p);
    }
  } else {
    p = free_block(enemyData, UNIT_ENEMY_PARAS);
    if (!p) {
      printf("** dataUnitInitSet: err EN\n");
      return nullptr;
    }
    fill_enemy(p, id);
  }
  unit->work2[UNIT_W2_PARA] = addr(p);
  return p;
}

void unitLoad(sObjWork *unit, s32 id) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return;
  if (!unit_copy_kind(id)) {
    // The side is read from the flag that unitCreate set, so unitLoad has to come after it. Copy
    // kinds get no effect setup of their own.
    if (unit->flags & UNIT_F_ENEMY)
      sefSetupEnemy(id);
    else
      sefSetupPlayer(id, p->weapon[0], p->weapon[1], p->weapon[2]);
  }
  dataUnitFileLoad(unit, id);
  dataSndSeRegLoad(unit);
}

void unitRemove(sObjWork *unit, s32 keep) {
  UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return;
  sTask *task = unit_task(unit);
  sActor *body = unit_body(unit);
  printf("** Remove (%d) U=%X A=%X P=%X O=%X **\n", p->id, addr(unit), addr(body), addr(p), addr(task));
  unit_actor_hide(body, true);
  // The id, flags and effects are copied now, because the lines below zero the id and give the
  // work block back.
  const s32 id = p->id;
  const u32 flags = unit->flags;
  const s32 effect = p->effect;
  s32 effects[8];
  memcpy(effects, p->effects, sizeof effects);
  const bool enemy = flags & UNIT_F_ENEMY;
  // This frees the block. Other party kinds keep their id, so player_block_of finds the block
  // again later.
  if (enemy || unit_copy_kind(id)) p->id = 0;
  // The actors go before the object, since their addresses are stored in its work block.
  unitRemoveActor(unit);
  if (task)
    objRemove(task);
  else
    objWorkFree(unit);
  // With keep 1 the effect address also stays in a party block, where the successor can find it.
  if (keep == 1) return;
  // An enemy kind's registrations stay while another unit of its kind lives.
  const auto alike = [unit, id](const sObjWork *u) {
    // The unit itself is left out by address before its data is read. During a unit change it is
    // still in the table at this point.
    return u != unit && !(u->flags & UNIT_F_DEAD) && unit_kind(u) == id;
  };
  if (!enemy || count_units(2, alike) == 0) {
    sefReleaseID(id);
    sndSeRegRemove(id);
    if (effect) sefDeleteEffectWait(id);
  }
  if (!enemy) {
    // The party block lives on, so its effect address must go. Otherwise hide_effect would later
    // follow it to a deleted scheduler.
    if (effect) p->effect = 0;
    return;
  }
  for (s32 e : effects)
    if (e) sefDeleteEffect2((EffectScheduler *)(uintptr_t)e);
}

void unitRemoveActor(sObjWork *unit) {
  if (!unit) return;
  static const s32 kOrder[] = {UNIT_ACT_FACE, UNIT_ACT_WEAPON + 0, UNIT_ACT_WEAPON + 1, UNIT_ACT_WEAPON + 2, UNIT_ACT_BODY};
  for (s32 w : kOrder) {
    if (sActor *a = unit_actor(unit, w)) ACT_dispose(a);
    // Clearing the word means that a second call finds nothing left to dispose of.
    unit_actor_set(unit, w, nullptr);
  }
}

s32 unitPlFunc(sTask *task) {
  unit_func(task ? obj_task(task)->work : nullptr);
  return 0;
}

s32 unitEnFunc(sTask *task) {
  unit_func(task ? obj_task(task)->work : nullptr);
  return 0;
}

void unitClipSet(sObjWork *unit) {
  sActor *body = unit ? unit_body(unit) : nullptr;
  if (!body) return;
  // This is decided anew every frame, so the bit that set_up_body gives a new body lasts only
  // until its unit's first pass here.
  if (unit_kind(unit) == UNIT_ID_ALWAYS_CLIP || (unit->flags & UNIT_F_TURN))
    body->draw_flags |= UNIT_D_CLIP;
  else
    body->draw_flags &= ~UNIT_D_CLIP;
}

void unitActupdate(sActor *actor) {
  // A hidden body stands still: neither its frame counter nor its motion moves on until it is
  // shown again.
  if (!actor || (actor->flags & ACT_F_HIDDEN)) return;
  if (actor->flags & ACT_F_GROUND) actor->position.y = UnduGet(actor->position.x, actor->position.z);
  ++bat_actor(actor)->frame;
  ACT_updateMotion(actor);
}

void unitActdraw(sActor *actor) {
  if (!actor) return;
  const f32 alpha = unit_actor_alpha(actor);
  // An opaque body needs no change to the draw state.
  if (alpha >= 1.0f) return;
  nmlModelSetTransparency(alpha);
  nmlModelSetToumei(1);
  nmlModelSetZwrite(1);
}

void unitDispOn(s32 side) {
  each_unit(side, [](sObjWork *u) { unit_actor_hide(unit_body(u), false); });
}

void unitDispOff(s32 side) {
  each_unit(side, [](sObjWork *u) { unit_actor_hide(unit_body(u), true); });
}

// Works on both sides at once. Only the value 1 hides, and any other value shows. unitDispOn and
// unitDispOff, by contrast, switch the bodies and leave effects and status display alone.
void unitDispOnOff(s32 hide) {
  each_unit(2, [hide](sObjWork *u) {
    unit_actor_hide(unit_body(u), hide == 1);
    hide_effect(unit_para(u), hide == 1);
    if (hide == 1)
      statEffOff(u);
    else
      statEffOn(u);
  });
}

void unitDispOnAll(void) { unitDispOnOff(0); }
void unitDispOffAll(void) { unitDispOnOff(1); }

}  // extern "C"
