// The battle's hit calculation: its special work, and the record an
// action's hits are worked out from.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct BattleUnit;

// Who acts, how and with which technique.
struct BattleCalc {
  BattleUnit *user;
  s32 kind;  // 1 a battle action's technique, 3 an ether from the menu, 4 an item
  s32 technique;
  s32 source;  // the item, ether, pair, level or target record naming it
};
static_assert(sizeof(void *) != 4 || sizeof(BattleCalc) == 16);

constexpr s32 CALC_KIND_ITEM = 4;

extern "C" {
void sdvInitSpecialWork(void);
}
