// How an enemy notices the player, starts an encounter and finds its way
// home along its graph of homing points; the enemies after a battle; the
// homing point editor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/field/geometry.h"
#include "game1/field/field_debug.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/field/enepc_internal.h"
#include "game1/field/geometry.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

// Moves an enemy from noticing the player to a battle and back to its route. Check_Discovery turns
// a sighting into a state change, Check_Encount writes the battle request into GameLoopState, and
// Enemy_After_Battle later reads the enemy stored there. The homing points form a graph in which
// the parent indices are the stored truth and the links are derived from them by relink.
// Homing_Search walks that graph to point 0 and lays the walk down as the spline that the route
// state follows. Disp_Homing edits the parents with the pad and puts a copy back when the links no
// longer fit.
constexpr s16 kHomingCooldown = 60;

// Writes one direction, so callers call it twice to keep a link symmetrical. They ignore the
// result and therefore test both counts first; a full row is left unchanged.
bool link(sEnepc &e, s32 from, s32 to) {
  s16 &n = e.homing_link_count[from];
  if (n >= ENEPC_HOMING_LINKS) return false;
  e.homing_links[from][n++] = (s16)to;
  return true;
}

constexpr s32 kStraightSteps = 32;
constexpr f32 kHomingLeg = 5.0f;   // a spline point every so far along a leg
constexpr f32 kHomingEnd = 0.005f;
constexpr s16 kEscapeCountdown = 16;
constexpr s32 kMarkFrames = 64;

// One flag per kind of message, shared by the enemies: after the first report the same message
// stays quiet for the others too.
struct FindState {
  bool told_full, told_links, told_loop, told_no_ids;
};
FindState s;

sActor *player() { return GameLoopState.player; }

// The way home from point `from` by the smallest-index neighbours, ending
// with point 0 or where the walk cannot go on; its length.
s32 homing_path(const sEnepc &e, s32 from, s16 *path, s32 slot) {
  s32 n = 0, at = from;
  path[n++] = (s16)at;
  // The length bound also protects the caller's array of ENEPC_HOMING_MAX entries. Two points
  // linked only to each other would otherwise alternate for ever.
  while (at != 0 && n < ENEPC_HOMING_MAX) {
    const s32 count = std::min<s32>(e.homing_link_count[at], ENEPC_HOMING_LINKS);
    s32 next = -1;
    for (s32 k = 0; k < count; ++k) {
      const s32 v = e.homing_links[at][k];
      // The smallest index wins even if it is larger than the present one. With point 2 linked to
      // 5 alone, and 5 linked to 0 and 2, the walk is 2, 5, 0.
      if (v >= 0 && v < e.homing_count && (next < 0 || v < next)) next = v;
    }
    if (next < 0) {
      pc_log("field: homing point %d of enemy %d has no neighbour; the way home ends there", at, slot);
      return n;
    }
    path[n++] = (s16)(at = next);
  }
  if (at != 0 && !s.told_loop) {
    pc_log("field: the homing points of enemy %d do not lead to point 0 within %d steps; the way home ends there",
           slot, ENEPC_HOMING_MAX);
    s.told_loop = true;
  }
  return n;
}

// The links again from the stored parents, a parent after its child too;
// false when one would be a fifth neighbour (that link is left out).
bool relink(sEnepc &e) {
  const s32 count = std::min<s32>(e.homing_count, ENEPC_HOMING_MAX);
  for (auto &l : e.homing_links)
    for (s16 &v : l) v = -1;
  memset(e.homing_link_count, 0, sizeof e.homing_link_count);
  bool all = true;
  for (s32 i = 0; i < count; ++i) {
    const s32 p = e.homing_parent[i];
    // A negative parent marks a root, and a point naming itself counts as one as well.
    if (p < 0 || p == i) continue;
    // Both ends are tested before either is written, so a refused link is missing from both rows
    // and not from one. A parent index past the last point also makes the result false.
    if (p >= count || e.homing_link_count[i] >= ENEPC_HOMING_LINKS || e.homing_link_count[p] >= ENEPC_HOMING_LINKS) {
      all = false;
      continue;
    }
    link(e, i, p);
    link(e, p, i);
  }
  return all;
}

void add_spline(s32 slot, const ZglVector &p) { TM_Script_Spline_Add(slot, p.x, p.y, p.z); }

}  // namespace

extern "C" {

// Appends one point. A parent with a smaller index is linked at once; a later one is just stored,
// and Refresh_Homing links it when that point exists. Point 3 with parent 1 is linked here, while
// point 3 with parent 5 waits.
void Homing_Add(s32 slot, f32 x, f32 y, f32 z, s32 parent) {
  if (slot < 0 || slot >= ENEPC_COUNT) return;
  sEnepc &e = enepc[slot];
  const s32 at = e.homing_count;
  if (at >= ENEPC_HOMING_MAX) {
    if (!s.told_full) pc_log("field: enemy %d has %d homing points already; another is refused", slot, at);
    s.told_full = true;
    return;
  }
  const bool linked = parent != at && parent >= 0 && parent < at;
  if (linked && (e.homing_link_count[at] >= ENEPC_HOMING_LINKS ||
                 e.homing_link_count[parent] >= ENEPC_HOMING_LINKS)) {
    if (!s.told_links)
      pc_log("field: homing point %d of enemy %d would be a fifth neighbour of point %d; it is refused", at, slot,
             parent);
    s.told_links = true;
    // homing_count has not moved yet, so the next call uses the same index again.
    return;
  }
  e.homing[at] = {x, y, z, 1.0f};
  e.homing_parent[at] = -1;
  for (s16 &l : e.homing_links[at]) l = -1;
  e.homing_link_count[at] = 0;
  // A point named as its own parent keeps the -1 set above and becomes a root.
  if (parent != at) e.homing_parent[at] = (s16)parent;
  if (linked) {
    link(e, at, parent);
    link(e, parent, at);
  }
  e.homing_count = (s16)(at + 1);
}


// Plans the way home from where the enemy stands and ends in ENE_ROUTE with ENE_F_HOMING set.
// Callers wanting a threat or pause first call Enemy_ActionReady again afterwards; the flag and
// the spline survive that.
void Homing_Search(sActor *a) {
  sEnepc *ep = enemy_record(a);
  if (!ep) return;
  sEnepc &e = *ep;
  // Set before the check for points, so an enemy without homing points also stops looking for the
  // player while sight() sees a positive cooldown.
  e.cooldown = kHomingCooldown;
  const s32 count = std::min<s32>(e.homing_count, ENEPC_HOMING_MAX);
  if (count <= 0) return;

  // The nearest point reachable in a straight line, else point 0.
  s16 order[ENEPC_HOMING_MAX];
  f32 dist[ENEPC_HOMING_MAX];
  s32 m = 0;
  for (s32 i = 0; i < count; ++i) {
    dist[i] = Get_Distance(&a->position, &e.homing[i]);
    // A point at distance zero is no candidate, since no direction leads to it.
    if (dist[i] > 0.0f) order[m++] = (s16)i;
  }
  // Indices went in ascending, so the stable sort prefers the smaller index at equal distance.
  std::stable_sort(order, order + m, [&](s16 x, s16 y) { return dist[x] < dist[y]; });
  s32 first = 0;
  for (s32 k = 0; k < m; ++k) {
    ZglVector out;
    if (Check_Straight_ID(&a->position, &e.homing[order[k]], kStraightSteps, &out, ENE_MESH_ENEMY, a->radius) ==
        kStraightSteps) {
      first = order[k];
      break;
    }
  }
  s16 path[ENEPC_HOMING_MAX];
  const s32 n = homing_path(e, first, path, a->slot);

  ene_target_angle(a) = Get_Angle(&a->position, &e.homing[path[0]]);
  BSpline_Init(e.spline, &a->position, ene_target_angle(a));
  e.spline_count = 3;
  e.spline_position = 16;
  // Two points stay free for the end.
  constexpr s32 kRoom = ENEPC_SPLINE_MAX - 2;
  ZglVector from = a->position;
  for (s32 i = 0; i < n && e.spline_count < kRoom; ++i) {
    const ZglVector to = e.homing[path[i]];
    // A leg of 12 gives 2 steps, hence points at 1/3, 2/3 and 3/3 of it, 4 apart. The spacing
    // stays under kHomingLeg, and a leg shorter than 5 adds its end alone.
    const s32 steps = (s32)(Get_Distance3D(&from, &to) / kHomingLeg);
    if (steps == 0) {
      add_spline(a->slot, to);
    } else {
      for (s32 k = 1; k <= steps + 1 && e.spline_count < kRoom; ++k) {
        ZglVector p;
        Get_MiddlePoint(&from, &to, k, steps + 1, &p);
        add_spline(a->slot, p);
      }
    }
    from = to;
  }
  // homing_path stores its starting point first, so n is at least 1 and this index is valid. The
  // end is added even when the loop above ran out of room.
  const ZglVector last = e.homing[path[n - 1]];
  const ZglVector prev = e.spline[e.spline_count - 2];
  ZglVector d = {last.x - prev.x, last.y - prev.y, last.z - prev.z, 0.0f};
  const f32 len = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
  // The closing point lies 0.005 past the end in the direction of arrival. With a length of zero d
  // stays zero, which avoids the division and puts the closing point on the end itself.
  if (len > 0.0f) d = {d.x / len * kHomingEnd, d.y / len * kHomingEnd, d.z / len * kHomingEnd, 0.0f};
  add_spline(a->slot, last);
  add_spline(a->slot, {last.x + d.x, last.y + d.y, last.z + d.z, 1.0f});
  a->flags |= ENE_F_HOMING;
  Enemy_ActionReady(a, ENE_ROUTE);
}

// Needed after a series of Homing_Add calls in which a child came before its parent.
void Refresh_Homing(sActor *a) {
  if (sEnepc *e = enemy_record(a)) relink(*e);
}

void Check_Discovery(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e || !a->id) return;
  // A negative chase_limit makes an enemy on its way home ignore the player; Enemy_Chase uses the
  // absolute value as the limit.
  if ((a->flags & ENE_F_HOMING) && e->chase_limit < 0) return;
  if (a->flags & ACT_F_HIDDEN) return;
  if (sActor *p = player(); p && field_area(p).blink) return;
  switch (e->state) {
    case ENE_INIT:
    case ENE_FOUND:
    case ENE_CHASE:
    case ENE_STIFF:
    case ENE_TENTACLE:
    case ENE_DAMAGE_EXPLOSION:
    case ENE_DAMAGE_ELECTRIC:
    case ENE_DAMAGE_SEAL:
    case ENE_ESCAPE: return;
    default: break;
  }
  // Set before the choice by behaviour, because Enemy_Pause uses it to turn behaviours 5 and 6
  // toward the player, and 6 gets no new state below.
  a->flags |= ENE_F_SEEN;
  // The tester's hold: seen, but left alone.
  if (FLAG_FRAME_60 && (PadData[0].word1.held & ZGL_PAD_L3)) return;
  switch (e->behaviour) {
    case 2:
    case 3:
    case 4:
    case 7: Enemy_ActionReady(a, ENE_TENTACLE); break;
    case 6:
    case 13: break;
    default:
      Enemy_ActionReady(a, ENE_FOUND);
      if (player()) e->discovery = player()->position;
      break;
  }
}

// Returns the enemy's status bits, not success: 0 can mean a refusal or an encounter with an enemy
// free of status. A forced call keeps the caller's kind and skips the reaction and lock tests.
s32 Check_Encount(sActor *a, s32 forced, s32 kind) {
  sEnepc *e = enemy_record(a);
  if (!e) return 0;
  sGameLoopState &g = GameLoopState;
  if (!forced) {
    if (!(e->reaction & ENE_REACT_PLAYER) || (g.flags & (GAME_FLAG_PLAYER_LOCK | GAME_FLAG_ENTER_RUN))) return 0;
    kind = 0;
    if (const sActor *p = player())
      kind = geom_encounter_side(&p->position, p->rotation[1], &a->position, a->rotation[1]);
    e->encounter_kind = (u8)kind;
  }
  const EnemyParams &p = enemy_params(a);
  s32 n = 0;
  for (s16 id : p.battle_ids)
    if (id != -1) ++n;
  if (n == 0) {
    if (!s.told_no_ids) pc_log("field: enemy %d has no battle to start; no encounter", a->slot);
    s.told_no_ids = true;
    return 0;
  }
  // Contact can repeat the request on later frames; the fields are then written again, but the log
  // line appears for the first one alone.
  const bool fresh = !(g.battleRequest & 1);
  g.encounterApproach = (s16)(s8)kind;
  // Draws among the first n entries, so the used ids must stand before the -1 ones. With 12, 15,
  // -1 the count is 2 and index 0 or 1 is drawn.
  g.formationNo = p.battle_ids[Get_Rnd(0, n - 1)];
  g.encounterParam = (s16)(s8)e->encounter_bits;
  g.battleRequest |= 1;
  g.eventBattleFlags = (u8)p.battle_option;
  g.encounterEnemy = a;
  u8 bits = 0;
  // A burning and sealed enemy gives 2 | 4 = 6.
  if (e->status & ENE_BURNING) bits |= 2;
  if (e->status & ENE_ELECTRIC) bits |= 1;
  if (e->status & ENE_SEALED) bits |= 4;
  g.encounterFlags = bits;
  if (fresh)
    pc_log("field: enemy %d at (%.3f, %.3f, %.3f) starts an encounter: formation %d, approach %d, flags %u", a->slot,
           a->position.x, a->position.y, a->position.z, g.formationNo, g.encounterApproach, (unsigned)bits);
  return bits;
}

void Enemy_After_Battle(s32 result) {
  sActor *a = GameLoopState.encounterEnemy;
  // The stored pointer is used only if it lies among the enemy slots and its actor still has an
  // id.
  if (a && a >= actor && a < actor + ENEPC_COUNT && a->id) {
    const EnemyParams &p = enemy_params(a);
    if (result == 1) {
      // With result 1 the enemy is removed unless its first companion entry is -2; companions that
      // are present go as well.
      if (p.companions[0] != -2) a->id = 0;
      for (s16 c : p.companions) {
        if (c < 0) continue;
        const s32 slot = Get_ActorNumber(c);
        if (slot >= 0 && actor[slot].id) actor[slot].id = 0;
      }
    } else {
      a->flag_delay = kEscapeCountdown;
    }
  }
  for (s32 i = 0; i < ENEPC_COUNT; ++i) {
    sActor &b = actor[i];
    sEnepc &e = enepc[i];
    if (!enepc_live(b) || !(e.reaction & ENE_REACT_PLAYER)) continue;
    // One, not zero: status_timers does its clearing of status and sound on the step from 1 to 0
    // and ignores a count that is already 0.
    if (e.electric_count > 0) e.electric_count = 1;
    if (e.seal_count > 0) e.seal_count = 1;
    if (e.state == ENE_STIFF) e.stiff_count = 0;
    if (e.state == ENE_CHASE) {
      e.spline_position = 0;
      BSpline_Init(e.spline, &b.position, b.rotation[1]);
      e.spline_count = 4;
      Enemy_ActionReady(&b, ENE_THREAT);
      // Called after the threat state, so an enemy with homing points ends up in ENE_ROUTE. One
      // without them stays in the threat with the fresh four-point spline.
      Homing_Search(&b);
    }
  }
}

void Set_PlayerHistory(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  // PhCunt is the next place to write, so the newest entry is one behind it, wrapping from 0 to
  // the last place.
  const s32 newest = geom_wrap(PhCunt - 1, ENEPC_HOMING_MAX);
  ZglVector out;
  if (Check_Straight_ID(&PlayerHistory[newest], &e->target, kStraightSteps, &out, ENE_MESH_ENEMY, a->radius) >=
      kStraightSteps)
    return;
  PlayerHistory[geom_wrap(PhCunt, ENEPC_HOMING_MAX)] = BackPos;
  PhCunt = (s16)geom_wrap(PhCunt + 1, ENEPC_HOMING_MAX);
}

}  // extern "C"

namespace {

// Holds the five fields an edit can change; copy_of and restore must cover the same ones, or an
// undone edit leaves them disagreeing.
struct HomingCopy {
  ZglVector points[ENEPC_HOMING_MAX];
  s16 links[ENEPC_HOMING_MAX][ENEPC_HOMING_LINKS];
  s16 link_count[ENEPC_HOMING_MAX];
  s16 parent[ENEPC_HOMING_MAX];
  s16 count;
};

HomingCopy copy_of(const sEnepc &e) {
  HomingCopy c;
  memcpy(c.points, e.homing, sizeof c.points);
  memcpy(c.links, e.homing_links, sizeof c.links);
  memcpy(c.link_count, e.homing_link_count, sizeof c.link_count);
  memcpy(c.parent, e.homing_parent, sizeof c.parent);
  c.count = e.homing_count;
  return c;
}

void restore(sEnepc &e, const HomingCopy &c) {
  memcpy(e.homing, c.points, sizeof c.points);
  memcpy(e.homing_links, c.links, sizeof c.links);
  memcpy(e.homing_link_count, c.link_count, sizeof c.link_count);
  memcpy(e.homing_parent, c.parent, sizeof c.parent);
  e.homing_count = c.count;
}

// Rebuilds the links; an edit that would give a point a fifth neighbour
// is undone.
bool rebuild(sEnepc &e, const HomingCopy &before, const char *what) {
  if (relink(e)) return true;
  // The copy contains the links too, so no second relink is needed.
  restore(e, before);
  pc_log("homing: %s would give a point a fifth neighbour; refused", what);
  return false;
}

void mark(const ZglVector &p, void *model) { field_debug_mark(p.x, p.y, p.z, (LexModel *)model); }

// Each point by its role; along each link a circle running from the higher
// point to the lower one in 64 frames.
void draw_homing_marks(const sEnepc &e, s32 candidate) {
  const s32 count = std::min<s32>(e.homing_count, ENEPC_HOMING_MAX);
  for (s32 i = 0; i < count; ++i) {
    // The first match decides: the selected point, then the one nearest the player, then roots,
    // then the rest.
    void *model = i == SelNum ? AdrsEnemyExclamation
                  : i == candidate ? AdrsEnemyQuestion
                  : e.homing_parent[i] < 0 ? AdrsEnemySquare
                                            : AdrsEnemySphere;
    mark(e.homing[i], model);
  }
  // Times 16 gives 0.25, a quarter of the way from the higher point to the lower.
  const f32 t = (f32)(Times % kMarkFrames) / (f32)kMarkFrames;
  for (s32 hi = 0; hi < count; ++hi) {
    const s32 n = std::min<s32>(e.homing_link_count[hi], ENEPC_HOMING_LINKS);
    for (s32 k = 0; k < n; ++k) {
      const s32 lo = e.homing_links[hi][k];
      if (lo < 0 || lo >= hi) continue;  // each link once, from its higher end
      const ZglVector &a = e.homing[hi], &b = e.homing[lo];
      mark({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f}, AdrsEnemySphere);
    }
  }
}

}  // namespace

extern "C" {

s16 PhCunt, SelNum = -1, Times;
ZglVector BackPos;
ZglVector PlayerHistory[ENEPC_HOMING_MAX];

void Disp_Homing(void) {
  const sActor *pl = player();
  const s32 slot = DebugActor;
  if (!pl || slot < 0 || slot >= ENEPC_COUNT || slot == pl->slot || !enepc_live(actor[slot])) return;
  sEnepc &e = enepc[slot];
  const s32 count = std::min<s32>(e.homing_count, ENEPC_HOMING_MAX);
  // The selection is kept when DebugActor changes, so it may exceed the new enemy's points.
  if (SelNum >= count) SelNum = -1;
  s32 candidate = -1;
  f32 best = 0.0f;
  for (s32 i = 0; i < count; ++i) {
    const f32 d = Get_Distance3D(&pl->position, &e.homing[i]);
    if (candidate < 0 || d < best) {
      candidate = i;
      best = d;
    }
  }
  const sPadButtons &pad = PadData[0].word1;
  // Taken before this frame's edits; a refusal therefore also undoes a move of the selected point
  // made in the same frame.
  const HomingCopy before = copy_of(e);
  if (pad.pressed & ZGL_PAD_R1) SelNum = -1;
  // The first press selects the nearest point, a second on the same point releases it, and a press
  // near another makes that one the parent.
  if ((pad.pressed & ZGL_PAD_SQUARE) && candidate >= 0) {
    if (SelNum < 0) {
      SelNum = (s16)candidate;
    } else if (SelNum == candidate) {
      SelNum = -1;
    } else {
      e.homing_parent[SelNum] = (s16)candidate;
      rebuild(e, before, "the link");
    }
  }
  if (SelNum >= 0 && (pad.held & ZGL_PAD_DOWN)) {
    e.homing[SelNum] = {pl->position.x, pl->position.y, pl->position.z, 1.0f};
  }
  if ((pad.pressed & ZGL_PAD_CROSS) && SelNum >= 0) {
    const s32 d = SelNum;
    for (s32 i = d; i + 1 < count; ++i) {
      e.homing[i] = e.homing[i + 1];
      e.homing_parent[i] = e.homing_parent[i + 1];
    }
    e.homing_count = (s16)(count - 1);
    // Parents follow the shifted indices. Deleting point 2 turns parent 2 into -1, 3 into 2 and 4
    // into 3, and leaves 0 and 1.
    for (s32 i = 0; i < count - 1; ++i) {
      s16 &p = e.homing_parent[i];
      if (p == d) p = -1;
      else if (p > d) --p;
    }
    // Also keeps the insertion below from running this frame with the old count.
    SelNum = -1;
    rebuild(e, before, "the deletion");
  }
  if ((pad.pressed & ZGL_PAD_CIRCLE) && SelNum >= 0) {
    if (count >= ENEPC_HOMING_MAX) {
      pc_log("homing: enemy %d has %d points already; no point inserted", slot, count);
    } else {
      const s32 at = SelNum;
      // Runs from the top down so that no point is overwritten before it has been copied.
      for (s32 i = count; i > at; --i) {
        e.homing[i] = e.homing[i - 1];
        e.homing_parent[i] = e.homing_parent[i - 1];
      }
      e.homing[at] = {pl->position.x, pl->position.y, pl->position.z, 1.0f};
      e.homing_parent[at] = -1;
      e.homing_count = (s16)(count + 1);
      // Inserting at 1 turns parent 1 into 2 and 3 into 4; parent 0 stays. The new point itself
      // remains a root.
      for (s32 i = 0; i <= count; ++i)
        if (i != at && e.homing_parent[i] >= at) ++e.homing_parent[i];
      // The point that was selected now sits one index higher. After a refusal the old index is
      // still right.
      if (rebuild(e, before, "the insertion")) SelNum = (s16)(at + 1);
    }
  }
  draw_homing_marks(e, candidate);
  Times = (s16)((Times + 1) % kMarkFrames);
}

}  // extern "C"
