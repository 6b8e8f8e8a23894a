#include "game2/field/enemy_sense.h"

#include <cmath>

#include "common/field/geometry.h"
#include "game2/field/enemy.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/uwamono.h"
#include "platform/console/log.h"

namespace {

constexpr u32 BATTLE_SEEN = 1;
constexpr u32 BATTLE_ROBOT_SIZED = 0x0800, BATTLE_SHOT = 0x0002, BATTLE_TIME_ATTACK = 0x0020;
constexpr u8 ENEPC_ALERTED = 4, ENEPC_CHASE = 5;

bool in_table(s32 object) { return object >= 0 && object < UWAMONO_RECORDS; }

// The record's AI slot when the index names a record that has one.
EnepcRecord *ai_of(s32 object) { return in_table(object) ? uwamonoRecords[object].aiState : nullptr; }

bool is_character(const UwamonoRecord &r) { return r.state == UWAMONO_CHARACTER || r.state == UWAMONO_PERSISTENT; }

bool is_enemy(const UwamonoRecord &r) { return r.aiState && (r.aiState->flags & ENEPC_ENEMY); }

UwamonoRecord *player_record() {
  return in_table(uwamonoCurrentIndex) ? &uwamonoRecords[uwamonoCurrentIndex] : nullptr;
}

// A battle id from the first entries of the group that are not -1.
s32 draw_battle(const EnepcRecord &e) {
  s32 k = 0;
  for (s16 id : e.battleGroup)
    if (id != -1) ++k;
  return k > 0 ? e.battleGroup[Get_Rnd(0, k - 1)] : 0;
}

}  // namespace

extern "C" {

void Enemy_FindByEar(s32, const ZglVector *) { PC_STUB("field", "Enemy_FindByEar: no enemy hears yet"); }

s32 Check_EnemyFound(void) {
  for (const UwamonoRecord &r : uwamonoRecords) {
    if (r.state != UWAMONO_CHARACTER || !is_enemy(r)) continue;
    if (r.aiState->state == ENEPC_ALERTED || r.aiState->state == ENEPC_CHASE) return 1;
  }
  return 0;
}

void Check_Encount(s32 object, s32 scripted, s32 value) {
  if (object == -1) {
    gameWork.battleObject = -1;
    gameWork.battleSeen |= BATTLE_SEEN;
    gameWork.battleFlags = (u32)value;
    gameWork.monsterSet = 0;
    gameWork.battleRequest = 0;
    return;
  }
  EnepcRecord *e = ai_of(object);
  if (!e) {
    PC_LOG_ONCE("field: an encounter with object %d, which has no enemy record: no battle", object);
    return;
  }
  if (uwamonoLadderState != 0) return;
  UwamonoRecord &r = uwamonoRecords[object];
  const UwamonoRecord *p = player_record();
  s32 side;
  if (scripted) {
    side = (s16)(value & 0xFFFF);
  } else {
    if (!(e->flags & ENEPC_ENEMY) || (gameWork.flags & GAME_FLAG_MESSAGE) || gameWork.resume != 0) return;
    if ((gameWork.flags & GAME_FLAG_MAP_PLACING) && gameWork.entryPoint != -1) return;
    if (!p) return;
    side = geom_encounter_side(&p->position, p->rotation.y, &r.position, r.rotation.y);
    e->encounterSide = (u8)side;
  }
  const s32 battle = draw_battle(*e);
  if (battle == -1) {
    PC_LOG_ONCE("field: enemy %d drew battle -1 from its group: no battle", object);
    return;
  }
  const bool fresh = gameWork.battleRequest == -1;
  gameWork.monsterSet = (s16)battle;
  gameWork.battleObject = object;
  gameWork.battleSeen |= BATTLE_SEEN;
  gameWork.battleRequest = (s16)side;
  u32 flags = (p && p->sizeClass != UWAMONO_HUMAN_SIZE) ? BATTLE_ROBOT_SIZED : 0;
  // The attack that tells a shot from a blast is not built: a hit counts as a blast.
  if (e->hitFlags & ENEPC_HIT_EXPLOSION) flags |= BATTLE_SHOT;
  if (gameWork.timeAttackState == 0) flags |= BATTLE_TIME_ATTACK;
  flags |= (u32)(s32)(s16)(e->battleFlags & 0xFFFF);
  gameWork.battleFlags = flags;
  if (fresh && !scripted) pc_log("field: enemy %d touches the player: battle %d", object, battle);
}

void Homing_Add(s32 object, s32 parent, f32 x, f32 y, f32 z) {
  EnepcRecord *e = ai_of(object);
  if (!e) return;
  const s32 n = e->nodeCount;
  if (n < 0 || n >= ENEPC_HOMING_NODES) {
    PC_LOG_ONCE("field: object %d has %d homing nodes already: node dropped", object, n);
    return;
  }
  e->homingNodes[n] = ZglVector{x, y, z, 1.0f};
  e->linkCounts[n] = 0;
  if (parent != n) e->homingParents[n] = (s16)parent;
  if (parent >= 0 && parent < n) {
    // Links beyond four a node are dropped, never written past the row.
    if (e->linkCounts[n] < ENEPC_HOMING_LINKS) e->homingLinks[n][e->linkCounts[n]++] = (s16)parent;
    s16 &c = e->linkCounts[parent];
    if (c >= 0 && c < ENEPC_HOMING_LINKS) e->homingLinks[parent][c++] = (s16)n;
  }
  e->nodeCount = (s16)(n + 1);
}

s32 Check_Actor(const ZglVector *point, s32 object) {
  const s32 player = uwamonoCurrentIndex;
  const bool mover_is_enemy = in_table(object) && is_enemy(uwamonoRecords[object]);
  const f32 own = in_table(object) ? uwamonoRecords[object].collisionSize.x : 0.0f;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (i == object || r.state != UWAMONO_CHARACTER) continue;
    if ((i == player && mover_is_enemy) || (object == player && is_enemy(r))) continue;
    if (r.collisionSize.x == 0.0f || (r.flags & UWAMONO_SOLID)) continue;
    if (fabsf(r.position.y - point->y) > 1.0f) continue;
    if (Get_Distance(&r.position, point) <= r.collisionSize.x + own + 0.1f) return i;
  }
  return -1;
}

void Actor_LookAt_Init(s32 object) {
  if (EnepcRecord *e = ai_of(object)) {
    e->lookAtTarget = -1;
    e->lookAtPriority = ENEPC_LOOK_NONE;
  }
}

s32 Actor_LookAt_Set(s32 object, s32 priority, s32 target, const ZglVector *point) {
  EnepcRecord *e = ai_of(object);
  if (!e || priority < e->lookAtPriority) return 0;
  if (target == -1) {
    if (point) e->lookAtPoint = ZglVector{point->x, point->y, point->z, 1.0f};
    e->lookAtTarget = -1;
  } else {
    e->lookAtTarget = in_table(target) ? (s16)target : (s16)-1;
  }
  e->lookAtPriority = (u8)priority;
  return 1;
}

s32 Actor_LookAt_Release(s32 object, s32 priority) {
  EnepcRecord *e = ai_of(object);
  if (!e || priority < e->lookAtPriority) return 0;
  e->lookAtPriority = ENEPC_LOOK_NONE;
  e->lookAtTarget = -1;
  return 1;
}

// The focus is set every frame it is called; until the records keep a
// point worth looking at, nobody turns.
void Actor_LookAt(s32) { PC_STUB("field", "Actor_LookAt: no look-at yet"); }

}  // extern "C"
