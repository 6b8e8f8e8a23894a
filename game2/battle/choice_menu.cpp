/*
 * Runs the six pick lists of the battle menu through one shared menu, and cycles the names of a
 * unit's statuses through a small text line. Opening a list collects its record ids, fills the
 * shared entry arrays and greys what the unit may not use; picking turns the chosen row back into
 * an id and shows its text. Both work on one state, so a newly opened list takes the place of the
 * one before. The command itself is built from the target selection state, not from the picks kept
 * here.
 */
#include "game2/battle/choice_menu.h"

#include "game2/battle/batdat.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/ui/cursor.h"

namespace {

constexpr s32 MENU = 0;
constexpr s32 MENU_X = 20, MENU_Y = 108, MENU_W = 428, MENU_H = 112;
constexpr s32 TEXT_X = 20, TEXT_Y = 280, TEXT_W = 428, TEXT_H = 40, TEXT_STYLE = 8;
constexpr s32 LINE_X = 10, LINE_Y = 88, LINE_W = 144, LINE_H = 20, LINE_STYLE = 7;
constexpr s32 ITEMS_LAST = 40, ETHERS_LAST = 59, CHARACTER_LAST = 10;
constexpr u16 ITEM_IN_BATTLE = 1u << 14;

// The order is shared with kLists and the choice array, which are indexed by these values, so a
// new list needs its row at the same place.
enum List { ITEMS, ETHERS, LEVELS, PAIRS, PAIRED, TARGETS, LISTS };

struct ListKind {
  s32 kind, valueStyle;
  // Called with 0 for the text of a menu entry and with 1 for the text shown once that entry is
  // picked.
  const char *(*text)(s32 id, s32 which);
};
const ListKind kLists[LISTS] = {
    {2, 2, itemTextGet},        {1, 2, battleLookupTextGet}, {4, 1, calcLevelTextGet},
    {3, 1, pairLinkTextGet},    {1, 1, battleLookupTextGet}, {4, 1, tgtIdTextGet},
};

struct ChoiceState {
  s32 list;  // the open list
  s32 count;
  // The last pick of each list, 0 for none or a greyed one. Opening or closing a list leaves it as
  // it is.
  s32 choice[LISTS];
  // The last usable ether picked; the paired list is built from it, so the ether list has to be
  // picked from first.
  s32 lastEther;
  const char *pages[2];
  TextEntryPanel *text;
  // The status line.
  TextEntryPanel *line;
  const char *linePages[2];
  s32 timer, row, bit;
};
ChoiceState cs;

BattleEntry *entry_of(BattleUnit *u) { return u ? u->entry : nullptr; }

s32 ep_cost(BattleUnit *u, s32 ether) {
  const EtherRecord *r = etherRecordGet(ether);
  const BattleEntry *e = entry_of(u);
  return r && e ? calcTakeEpGet(e, r->technique) : 0;
}

// The list's record ids into `ids` (room for CHOICE_LIST_ENTRIES).
s32 collect(s32 list, BattleUnit *u, s32 *ids) {
  s32 n = 0;
  switch (list) {
    case ITEMS:
      for (s32 id = 1; id <= ITEMS_LAST; ++id) {
        const UsableItemRecord *r = usableItemRecordGet(id);
        if (r && (r->flags & ITEM_IN_BATTLE) && dataBoxChkCategory1(id) > 0) ids[n++] = id;
      }
      return n;
    case ETHERS: {
      const s32 key = entry_of(u) ? entry_of(u)->key : 0;
      // Keys outside 1 to 10 get no slot record and so an empty ether list.
      const SlotRecord *s = key >= 1 && key <= CHARACTER_LAST ? slotRecordByIndex(key) : nullptr;
      for (s32 id = 1; s && id <= ETHERS_LAST; ++id)
        if (s->ethers[(id - 1) / 8] & (1u << ((id - 1) % 8))) ids[n++] = id;
      return n;
    }
    case LEVELS: return calcKeyBandRecords(u, ids);
    case PAIRS: return calcKeyPairRecords(u, ids);
    case PAIRED: return calcPairedRecords(u, cs.lastEther, ids);
    case TARGETS: return slotFlagCollect(u, ids);
    default: return 0;
  }
}

s32 value_of(s32 list, BattleUnit *u, s32 id) {
  switch (list) {
    case ITEMS: return dataBoxChkCategory1(id);
    case ETHERS:
    case PAIRED: return ep_cost(u, id);
    case LEVELS: return attackLevelRecordGet(id) ? attackLevelRecordGet(id)->boost : 0;
    case PAIRS: return pairLinkGet(id) ? pairLinkGet(id)->actionLevel : 0;
    case TARGETS: return attackTargetRecordGet(id) ? attackTargetRecordGet(id)->actionLevel : 0;
    default: return 0;
  }
}

bool usable(s32 list, BattleUnit *u, s32 id) {
  switch (list) {
    case ITEMS: return calcItmEnableChk(u, id);
    case ETHERS: return calcEthEnableChk(u, id);
    case LEVELS: return calcCurrentMeetsRecord(u, id);
    case PAIRS: return calcLevelsMeetRecord(u, id);
    case PAIRED: return calcPairEntryUsable(u, id);
    case TARGETS: return tgtSideAccepts(u, id);
    default: return false;
  }
}

s32 open(s32 list, BattleUnit *u) {
  // Has room for 16 ids more than the menu shows, because the collectors write their full range
  // before the count is cut to the menu's size.
  s32 ids[CHOICE_LIST_ENTRIES + 16] = {};
  s32 n = collect(list, u, ids);
  if (n > CHOICE_LIST_ENTRIES) n = CHOICE_LIST_ENTRIES;
  const ListKind &k = kLists[list];
  for (s32 i = 0; i < n; ++i) {
    const char *t = k.text(ids[i], 0);
    choiceMenuItems[i] = t ? t : "";
    choiceMenuValues[i] = (s16)value_of(list, u, ids[i]);
    choiceMenuEntryIds[i] = (s16)ids[i];
    choiceMenuEntryFlags[i] = usable(list, u, ids[i]) ? 0 : CHOICE_ENTRY_GREY;
  }
  // The list ends with a null pointer, for which choiceMenuItems has one place more than the other
  // arrays.
  choiceMenuItems[n] = nullptr;
  cs.list = list;
  cs.count = n;
  choiceMenuSetActive(MENU, 1);
  choiceMenuOpen(MENU, MENU_X, MENU_Y, MENU_W, MENU_H, k.kind, k.valueStyle, 0, choiceMenuItems, choiceMenuValues,
                 choiceMenuEntryFlags);
  // The text panel starts empty; pick fills the first page later through this same array.
  cs.pages[0] = cs.pages[1] = nullptr;
  if (cs.text) textEntryRemove(cs.text);
  cs.text = textEntryAlloc(TEXT_X, TEXT_Y, TEXT_W, TEXT_H, TEXT_STYLE, cs.pages);
  return n;
}

s32 pick(s32 list) {
  // While another list is open, or the menu is closed, the last choice of the asked list is
  // returned unchanged.
  if (cs.list != list || !choiceMenuIsOpen(MENU)) return cs.choice[list];
  const s32 n = choiceMenuGetResult(MENU);
  if (n < 1 || n > cs.count) return cs.choice[list];  // outside the list: ignored
  // Menu results count from 1, so result 3 is the entry at index 2.
  const s32 id = choiceMenuEntryIds[n - 1];
  // The text is set before the grey check, so an entry the unit cannot use still shows its
  // description while the pick returns 0.
  cs.pages[0] = kLists[list].text(id, 1);
  cs.choice[list] = choiceMenuEntryFlags[n - 1] == CHOICE_ENTRY_GREY ? 0 : id;
  if (list == ETHERS && cs.choice[list]) cs.lastEther = id;
  return cs.choice[list];
}

void close() {
  choiceMenuClose(MENU);
  if (cs.text) textEntryRemove(cs.text);
  cs.text = nullptr;
}

s32 technique_of(s32 key, s32 id) {
  // These are the same key numbers convKey2unit switches on, and both must change together. An id
  // without a record gives technique 0.
  switch (key) {
    case 12: return etherRecordGet(id) ? etherRecordGet(id)->technique : 0;
    case 13: return usableItemRecordGet(id) ? usableItemRecordGet(id)->technique : 0;
    case 14: return pairLinkGet(id) ? pairLinkGet(id)->technique : 0;
    case 17: return attackLevelRecordGet(id) ? attackLevelRecordGet(id)->technique : 0;
    case 19: return attackTargetRecordGet(id) ? attackTargetRecordGet(id)->technique : 0;
    default: return 0;
  }
}

// The first status with a text from bit `from` of row `row` on; -1 none.
s32 find_from(BattleUnit *u, s32 row, s32 from, s32 *foundRow) {
  for (s32 b = from; b < STATUS_BITS; ++b)
    if (statBitTextIdGet(u, row, b) >= 0) return *foundRow = row, b;
  return -1;
}

}  // namespace

extern "C" {

const char *choiceMenuItems[CHOICE_LIST_ENTRIES + 1];
s16 choiceMenuValues[CHOICE_LIST_ENTRIES];
s16 choiceMenuEntryIds[CHOICE_LIST_ENTRIES];
u8 choiceMenuEntryFlags[CHOICE_LIST_ENTRIES];

// Text ids of the statuses, by group less one and bit index. 0 means the bit has no text, and the
// status line then passes over it.
const s8 statBitValues[STATUS_GROUPS][STATUS_BITS] = {
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 0, 15, 0},
    {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 0, 29, 0},
    {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 0, 0},
    {44, 45, 46, 47, 48, 0, 0, 0, 49, 50, 51, 52, 53, 54, 0, 0},
};

s32 choiceMenuOpenItems(BattleUnit *unit) { return open(ITEMS, unit); }
s32 choiceMenuOpenTecs(BattleUnit *unit) { return open(ETHERS, unit); }
s32 choiceMenuOpenLevels(BattleUnit *unit) { return open(LEVELS, unit); }
s32 choiceMenuOpenPairs(BattleUnit *unit) { return open(PAIRS, unit); }
s32 choiceMenuOpenPaired(BattleUnit *unit) { return open(PAIRED, unit); }
s32 choiceMenuOpenTgtIds(BattleUnit *unit) { return open(TARGETS, unit); }

s32 itemMenuPick(void) { return pick(ITEMS); }
s32 tecMenuPick(void) { return pick(ETHERS); }
s32 levelMenuPick(BattleUnit *) { return pick(LEVELS); }
s32 pairMenuPick(BattleUnit *) { return pick(PAIRS); }
s32 pairedMenuPick(BattleUnit *) { return pick(PAIRED); }
s32 tgtIdMenuPick(BattleUnit *) { return pick(TARGETS); }

void choiceMenuTextClose(void) { close(); }
void tecMenuClose(void) { close(); }
void levelMenuClose(void) { close(); }
void pairMenuClose(void) { close(); }
void tgtIdMenuClose(void) { close(); }
void enemyCursorClose(void) { close(); }

s32 statBitTextIdGet(BattleUnit *unit, s32 row, s32 bit) {
  const BattleEntry *e = entry_of(unit);
  if (!e || row < 0 || row >= STATUS_GROUPS || bit < 0 || bit >= STATUS_BITS) return -1;
  const s32 id = statBitValues[row][bit];
  // calcStatGet counts groups from 1, hence the row plus one. It also reports protections from the
  // unit's record, so these have a text here as well.
  return id && calcStatGet(e, row + 1, 1u << bit) ? id : -1;
}

void statusLineOpen(BattleUnit *unit) {
  const BattleEntry *e = entry_of(unit);
  // Looks at the four status masks alone, so a unit with nothing but protections from its record
  // does not open the line.
  if (!e || !(e->status[0] | e->status[1] | e->status[2] | e->status[3])) return;
  cs.timer = 0;
  cs.row = 0;
  cs.bit = 1;
  cs.linePages[0] = cs.linePages[1] = nullptr;
  if (!cs.line) cs.line = textEntryAlloc(LINE_X, LINE_Y, LINE_W, LINE_H, LINE_STYLE, cs.linePages);
}

void statusLineStep(BattleUnit *unit) {
  if (!cs.line) return;
  // The text changes once every STATUS_LINE_FRAMES calls: the call that changes it already counts
  // as one, so with 3 frames two more calls run the timer down and the next one changes it again.
  if (cs.timer > 0) {
    --cs.timer;
    return;
  }
  cs.timer = STATUS_LINE_FRAMES;
  s32 row = cs.row, bit = find_from(unit, cs.row, cs.bit + 1, &row);
  // When the current group has no further status, the other three are searched from their first
  // bit, wrapping round: from row 2 the order is 3, 0, 1.
  for (s32 k = 1; bit < 0 && k <= 3; ++k) bit = find_from(unit, (cs.row + k) % STATUS_GROUPS, 0, &row);
  if (bit < 0) bit = find_from(unit, cs.row, 1, &row);
  if (bit < 0) {
    cs.linePages[0] = nullptr;
  } else {
    cs.row = row;
    cs.bit = bit;
    cs.linePages[0] = tableStringGet(statBitTextIdGet(unit, row, bit), 1);
  }
  --cs.timer;
}

void enemyCursorTextRemove(void) {
  if (cs.line) textEntryRemove(cs.line);
  cs.line = nullptr;
  cs.linePages[0] = nullptr;
}

const char *statusLineTextGet(void) { return cs.line ? cs.linePages[0] : nullptr; }

s32 convKey2unit(BattleUnit *unit, BattleCommand *command, BattleUnit *target) {
  TgtSelectState &w = tgtSelectState;
  const s32 key = w.keyCommand, id = w.pickedEntry;
  // Without a key the command is left as it was; for any other key it is cleared first, so fields
  // not set below are zero.
  if (key == 0) return 1;
  *command = {};
  if (key >= 1 && key <= 10) {
    // Keys 1 and 2 of a character give an empty command; the other direct keys look their
    // technique up by unit and key.
    const bool opening = key_cmd_is_character(unit) && (key == 1 || key == 2);
    if (!opening) {
      command->type = CMD_TYPE_TECHNIQUE;
      command->technique = tableKeyEntryGet(unit, key);
      command->target = target;
    }
    return 1;
  }
  switch (key) {
    case 11: command->type = 2; break;
    case 12: command->type = CMD_TYPE_ETHER; break;
    case 13: command->type = CMD_TYPE_ITEM; break;
    // Pairs, levels and target ids are carried out as plain techniques; the record they came from
    // is kept in the command's level.
    case 14:
    case 17:
    case 19: command->type = CMD_TYPE_TECHNIQUE; break;
    // Here the picked id itself goes into the technique field, with no record lookup, target or
    // level.
    case 15: command->type = 6, command->technique = id; return 1;
    case 16: command->type = CMD_TYPE_REPLACE, command->technique = id; return 1;
    case 18: command->type = CMD_TYPE_ESCAPE; return 1;
    case 20: command->type = CMD_TYPE_TURN_END; return 1;
    default: return 1;
  }
  if (key == 11) return 1;
  command->technique = technique_of(key, id);
  command->target = target;
  command->level = id;
  return 1;
}

BattleUnit **tgtUnitAdrGet(void) { return &tgtSelectState.target; }
}
