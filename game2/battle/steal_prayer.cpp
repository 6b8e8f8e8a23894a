// Prayer and steal: items out of the battle into the item box, through
// its rule (categories 1-4, items 1-255, counts stopping at 99).
#include "game2/battle/steal_prayer.h"

#include <cstdio>

#include "common/battle/battle_common.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/script_events.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "platform/console/log.h"

namespace {

// Gives the player items during battle, either rolled from weighted groups or taken from an
// enemy's reward record, and reports each outcome in a timed message. Both actions build their
// text in one shared buffer, so a new message overwrites the last one's text. A steal leaves its
// mark in the unit's flags, which keeps the same item from being taken twice.
constexpr s16 kRow0[] = {8, 15, 25, 26}, kRow1[] = {21, 2, 6}, kRow2[] = {12, 13}, kRow3[] = {1, 5, 11};
constexpr s32 STRING_PRAYED = 1, STRING_STOLEN = 2, STRING_NOTHING = 3;
constexpr s32 ITEM_KIND = 2;
constexpr s32 MSG_X = 20, MSG_Y = 288, MSG_STEPS = 45, MSG_W = 428, MSG_H = 40;

const char *text_or_empty(const char *t) { return t ? t : ""; }

// String n of the battle texts, then the name and "!" when there is one.
void show(s32 string, const char *name) {
  const char *lead = text_or_empty(tableStringGet(string, 1));
  // Only a null name drops the "!"; an empty name still gives the lead text and "!". Text beyond
  // 127 bytes is cut.
  if (name)
    snprintf(itemPickText, sizeof itemPickText, "%s%s!", lead, name);
  else
    snprintf(itemPickText, sizeof itemPickText, "%s", lead);
  msgPutObject(MSG_X, MSG_Y, itemPickText, MSG_STEPS, MSG_W, MSG_H);
}

}  // namespace

extern "C" {

// Thresholds are cumulative: rolls 0-2 pick the first row (3 in 100), 3-11 the second (9), 12-49
// the third (38) and 50-99 the last (50). They must rise, since prayerRowGet takes the first
// match.
const ItemPickGroup itemPickGroups[PRAYER_ROWS] = {
    {3, 4, kRow0}, {12, 3, kRow1}, {50, 2, kRow2}, {100, 3, kRow3}};
char itemPickText[ITEM_PICK_TEXT_BYTES];

s32 prayerRowGet(s32 roll) {
  for (s32 i = 0; i < PRAYER_ROWS; ++i)
    if (itemPickGroups[i].threshold > roll) return i;
  return PRAYER_ROWS - 1;
}

s32 specInoriProc(void) {
  const ItemPickGroup &g = itemPickGroups[prayerRowGet(rnd(99))];
  const s32 item = g.items[rnd(g.count - 1)];
  dataBoxIncCategory1(item);
  show(STRING_PRAYED, text_or_empty(hitActionTextGet(item, 0)));
  pc_log("battle: the prayer gives item %d", (int)item);
  return item;
}

s32 specNusumuProc(BattleUnit *unit, s32 chance) {
  const EnemyRewardRecord *r = unit && unit->entry ? enemyRewardRecordGet(unit->entry->key) : nullptr;
  if (!r) {
    show(STRING_NOTHING, nullptr);
    return 0;
  }
  s32 kind = 0, item = 0, taken = 0;
  // The chance guards only the rare item: a failed roll falls through to the normal one, which
  // needs no roll.
  if (ov01RollPercent(chance) && r->rareIndex != 0 && !(unit->flags & UNIT_RARE_STOLEN)) {
    unit->flags |= UNIT_RARE_STOLEN;
    kind = r->rareCategory, item = r->rareIndex, taken = 2;
  } else if (r->commonIndex != 0 && !(unit->flags & UNIT_ITEM_STOLEN)) {
    unit->flags |= UNIT_ITEM_STOLEN;
    kind = r->commonCategory, item = r->commonIndex, taken = 1;
  } else {
    show(STRING_NOTHING, nullptr);
    pc_log("battle: unit %d has nothing left to steal", (int)unitNoGet(unit));
    return 0;
  }
  dataBoxInc(kind, item);
  show(STRING_STOLEN, text_or_empty(kind == ITEM_KIND ? itemTextGet(item, 0) : hitActionTextGet(item, 0)));
  pc_log("battle: unit %d's %s item %d of kind %d is stolen", (int)unitNoGet(unit), taken == 2 ? "rare" : "normal",
         (int)item, (int)kind);
  return taken;
}
}
