/*
 * Reduces the states of the live enemies to three alarm bits, and lets enemies near a running
 * actor notice him. The exported checks scan all slots and test one bit; a caller that needs
 * several bits gets them from one enemy_alarms pass. Both scans pair actor[i] with enepc[i], so
 * the two tables must share their slot numbers.
 */
#include "game1/field/perception.h"

#include <cstdio>
#include <cstring>

#include "common/field/geometry.h"
#include "game1/engine/pad.h"
#include "game1/field/enepc_internal.h"
#include "game1/world/game_loop_state.h"

namespace {

// An enemy in one of these states counts only while its reaction mask includes the player.
bool has_found(const sEnepc &e) {
  return (e.reaction & ENE_REACT_PLAYER) && (e.state == ENE_FOUND || e.state == ENE_CHASE || e.state == ENE_TENTACLE);
}
bool burns(const sEnepc &e) { return e.state == ENE_STIFF || e.state == ENE_DAMAGE_EXPLOSION; }
bool shocks(const sEnepc &e) { return e.state == ENE_DAMAGE_ELECTRIC || (e.status & ENE_ELECTRIC); }

}  // namespace

extern "C" {

s32 Check_EnemyFound(void) { return (enemy_alarms(SLOTS_ALL) & ENEMY_ALARM_FOUND) != 0; }
s32 Check_EnemyBurn(void) { return (enemy_alarms(SLOTS_ALL) & ENEMY_ALARM_BURN) != 0; }
s32 Check_EnemyElec(void) { return (enemy_alarms(SLOTS_ALL) & ENEMY_ALARM_ELEC) != 0; }
void Enemy_FindByEar(sActor *runner) { enemy_find_by_ear(runner, SLOTS_ALL); }
}

u32 enemy_alarms(u64 slots) {
  u32 bits = 0;
  constexpr u32 all = ENEMY_ALARM_FOUND | ENEMY_ALARM_BURN | ENEMY_ALARM_ELEC;
  slot_mask_find(slots & ((1u << ENEPC_COUNT) - 1), [&](s32 i) {
    if (!enepc_live(actor[i])) return false;
    const sEnepc &e = enepc[i];
    if (has_found(e)) bits |= ENEMY_ALARM_FOUND;
    if (burns(e)) bits |= ENEMY_ALARM_BURN;
    if (shocks(e)) bits |= ENEMY_ALARM_ELEC;
    // Once all three bits are set no later slot can add one, so the scan ends.
    return bits == all;
  });
  return bits;
}

s32 enemy_find_by_ear(sActor *runner, u64 slots) {
  // Nobody hears him while L3 is held.
  if (!runner || (PadData[0].word1.held & ZGL_PAD_L3)) return 0;
  s32 told = 0;
  slot_mask_find(slots & ((1u << ENEPC_COUNT) - 1), [&](s32 i) {
    sActor &a = actor[i];
    if (&a == runner || !enepc_live(a)) return false;
    const sEnepc &e = enepc[i];
    const f32 hearing = enemy_params(&a).hearing_distance;
    // A hearing distance of 0 makes an enemy deaf; a nonzero control or a running cooldown
    // excludes it however near he is.
    if (hearing == 0.0f || e.control != 0 || e.cooldown > 0) return false;
    if (Get_Distance3D(&runner->position, &a.position) < hearing) Check_Discovery(&a), ++told;
    return false;
  });
  return told;
}

void perception_describe(char *out, size_t room) {
  const sGameLoopState &g = GameLoopState;
  size_t used = strlen(out);
  if (g.battleRequest && used < room) {
    const sActor *e = g.encounterEnemy;
    const int n = snprintf(out + used, room - used, ", encounter with enemy %d: formation %d, approach %d, flags %u",
                           e ? (int)e->slot : -1, g.formationNo, g.encounterApproach, (unsigned)g.encounterFlags);
    if (n < 0) return;
    // snprintf returns the untruncated length, which may exceed the room, so the end is measured
    // again.
    used = strlen(out);
  }
  if (g.player && used < room)
    if (const s16 b = field_area(g.player).blink) snprintf(out + used, room - used, ", blink %d", b);
}
