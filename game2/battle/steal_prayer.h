// The item-giving battle actions: a prayer rolls an item out of four
// groups, a steal takes an enemy's rare item, else its normal one; each
// shows its battle message.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;

constexpr s32 PRAYER_ROWS = 4;
constexpr s32 ITEM_PICK_TEXT_BYTES = 128;

struct ItemPickGroup {
  s32 threshold;
  s32 count;
  const s16 *items;
};

extern "C" {
extern const ItemPickGroup itemPickGroups[PRAYER_ROWS];
extern char itemPickText[ITEM_PICK_TEXT_BYTES];

// The row of a roll of 0-99: the first whose threshold exceeds it.
s32 prayerRowGet(s32 roll);
// The prayed item (added to item box category 1, its message shown).
s32 specInoriProc(void);
// 2 the rare item taken, 1 the normal one, 0 nothing left to take.
s32 specNusumuProc(BattleUnit *unit, s32 chance);
}
