// How an enemy notices the player, starts an encounter and finds its way
// home. The homing graph is kept here; noticing and encounters are their
// least forms until the perception code lands.
#include "game1/field/enepc_internal.h"
#include "game1/field/game_loop.h"
#include "game1/field/geometry_shared.h"
#include "platform/console/services.h"

namespace {

constexpr s16 kHomingCooldown = 60;

bool link(sEnepc &e, s32 from, s32 to) {
  s16 &n = e.homing_link_count[from];
  if (n >= ENEPC_HOMING_LINKS) return false;
  e.homing_links[from][n++] = (s16)to;
  return true;
}

struct FindState {
  bool told_full, told_links;
};
FindState s;

}  // namespace

extern "C" {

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
    return;
  }
  e.homing[at] = {x, y, z, 1.0f};
  e.homing_parent[at] = -1;
  for (s16 &l : e.homing_links[at]) l = -1;
  e.homing_link_count[at] = 0;
  if (parent != at) e.homing_parent[at] = (s16)parent;
  if (linked) {
    link(e, at, parent);
    link(e, parent, at);
  }
  e.homing_count = (s16)(at + 1);
}

// Least form: the cool-down alone; the way home is planned by the
// perception code.
void Homing_Search(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e) return;
  PC_STUB("field", "Homing_Search");
  e->cooldown = kHomingCooldown;
}

// Least form: the enemy has seen the player and reacts by its type.
void Check_Discovery(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e || !a->id) return;
  PC_STUB("field", "Check_Discovery");
  if ((a->flags & ENE_F_HOMING) && e->chase_limit < 0) return;
  if (a->flags & ACT_F_HIDDEN) return;
  if (const sActor *p = GameLoopState.player; p && field_area(const_cast<sActor *>(p)).blink) return;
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
  a->flags |= ENE_F_SEEN;
  switch (e->behaviour) {
    case 2:
    case 3:
    case 4:
    case 7: Enemy_ActionReady(a, ENE_TENTACLE); break;
    case 6:
    case 13: break;
    default:
      Enemy_ActionReady(a, ENE_FOUND);
      if (GameLoopState.player) e->discovery = GameLoopState.player->position;
      break;
  }
}

// Least form: a contact asks for the enemy's battle.
s32 Check_Encount(sActor *a, s32 forced, s32 kind) {
  sEnepc *e = enemy_record(a);
  if (!e) return 0;
  PC_STUB("field", "Check_Encount");
  sGameLoopState &g = GameLoopState;
  if (!forced && (!(e->reaction & ENE_REACT_PLAYER) || (g.flags & (GAME_FLAG_PLAYER_LOCK | GAME_FLAG_ENTER_RUN))))
    return 0;
  if (!forced) kind = 0;
  e->encounter_kind = (u8)kind;
  const EnemyParams &p = enemy_params(a);
  s32 n = 0;
  while (n < 8 && p.battle_ids[n] != -1) ++n;
  g.encounterApproach = (s16)(s8)kind;
  if (n) g.formationNo = p.battle_ids[Get_Rnd(0, n - 1)];
  g.encounterParam = (s16)(s8)e->encounter_bits;
  g.battleRequest |= 1;
  g.eventBattleFlags = (u8)p.battle_option;
  g.encounterEnemy = a;
  u8 bits = 0;
  if (e->status & ENE_BURNING) bits |= 2;
  if (e->status & ENE_ELECTRIC) bits |= 1;
  if (e->status & ENE_SEALED) bits |= 4;
  g.encounterFlags = bits;
  return bits;
}

// Least forms until the perception code lands.
void Disp_Homing(void) { PC_STUB("field", "Disp_Homing"); }
void After_Talk(sActor *) { PC_STUB("field", "After_Talk"); }
void Enemy_After_Battle(s32) { PC_STUB("field", "Enemy_After_Battle"); }

}  // extern "C"
