/*
 * Decides when field characters notice the player, when contact or a script becomes a battle
 * request, how an enemy finds its way home and where characters look. A sound goes through
 * Enemy_FindByEar to Check_Discovery, which leaves the change of state to Enemy_ActionReady.
 * Check_Encount only writes its request into gameWork and starts nothing itself. Homing_Add has to
 * build the nodes before Homing_Search can turn them into the working route. Look-at wishes are
 * stored on the AI record first and reach the actor only through Actor_LookAt.
 */
#include "game2/field/enemy_sense.h"

#include <cmath>

#include <algorithm>

#include "common/field/geometry.h"
#include "game2/field/enemy.h"
#include "game2/field/geometry.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

namespace {

constexpr u32 BATTLE_SEEN = 1;
constexpr u32 BATTLE_ROBOT_SIZED = 0x0800, BATTLE_SHOT = 0x0002, BATTLE_TIME_ATTACK = 0x0020;
constexpr s16 HOMING_COOLDOWN = 60;
constexpr s32 HOMING_STRAIGHT_STEPS = 32;
constexpr f32 HOMING_FAR = 1000.0f, TARGET_RANGE = 5.0f, TARGET_FAN = 3.1415927f;
// Both are tested against the field object record's `flags`, not against the AI record's ENEPC_*
// word.
constexpr u32 HEARS_NOT = 0x00800000, TARGETABLE = 0x01000000;

bool in_table(s32 object) { return object >= 0 && object < UWAMONO_RECORDS; }

// The record's AI slot when the index names a record that has one.
EnepcRecord *ai_of(s32 object) { return in_table(object) ? uwamonoRecords[object].aiState : nullptr; }


bool is_enemy(const UwamonoRecord &r) { return r.aiState && (r.aiState->flags & ENEPC_ENEMY); }

UwamonoRecord *player_record() {
  return in_table(uwamonoCurrentIndex) ? &uwamonoRecords[uwamonoCurrentIndex] : nullptr;
}

// A battle id from the first entries of the group that are not -1.
s32 draw_battle(const EnepcRecord &e) {
  // Counts the used entries, then draws among the first k, so the ids have to stand packed at the
  // front: {12, 15, -1, ...} gives k = 2 and a draw from index 0 to 1. An empty group yields
  // battle 0, not -1, so the encounter still goes ahead.
  s32 k = 0;
  for (s16 id : e.battleGroup)
    if (id != -1) ++k;
  return k > 0 ? e.battleGroup[Get_Rnd(0, k - 1)] : 0;
}

}  // namespace

extern "C" {

void Check_Discovery(s32 object) {
  EnepcRecord *e = ai_of(object);
  if (!e) return;
  UwamonoRecord &r = uwamonoRecords[object];
  if (!r.actor) return;
  // The guard counts only with ENEPC_GUARDED set; without that flag a negative value is ignored.
  if ((e->flags & ENEPC_GUARDED) && e->discoveryGuard < 0) return;
  if (r.flags & UWAMONO_DORMANT) return;
  if (gameWork.battleGrace != 0 || uwamonoLadderState != 0 || gameWork.resume != 0) return;
  if ((gameWork.flags & GAME_FLAG_MAP_PLACING) && gameWork.entryPoint != -1) return;
  // An enemy already alerted or chasing must not be alerted again, or each new sighting would
  // restart the alert. Recoil, blast and escape run on undisturbed for the same reason.
  switch (e->state) {
    case ENEPC_INIT:
    case ENEPC_ALERTED:
    case ENEPC_CHASE:
    case ENEPC_RECOIL:
    case ENEPC_BLAST:
    case ENEPC_ESCAPE:
      return;
    default:
      break;
  }
  // Set before the algorithm test on purpose of order: algorithms 6 and 13 get the alerted bit but
  // keep their state, target and goal.
  e->actorBits |= ENEPC_ACT_ALERTED;
  if (e->algorithm == 6 || e->algorithm == 13) return;
  const UwamonoRecord *p = player_record();
  if (!p) return;
  Enemy_ActionReady(object, ENEPC_ALERTED);
  e->target = (s16)uwamonoCurrentIndex;
  // A copy of where the player stands at this moment; it does not follow him by itself.
  e->chaseGoal = p->position;
}

// A hearing range of 0.0 means deaf, and a running cooldown (Homing_Search sets 60) mutes the
// enemy too. The sound's own source is skipped, so nobody reacts to himself. Hearing only
// proposes: Check_Discovery can still refuse.
void Enemy_FindByEar(s32 source, const ZglVector *point) {
  if (!point) return;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (i == source || r.state != UWAMONO_CHARACTER || !r.aiState) continue;
    const EnepcRecord &e = *r.aiState;
    if (e.hearingRange == 0.0f || (r.flags & HEARS_NOT) || e.cooldown > 0) continue;
    // The actor's position is preferred to the record's; the record's serves only while there is
    // no actor.
    const ZglVector from = r.actor ? ZglVector{r.actor->position[0], r.actor->position[1], r.actor->position[2], 1}
                                   : r.position;
    // Both must hold: the cheap test first.
    if (!(Get_Distance3D(&from, point) < e.hearingRange)) continue;
    ZglVector out;
    if (Check_Undu(i, &from, point, e.collisionKind, e.collisionId, &out, 0)) Check_Discovery(i);
  }
}

// Not a pure query: when no enemy is alerted or chasing it also clears gameWork.noticeEffect.
s32 Check_EnemyFound(void) {
  for (const UwamonoRecord &r : uwamonoRecords) {
    if (r.state != UWAMONO_CHARACTER || !is_enemy(r)) continue;
    if (r.aiState->state == ENEPC_ALERTED || r.aiState->state == ENEPC_CHASE) return 1;
  }
  gameWork.noticeEffect = 0;
  return 0;
}

// A touch has to pass the message, resume and map placing tests; a scripted encounter skips them
// but still needs an AI record and no ladder in use. Object -1 is settled before all of these,
// with `value` as the battle flags instead of the side.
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
    // The side is the low 16 bits read as signed, so 0xFFFF means -1. A scripted side is not
    // written to the record's encounterSide.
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
  // Read before battleRequest is overwritten below. -1 means no request is pending, so touching on
  // while one waits refreshes it without another log line.
  const bool fresh = gameWork.battleRequest == -1;
  gameWork.monsterSet = (s16)battle;
  gameWork.battleObject = object;
  gameWork.battleSeen |= BATTLE_SEEN;
  gameWork.battleRequest = (s16)side;
  u32 flags = (p && p->sizeClass != UWAMONO_HUMAN_SIZE) ? BATTLE_ROBOT_SIZED : 0;
  // The attack that tells a shot from a blast is not built: a hit counts as a blast.
  if (e->hitFlags & ENEPC_HIT_EXPLOSION) flags |= BATTLE_SHOT;
  if (gameWork.timeAttackState == 0) flags |= BATTLE_TIME_ATTACK;
  // The low 16 bits are sign-extended: 0x0020 stays as it is, but 0x8000 becomes 0xFFFF8000 and
  // sets the whole upper half. They are ORed in, so they can add to the bits chosen above but
  // never clear them.
  flags |= (u32)(s32)(s16)(e->battleFlags & 0xFFFF);
  gameWork.battleFlags = flags;
  if (fresh && !scripted) pc_log("field: enemy %d touches the player: battle %d", object, battle);
}

// The new node's number is the current count, so a parent has to be added before its children; a
// parent that is negative or not yet added gets no link. Adding with parent -1 and then with
// parent 0 makes nodes 0 and 1, with 1 linked to 0 and 0 to 1.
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
    // When the parent's row is full only this direction is lost. The child still links to its
    // parent, and that is the link Homing_Search follows toward node 0.
    s16 &c = e->linkCounts[parent];
    if (c >= 0 && c < ENEPC_HOMING_LINKS) e->homingLinks[parent][c++] = (s16)n;
  }
  e->nodeCount = (s16)(n + 1);
}

void TM_Script_Spline_Add(s32 object, f32 x, f32 y, f32 z) {
  EnepcRecord *e = ai_of(object);
  if (!e) return;
  if (e->routeCount < 0 || e->routeCount >= ENEPC_ROUTE_POINTS) {
    PC_LOG_ONCE("field: the route of object %d is full: point dropped", object);
    return;
  }
  e->route[e->routeCount++] = ZglVector{x, y, z, 1.0f};
}

// Brings back the authored points after something else, such as Homing_Search, has filled the
// working route. Other algorithms are left untouched.
void Set_Spline_By_Route(s32 object, s32 offset) {
  EnepcRecord *e = ai_of(object);
  if (!e || (e->algorithm != 8 && e->algorithm != 12)) return;
  const s32 n = std::clamp<s32>(e->authoredCount, 0, ENEPC_ROUTE_POINTS);
  for (s32 i = 0; i < n; ++i) e->route[i] = ZglVector{e->authoredRoute[i].x, e->authoredRoute[i].y, e->authoredRoute[i].z, 1};
  e->routeCount = (s16)n;
  // With offset 0 and 10 points this is (10 * 128) | 2 = 1282, in 1/32 of a route point.
  e->routeCursor = (s16)(((offset + n) * 128) | 2);
}

// Picks the nearest node in a clear straight line, walks its links down to node 0 and makes that
// the route. The cooldown is set first, so it holds for the roaming exits too.
void Homing_Search(s32 object) {
  EnepcRecord *e = ai_of(object);
  if (!e) return;
  UwamonoRecord &r = uwamonoRecords[object];
  e->cooldown = HOMING_COOLDOWN;
  const s32 count = std::clamp<s32>(e->nodeCount, 0, ENEPC_HOMING_NODES);
  auto roam = [&] {
    // Algorithm 6 is kept; any other becomes 1.
    if (e->algorithm != 6) e->algorithm = 1;
    e->actorBits &= ~ENEPC_ACT_HOMING;
  };
  if (count == 0) {
    roam();
    return;
  }
  const ZglVector here = r.actor ? ZglVector{r.actor->position[0], r.actor->position[1], r.actor->position[2], 1}
                                 : r.position;
  s16 order[ENEPC_HOMING_NODES];
  f32 dist[ENEPC_HOMING_NODES];
  s32 m = 0;
  for (s32 i = 0; i < count; ++i) {
    dist[i] = Get_Distance(&here, &e->homingNodes[i]);
    // A node at distance 0 is where the enemy already stands, so it is no candidate.
    if (dist[i] > 0.0f && dist[i] < HOMING_FAR) order[m++] = (s16)i;
  }
  // Nearest first; being stable, the sort leaves nodes at equal distance in number order.
  std::stable_sort(order, order + m, [&](s16 a, s16 b) { return dist[a] < dist[b]; });
  s32 chosen = -1;
  for (s32 k = 0; k < m && chosen < 0; ++k) {
    ZglVector out;
    // Only the full 32 steps count as a clear way; a smaller result passes on to the next nearest
    // node.
    if (Check_Straight_ID(0, &here, &e->homingNodes[order[k]], HOMING_STRAIGHT_STEPS, &out, UNDU_KIND_ENEMY_AREA) ==
        HOMING_STRAIGHT_STEPS)
      chosen = order[k];
  }
  s16 path[ENEPC_HOMING_NODES];
  s32 n = 0;
  if (chosen < 0) {
    // No node is in a clear line: head straight for node 0, untested.
    path[n++] = 0;
  } else {
    // Down the links: each lower-numbered link becomes the current node and
    // the scan goes on from the next link position of the node reached.
    s32 at = chosen;
    path[n++] = (s16)at;
    // For a chain 0-1-2-3 entered at 3 the path becomes 3, 2, 1, 0. A node without a lower link is
    // entered again and again until the path holds 64 entries, which ends the loop and leads to
    // roaming below.
    while (at != 0 && n < ENEPC_HOMING_NODES) {
      for (s32 j = 0; j < std::clamp<s32>(e->linkCounts[at], 0, ENEPC_HOMING_LINKS); ++j) {
        const s32 l = e->homingLinks[at][j];
        if (l >= 0 && l < at) at = l;
      }
      path[n++] = (s16)at;
    }
    if (at != 0) {
      PC_LOG_ONCE("field: the homing nodes of object %d lead to no node 0 within %d steps: it roams", object,
                  ENEPC_HOMING_NODES);
      roam();
      return;
    }
  }
  // Emptied only now, so the roaming exits above keep the old route. Start point plus at most 64
  // nodes makes 65 points, well within the 256.
  e->routeCount = 0;
  TM_Script_Spline_Add(object, here.x, here.y, here.z);
  for (s32 i = 0; i < n; ++i) {
    const ZglVector &q = e->homingNodes[path[i]];
    TM_Script_Spline_Add(object, q.x, q.y, q.z);
  }
  e->routeCursor = 1;
  e->routePoint = 0;
  if (r.actor) r.actor->targetYaw = Get_Angle(&here, &e->homingNodes[path[0]]);
  e->actorBits |= ENEPC_ACT_HOMING;
  Enemy_ActionReady(object, ENEPC_ROUTE);
  Enemy_ActionReady(object, ENEPC_THREAT);
}

// The search starts at 5.0 and takes only strictly nearer characters, so one at exactly 5.0 is not
// chosen and the lower index wins a tie.
s32 Get_MostNear_Actor(s32 object) {
  if (!in_table(object)) return -1;
  const UwamonoRecord &o = uwamonoRecords[object];
  s32 best = -1;
  f32 nearest = TARGET_RANGE;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (i == object || !uwamono_is_character(r) || !(r.flags & TARGETABLE)) continue;
    if (!geom_inside_fan(&o.position, &r.position, o.rotation.y, TARGET_RANGE, TARGET_FAN, 1.0f)) continue;
    const f32 d = Get_Distance3D(&o.position, &r.position);
    if (d < nearest) nearest = d, best = i;
  }
  return best;
}

// Returns the lowest blocking index, not the nearest. `point` must not be null.
s32 Check_Actor(const ZglVector *point, s32 object) {
  const s32 player = uwamonoCurrentIndex;
  const bool mover_is_enemy = in_table(object) && is_enemy(uwamonoRecords[object]);
  const f32 own = in_table(object) ? uwamonoRecords[object].collisionSize.x : 0.0f;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (i == object || r.state != UWAMONO_CHARACTER) continue;
    // The player and enemies never block each other, otherwise an enemy could not get close enough
    // to touch him.
    if ((i == player && mover_is_enemy) || (object == player && is_enemy(r))) continue;
    if (r.collisionSize.x == 0.0f || (r.flags & UWAMONO_SOLID)) continue;
    if (fabsf(r.position.y - point->y) > 1.0f) continue;
    // Both radii plus a margin of 0.1: with 0.5 and 0.4 the way is blocked up to a distance of
    // 1.0.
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

// An equal priority replaces the standing wish, a lower one is refused. A null point with target
// -1 keeps the earlier point but still takes over the priority.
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

// Needs at least the priority the wish was set with. lookAtPoint keeps its last value.
s32 Actor_LookAt_Release(s32 object, s32 priority) {
  EnepcRecord *e = ai_of(object);
  if (!e || priority < e->lookAtPriority) return 0;
  e->lookAtPriority = ENEPC_LOOK_NONE;
  e->lookAtTarget = -1;
  return 1;
}

// A valid target wins over the stored point and is read anew on each call, so the look follows a
// moving target.
void Actor_LookAt(s32 object) {
  const EnepcRecord *e = ai_of(object);
  if (!e || !uwamonoRecords[object].actor) return;
  ZglVector at = e->lookAtPoint;
  if (in_table(e->lookAtTarget)) {
    const UwamonoRecord &t = uwamonoRecords[e->lookAtTarget];
    at = t.position;
    // A character's head is its height up; another object's its marker.
    if (uwamono_is_character(t)) {
      at.y += t.collisionSize.y;
    } else {
      at.x += t.markerOffset.x;
      // Half the height plus the marker's offset: an object at y 1.0, 2.0 high, with offset 0.3 is
      // looked at y 2.3.
      at.y += t.collisionSize.y / 2.0f + t.markerOffset.y;
      at.z += t.markerOffset.z;
    }
  }
  at.w = 1.0f;
  ZorvActorSetFocusTarget(uwamonoRecords[object].actor, &at.x);
}

}  // extern "C"
