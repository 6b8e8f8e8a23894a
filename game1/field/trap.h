// Traps: placed map objects the player shoots to set off or an enemy
// smashes. Charged ones (electric, explosive, sealing, slot) hurt the
// field enemies around them for a while; harmless ones (crates, barrels)
// just break, releasing what hides behind them.
#pragma once

#include "game1/actors/map_unit.h"

// Unit flags of traps.
constexpr u32 UNIT_F_HARMLESS = 0x200000;
constexpr u32 UNIT_F_TRAP_ELECTRIC = 0x400000, UNIT_F_TRAP_EXPLOSION = 0x800000, UNIT_F_TRAP_FALL = 0x1000000,
              UNIT_F_TRAP_SLOT = 0x2000000, UNIT_F_TRAP_SEAL = 0x4000000;
constexpr u32 UNIT_F_TRAP_EFFECTS = 0x7C00000;

// A charged trap's row, for ids 0x7001-0x7004.
struct TrapKind {
  u8 shape;
  u8 reserved1[15];
  f32 half_size[4];  // half width, height, half depth, fourth
  u32 effect_flag;
  s32 effect;  // break effect
  u8 reserved2[8];
};
static_assert(sizeof(TrapKind) == 48);
static_assert(offsetof(TrapKind, half_size) == 16);
static_assert(offsetof(TrapKind, effect_flag) == 32);

extern "C" {
extern const TrapKind TrapKind_t[4];
void InitMapTrap(sMapUnit *unit);
void MAP_updateUnitTrap(sMapUnit *unit);
void GivesEnemyDamage(sMapUnit *unit);
}
