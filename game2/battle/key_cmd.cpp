/*
 * Turns pad input into battle commands, runs the command panels' cursors and drives the 3D target
 * cursor. Pressed buttons collect in keyBuff and are matched whole against a combo table, and the
 * resulting key is checked for range, points and status before it counts. Target and place
 * selection share curMove: an Init function fills its list and picks a starting entry, then the
 * matching Proc function steps through it and gives orders to the cursor object. That object
 * carries out its last order in its own update, so selection and drawing meet only through the
 * order left in it. Code that touches the cursor goes through live_cursor, since curObj can
 * outlive its slot.
 */
#include "game2/battle/key_cmd.h"

#include <cstring>

#include "common/engine/pad_core.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/hud_panels.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/tables.h"
#include "game2/effect/sef_entry.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u16 SQ = ZGL_PAD_SQUARE, TR = ZGL_PAD_TRIANGLE, CI = ZGL_PAD_CIRCLE;
constexpr s32 CHARACTER_LAST = 10;
constexpr s32 ETHERS_LAST = 59, ITEMS_LAST = 40, MARKS_LAST = 10;
constexpr u16 ITEM_IN_BATTLE = 1u << 14;
constexpr s32 NO_INPUT_STATUS_GROUP = 2;
constexpr u32 NO_INPUT_STATUS = 0x200;
constexpr u32 TARGET_OWN_SIDE = 0x1, TARGET_OTHER_SIDE = 0x2, TARGET_SELF = 0x4, TARGET_ALL = 0x8;
constexpr u16 UNTARGETABLE = 0x4000;
constexpr s32 HOP_FRAMES = 4;

// The order is also the priority when several buttons go down in one frame: square, then triangle,
// then circle.
const u16 kItemTblCha[] = {SQ, TR, CI};
const u16 kItemTblVave[] = {SQ, TR};

const KeyCombo kTSCCC = {5, {TR, SQ, CI, CI, CI}}, kTSCC = {4, {TR, SQ, CI, CI}}, kTSC = {3, {TR, SQ, CI}};
const KeyCombo kTTCCC = {5, {TR, TR, CI, CI, CI}}, kTTCC = {4, {TR, TR, CI, CI}}, kTTC = {3, {TR, TR, CI}};
const KeyCombo kSTCCC = {5, {SQ, TR, CI, CI, CI}}, kSTCC = {4, {SQ, TR, CI, CI}}, kSTC = {3, {SQ, TR, CI}};
const KeyCombo kSSCCC = {5, {SQ, SQ, CI, CI, CI}}, kSSCC = {4, {SQ, SQ, CI, CI}}, kSSC = {3, {SQ, SQ, CI}};
const KeyCombo kCCCC = {4, {CI, CI, CI, CI}}, kCCC = {3, {CI, CI, CI}}, kCC = {2, {CI, CI}};
const KeyCombo kSS = {2, {SQ, SQ}}, kST = {2, {SQ, TR}}, kTT = {2, {TR, TR}}, kTS = {2, {TR, SQ}};
const KeyCombo kC = {1, {CI}}, kS = {1, {SQ}}, kT = {1, {TR}};

// Columns are combo, point cost and command key. Keys 1 and 2 open a pair, 3-6 are the pairs and 7
// a lone circle, all free; 8-10 cost a point. Several combos share a key, so rows with the same
// key must keep the same cost, because keyCmdApGet stops at the first one it finds.
const KeyCmdRow kKeyCmdTblCha[] = {
    {&kTSCCC, 1, 10}, {&kTSCC, 1, 9}, {&kTSC, 1, 8}, {&kTTCCC, 1, 10}, {&kTTCC, 1, 9}, {&kTTC, 1, 8},
    {&kSTCCC, 1, 10}, {&kSTCC, 1, 9}, {&kSTC, 1, 8}, {&kSSCCC, 1, 10}, {&kSSCC, 1, 9}, {&kSSC, 1, 8},
    {&kCCCC, 1, 10},  {&kCCC, 1, 9},  {&kCC, 1, 8},  {&kSS, 0, 3},     {&kST, 0, 4},   {&kTT, 0, 5},
    {&kTS, 0, 6},     {&kC, 0, 7},    {&kS, 0, 1},   {&kT, 0, 2},
};
const KeyCmdRow kKeyCmdTblVave[] = {{&kS, 0, 1}, {&kT, 0, 2}};

// Menu codes of the two panels, zero-ended, for characters; the B table serves other units. Each
// code needs a case in dataSlotKeyTest, or choosing it is refused.
const s32 kSlotRowsA[PANELS][PANEL_ROWS + 1] = {{11, 12, 13, 14, 15, 0}, {16, 18, 19, 0}};
const s32 kSlotRowsB[PANELS][PANEL_ROWS + 1] = {{11, 12, 17, 15, 0}, {16, 18, 0}};

// Cursor positions that last between calls: panel and row belong to the command panel, listRow to
// the exchange list. They are not kept per unit, so the readers wrap them again before indexing.
struct KeyCmdState {
  s32 panel, row;
  s32 listRow;
};
KeyCmdState kc;

template <class T, size_t N>
constexpr s32 count_of(const T (&)[N]) {
  return (s32)N;
}

BattleEntry *entry_of(const BattleUnit *u) { return u ? u->entry : nullptr; }
s32 key_of(const BattleUnit *u) { return u && u->entry ? u->entry->key : 0; }
bool is_mech(const BattleUnit *u) {
  const s32 k = key_of(u);
  return k >= BATTLE_KEY_MECH_FIRST && k <= BATTLE_KEY_PARTY_LAST;
}

// Anything outside the mech key range, a null unit included, gets the character tables, so the
// outputs are set on both paths.
void table_of(const BattleUnit *u, const KeyCmdRow **rows, s32 *n, const u16 **allowed, s32 *nAllowed) {
  if (is_mech(u)) {
    *rows = kKeyCmdTblVave, *n = count_of(kKeyCmdTblVave);
    *allowed = kItemTblVave, *nAllowed = count_of(kItemTblVave);
  } else {
    *rows = kKeyCmdTblCha, *n = count_of(kKeyCmdTblCha);
    *allowed = kItemTblCha, *nAllowed = count_of(kItemTblCha);
  }
}

// Stops at the zero or at PANEL_ROWS, whichever comes first.
s32 row_count(const s32 *row) {
  s32 n = 0;
  while (n < PANEL_ROWS && row[n]) ++n;
  return n;
}

// Meant for single steps, not a modulo: with n = 5, -1 gives 4 and 5 gives 0, but 7 also gives 0.
// An empty list gives 0, so callers must still test the count before indexing.
s32 wrap(s32 v, s32 n) { return n <= 0 ? 0 : v < 0 ? n - 1 : v >= n ? 0 : v; }

// Ether ids start at 1 while the bits start at 0: id 10 is bit 1 of byte 1. Units that are not
// characters have no slot record here and count as having learned none.
bool ether_learned(const BattleUnit *u) {
  const SlotRecord *s = key_of(u) >= 1 && key_of(u) <= CHARACTER_LAST ? slotRecordByIndex(key_of(u)) : nullptr;
  if (!s) return false;
  for (s32 id = 1; id <= ETHERS_LAST; ++id)
    if (s->ethers[(id - 1) / 8] & (1u << ((id - 1) % 8))) return true;
  return false;
}

bool item_held_for_battle() {
  for (s32 id = 1; id <= ITEMS_LAST; ++id) {
    const UsableItemRecord *r = usableItemRecordGet(id);
    if (r && (r->flags & ITEM_IN_BATTLE) && dataBoxChkCategory1(id) > 0) return true;
  }
  return false;
}


// A unit needs a battle entry, must not be out, and its record must not be marked untargetable.
bool listable(const BattleUnit *u) {
  const BattleEntry *e = entry_of(u);
  return u && e && !(u->flags & UNIT_OUT) && !(e->record.flags & UNTARGETABLE);
}

// Falls back to the first entry when u is null or no longer listed, so selected is a valid index
// whenever the list isn't empty.
void select_on(CurMove &m, const BattleUnit *u) {
  m.selected = 0;
  for (s32 i = 0; i < m.count; ++i)
    if (m.unit[i] == u) m.selected = i;
}

// Measured from the unit now choosing, not from the cursor; without an actor or a selection the
// kind is 0.
s32 facing_kind(const BattleUnit *selected) {
  const BattleUnit *actor = tgtSelectState.choosing;
  return actor && selected && unitIsInFacingArc(actor, selected) ? 1 : 0;
}

// The current cursor while its slot still holds it (the tables are cleared
// with the scene).
CurObj *live_cursor();

}  // namespace

extern "C" {
PC_OVL_BSS(01) CurObj *curObj;
// The cursor sprite's cell of the status texture (46 x 38: its point at the
// bottom middle): a cell of our own, the release texture's is disc data.
const CurSpriteCell curSpriteCell = {432, 130, 46, 38};

u16 keyBuff[KEY_BUFF_ENTRIES];
s32 keyBuffIdx;
CurMove curMove;

u16 dataPadRead(s32 kind) {
  const PadPort &p = PadData[0];
  return battlePadWord(kind, p.buttonsA, p.pressedA, p.repeatA);
}

void dataVPadReset(void) {
  dataVPadModeSet(0);
  keyBuffClear();
  menuWepSpPanelReset();
  menuTargetListCursorReset();
}

s32 keyCmdApGet(BattleUnit *unit, s32 key) {
  if (!key_cmd_is_character(unit) || key < 1 || key > 10) return 0;
  for (const KeyCmdRow &r : kKeyCmdTblCha)
    if (r.key == key) return r.cost;
  return 0;
}

// Returns 0 when the command can be used, 1 when it exists but can't be used now, and 2 when the
// unit has no such command.
s32 keyCmdChk(BattleUnit *unit, s32 key, BattleUnit *target) {
  const BattleEntry *e = entry_of(unit);
  if (!e) return 2;
  // An opening button does nothing by itself, so it is judged by the pairs it can lead to: square
  // by key 3, or 4 if 3 is missing, and triangle by 6, or 5 if 6 is missing. If neither exists,
  // the button is refused before the player commits to a dead end.
  if (key_cmd_is_character(unit) && (key == 1 || key == 2)) {
    s32 t = tableKeyEntryGet(unit, key == 1 ? 3 : 6);
    if (!t) t = tableKeyEntryGet(unit, key == 1 ? 4 : 5);
    if (!t) return 2;
    return battleEffectApplies(unit, t, target) ? 0 : 1;
  }
  const s32 t = tableKeyEntryGet(unit, key);
  if (!t) return 2;
  // Points bind characters alone; for other units keyCmdApGet gives 0.
  if (key_cmd_is_character(unit) && e->actionLevel < keyCmdApGet(unit, key)) return 1;
  if (!battleEffectApplies(unit, t, target)) return 1;
  if (key >= 1 && key <= 10 && calcStatGet(e, NO_INPUT_STATUS_GROUP, NO_INPUT_STATUS)) return 1;
  return 0;
}

void keyBuffClear(void) {
  for (u16 &b : keyBuff) b = 0;
  keyBuffIdx = 0;
}

void keyBuffClearUnit(BattleUnit *) { keyBuffClear(); }

// Appends the button only if the unit's kind accepts it and there is room; otherwise the buffer
// stays as it was.
s32 keyBuffSet(BattleUnit *unit, u16 button) {
  const KeyCmdRow *rows;
  const u16 *allowed;
  s32 n, na;
  table_of(unit, &rows, &n, &allowed, &na);
  if (keyBuffIdx < 0 || keyBuffIdx >= KEY_BUFF_ENTRIES) return 0;
  for (s32 i = 0; i < na; ++i)
    if (allowed[i] == button) {
      keyBuff[keyBuffIdx++] = button;
      return 1;
    }
  return 0;
}

// The whole buffer must equal a combo, so a prefix doesn't count as its longer form. Square,
// triangle, circle has length 3 and matches kSTC, giving key 8; square, circle matches no row and
// is refused. An empty buffer gives 0, which is distinct from a refusal.
s32 keyBuffChk(BattleUnit *unit, const KeyCmdRow **out) {
  if (keyBuffIdx <= 0) return 0;
  const KeyCmdRow *rows;
  const u16 *allowed;
  s32 n, na;
  table_of(unit, &rows, &n, &allowed, &na);
  for (s32 i = 0; i < n; ++i) {
    const KeyCombo &c = *rows[i].combo;
    if (c.length != keyBuffIdx) continue;
    s32 j = 0;
    while (j < c.length && c.button[j] == keyBuff[j]) ++j;
    if (j < c.length) continue;
    if (out) *out = &rows[i];
    return rows[i].key;
  }
  return KEY_REFUSED;
}

// Handles one frame of command entry. KEY_NONE means keep waiting, KEY_REFUSED that the press was
// dropped, KEY_FINISHED that entry is over; another value is the accepted command.
s32 keyCmdGet(BattleUnit *unit) {
  BattleEntry *e = entry_of(unit);
  if (!e) return KEY_FINISHED;
  const bool character = key_cmd_is_character(unit);
  // The first command is always waited for, even with no points. After it, only a character with
  // points left and without UNIT_RING_EMPTY may go on; any other unit is finished after one.
  if (e->commandsEntered > 0 && !(character && e->actionLevel > 0 && !(unit->flags & UNIT_RING_EMPTY))) {
    keyBuffClear();
    return KEY_FINISHED;
  }
  const u16 pressed = dataPadRead(1);
  if (!pressed) return KEY_NONE;
  if (pressed & ZGL_PAD_CROSS) {
    keyBuffClear();
    return KEY_FINISHED;
  }
  // One button a step: the first of square, triangle, circle pressed.
  u16 button = 0;
  // The character list is scanned for mechs too; a circle from a mech is then turned down by
  // keyBuffSet.
  for (u16 b : kItemTblCha)
    if (!button && (pressed & b)) button = b;
  if (!button || !keyBuffSet(unit, button)) return KEY_REFUSED;
  const s32 key = keyBuffChk(unit, nullptr);
  // Takes back just the last button, so the steps entered before it still stand and the player can
  // try another.
  if (key == KEY_REFUSED || keyCmdChk(unit, key, tgtUnitGet()) != 0) {
    keyBuff[--keyBuffIdx] = 0;
    return KEY_REFUSED;
  }
  // A character's opening button isn't counted, so the pair it began can be completed whatever the
  // points left. Square, triangle, circle counts 0, 1, 2 commands and costs 0, 0, 1.
  if (!(character && (key == 1 || key == 2))) ++e->commandsEntered;
  unitLevelAdd(e, -keyCmdApGet(unit, key));
  return key;
}

const s32 *dataSlotRowGet(BattleUnit *unit, s32 panel) {
  const s32(*rows)[PANEL_ROWS + 1] = key_cmd_is_character(unit) ? kSlotRowsA : kSlotRowsB;
  return rows[panel == 1 ? 1 : 0];
}

// A code can be chosen when its list would have something in it. The arrays are scratch space for
// the collectors; only the counts matter here.
s32 dataSlotKeyTest(BattleUnit *unit, s32 code) {
  s32 ids[128];
  s16 keys[16];
  switch (code) {
    case 11: return 1;
    case 12: return ether_learned(unit) ? 1 : 0;
    case 13: return item_held_for_battle() ? 1 : 0;
    case 14: return calcKeyPairRecords(unit, ids) > 0 ? 1 : 0;
    case 15: return effectPosCountFree(unit) > 0 ? 1 : 0;
    case 16: return key_cmd_exchangeable(unit, keys) > 0 ? 1 : 0;
    case 17: return calcKeyBandRecords(unit, ids) > 0 ? 1 : 0;
    case 18: return calcCfEventKeyTest(unit) == 1 ? 1 : 0;
    case 19: return slotFlagCollect(unit, ids) > 0 ? 1 : 0;
    default: return 0;
  }
}

// Returns 0 while nothing is confirmed, KEY_REFUSED for a confirmed row that has nothing behind
// it, else the row's menu code.
s32 menuWepSpPanelUpdate(BattleUnit *unit) {
  const u16 pressed = dataPadRead(1), repeat = dataPadRead(2);
  if (pressed & (ZGL_PAD_RIGHT | ZGL_PAD_LEFT)) {
    // With two panels, left and right do the same thing. The row restarts at the top because the
    // panels differ in length.
    kc.panel = kc.panel ? 0 : 1;
    kc.row = 0;
    seVoiceStartDefault(SE_CURSOR);
  }
  const s32 n = row_count(dataSlotRowGet(unit, kc.panel));
  if (repeat & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    kc.row = wrap(kc.row + (repeat & ZGL_PAD_DOWN ? 1 : -1), n);
    seVoiceStartDefault(SE_CURSOR);
  }
  // Wrapped even without input, as the row may come from a unit with a longer panel: row 4 of a
  // character's five becomes 0 in a four-row panel.
  kc.row = wrap(kc.row, n);
  if (!(pressed & ZGL_PAD_CIRCLE) || n == 0) return 0;
  const s32 code = dataSlotRowGet(unit, kc.panel)[kc.row];
  if (!dataSlotKeyTest(unit, code)) {
    seVoiceStartDefault(SE_REFUSE);
    return KEY_REFUSED;
  }
  seVoiceStartDefault(SE_CONFIRM);
  return code;
}

void menuWepSpPanelReset(void) { kc.panel = kc.row = 0; }
// Packs both into one number: panel 1, row 2 gives 18.
s32 menuWepSpPanelCursorGet(void) { return kc.panel * 16 + kc.row; }
s32 menuWepSpPanelRowCountGet(BattleUnit *unit) { return row_count(dataSlotRowGet(unit, kc.panel)); }

// Returns the key under the cursor on every call, not on a confirm, and 0 when nobody can be
// exchanged. The list is rebuilt each time, so the row is wrapped to its current length.
s32 menuTargetListUpdate(BattleUnit *unit) {
  s16 keys[16] = {};
  const s32 n = key_cmd_exchangeable(unit, keys);
  if (dataPadRead(2) & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    kc.listRow = wrap(kc.listRow + (dataPadRead(2) & ZGL_PAD_DOWN ? 1 : -1), n);
    seVoiceStartDefault(SE_CURSOR);
  }
  kc.listRow = wrap(kc.listRow, n);
  return n > 0 ? keys[kc.listRow] : 0;
}

void menuTargetListCursorReset(void) { kc.listRow = 0; }
s32 menuTargetListCursorGet(void) { return kc.listRow; }

void dataStateReset(void) {
  curMove = {};
  curObj = nullptr;
}

// Returns 1 only when the selection really changed; in a list of one, a press wraps back to the
// same entry and makes no sound. The next button wins if both are pressed.
s32 curSel(CurMove *m, u16 nextButton, u16 prevButton) {
  const u16 pressed = dataPadRead(1);
  if (m->count <= 0) return 0;
  m->previous = m->selected;
  if (pressed & nextButton)
    m->selected = wrap(m->selected + 1, m->count);
  else if (pressed & prevButton)
    m->selected = wrap(m->selected - 1, m->count);
  m->selected = wrap(m->selected, m->count);
  if (m->selected == m->previous) return 0;
  seVoiceStartDefault(SE_CURSOR);
  return 1;
}

// A group of 0 or 1 is taken as given. Any other value lets the flags decide: 0x2 alone gives the
// other side, 1, while 0x3 starts on the own side, 0.
void curSelGrpSet(s32 group, u32 flags) {
  curMove.previousGroup = curMove.group;
  curMove.group = group == 0 || group == 1 ? group : !(flags & (TARGET_OWN_SIDE | TARGET_SELF)) ? 1 : 0;
}

s32 curSelGrpGet(void) { return curMove.group; }

s32 curGrpSel(CurMove *m, u16 a, u16 b) {
  if (!(dataPadRead(1) & (a | b))) return 0;
  m->previousGroup = m->group;
  m->group ^= 1;
  return 1;
}

// Rebuilds the list from one side's unit table, starting on unit if it is listed. A return of 0
// means there is nothing to select.
s32 curEnProcInit(BattleUnit *unit, s32 side) {
  CurMove &m = curMove;
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(side, &t);
  m.count = 0;
  m.positionMode = 0;
  for (s32 i = 0; i < n && m.count < CUR_UNITS; ++i)
    if (listable(t[i])) {
      m.unit[m.count] = t[i];
      m.number[m.count++] = unitNoGet(t[i]);
    }
  select_on(m, unit);
  return m.count > 0 ? 1 : 0;
}

s32 curEnProc(BattleUnit *) {
  CurMove &m = curMove;
  const s32 r = curSel(&m, ZGL_PAD_RIGHT, ZGL_PAD_LEFT);
  if (m.count > 0) m.kind = facing_kind(m.unit[m.selected]);
  // The order is renewed on each call, so the cursor follows the selected unit even when no button
  // is pressed.
  if (m.count > 0) curCmdSet(live_cursor(), CUR_CMD_FOLLOW, m.unit[m.selected], 0);
  return r;
}

s32 curPosProcInit(BattleUnit *unit) {
  CurMove &m = curMove;
  // The old place must be read before the list is overwritten. Place numbers start at 0, so -1
  // matches none and the selection falls to the first free place.
  const s32 was = m.count > 0 && m.positionMode ? m.number[m.selected] : -1;
  m.count = 0;
  m.positionMode = 1;
  m.kind = 2;
  for (s32 p = 0; p < effectPosGetCount() && m.count < CUR_UNITS; ++p)
    if (effectPosIsFree(unit, p)) {
      m.unit[m.count] = nullptr;
      m.number[m.count++] = p;
    }
  m.selected = 0;
  for (s32 i = 0; i < m.count; ++i)
    if (m.number[i] == was) m.selected = i;
  return m.count > 0 ? 1 : 0;
}

// The cursor is sent off only when the selection changes, while out is filled on each call, with
// -1 for an empty list.
s32 curPosProc(BattleUnit *, s32 *out) {
  CurMove &m = curMove;
  const s32 r = curSel(&m, ZGL_PAD_RIGHT, ZGL_PAD_LEFT);
  if (out) *out = m.count > 0 ? m.number[m.selected] : -1;
  if (r) curMove2Pos(live_cursor(), &m);
  return r;
}

s32 curTgtProcInit(BattleUnit *unit, BattleUnit *user, u32 flags) {
  CurMove &m = curMove;
  // The side is switched before the list is built, because the loop below keeps only units of
  // m.group. With flags for a single side, the group must already have been set through
  // curSelGrpSet.
  if ((flags & TARGET_OWN_SIDE) && (flags & TARGET_OTHER_SIDE)) curGrpSel(&m, ZGL_PAD_UP, ZGL_PAD_DOWN);
  BattleUnit *all[TGT_TABLE_UNITS] = {};
  const s32 n = calcTgtUnitTbl(user, flags, all);
  m.count = 0;
  m.positionMode = 0;
  for (s32 i = 0; i < n && i < TGT_TABLE_UNITS; ++i) {
    const s32 k = key_of(all[i]);
    const s32 side = k >= 1 && k <= BATTLE_KEY_PARTY_LAST ? 0 : 1;
    if (all[i] && side == m.group && m.count < CUR_UNITS) {
      m.unit[m.count] = all[i];
      m.number[m.count++] = unitNoGet(all[i]);
    }
  }
  // While the side is unchanged the caller's unit stays selected. After a switch to the own side
  // the user is preselected, and after one to the other side the first unit. Setting previousGroup
  // afterwards makes the next call count as unchanged.
  select_on(m, m.group == m.previousGroup ? unit : m.group == 0 ? user : nullptr);
  m.previousGroup = m.group;
  m.kind = flags & (TARGET_OWN_SIDE | TARGET_SELF) ? 2 : m.count > 0 ? facing_kind(m.unit[m.selected]) : 0;
  return m.count > 0 ? 1 : 0;
}

s32 curTgtProc(BattleUnit *unit, u32 flags) {
  CurMove &m = curMove;
  // With all units targeted there is no choice to make: one cursor hops to the next unit every
  // HOP_FRAMES calls, pad input is ignored and the result is 0.
  if (flags & TARGET_ALL) {
    if (m.count > 0 && ++m.frame >= HOP_FRAMES) {
      m.frame = 0;
      m.selected = wrap(m.selected + 1, m.count);
      curCmdSet(live_cursor(), CUR_CMD_FOLLOW_ALL, m.unit[m.selected], 0);
    }
    return 0;
  }
  return curEnProc(unit);
}

// Also null while places are being selected, since those entries carry a number and no unit.
BattleUnit *dataSelectedGet(u32) {
  const CurMove &m = curMove;
  return m.count > 0 && m.selected >= 0 && m.selected < m.count ? m.unit[m.selected] : nullptr;
}

void dataTargetShow(BattleUnit *unit, u32 flags) {
  curMove.shown = 1;
  if (CurObj *k = live_cursor()) {
    // A hidden cursor ignores follow orders in objCur, so it must be shown for the order to take
    // effect.
    k->hidden = 0;
    curCmdSet(k, (flags & TARGET_ALL) ? CUR_CMD_FOLLOW_ALL : CUR_CMD_FOLLOW, unit, 0);
  }
  menuTgtStatusShow();
  if (unit && !(flags & TARGET_ALL)) {
    menuComboPanelShow(unit);
    menuIconListShow(unit);
  }
}

void dataTargetHide(void) {
  curMove.shown = 0;
  if (CurObj *k = live_cursor()) {
    // Hidden first, so that curMove2Pos puts the cursor straight on the selection instead of
    // letting it glide.
    k->hidden = 1;
    curMove2Pos(k, &curMove);
  }
  menuTgtStatusHide();
  menuComboPanelArmTick();
  menuUnitPanelArmTimer();
  const BattleEntry *e = entry_of(tgtUnitGet());
  // The icon list stays open while the target still has received entries.
  if (!e || e->receivedCount <= 0) menuIconListClose();
}

void dataObjShow(void) {
  curMove.shown = 1;
  if (CurObj *k = live_cursor()) k->hidden = 0;
}
void dataObjHide(void) {
  curMove.shown = 0;
  if (CurObj *k = live_cursor()) k->hidden = 1;
}

void objEnCurCreate(s32 a, s32 b, s32 c) {
  ObjSlot *o = objSlotAlloc();
  if (!o) return;
  memset(o->body, 0, sizeof o->body);
  CurObj *k = (CurObj *)o;
  objStdInit(&k->motion);
  k->hidden = 1;
  k->values[0] = a, k->values[1] = b, k->values[2] = c;
  o->head.update = objCur;
  // The update function doubles as the mark by which live_cursor recognises the slot.
  o->head.draw = objCurDraw;
  curObj = k;
}
void objEnCurCreateAtOrigin(void) { objEnCurCreate(0, 0, 0); }

void objCurRemove(void) {
  // A slot that no longer holds the cursor is left alone, as it may belong to another object by
  // now.
  if (CurObj *k = live_cursor()) objSlotRelease(k);
  curObj = nullptr;
}

// Prefers the marker point on the unit's model. It fails only for a null unit, and then out is
// left untouched.
s32 dataObjGetPosition(BattleUnit *unit, f32 *out) {
  if (!unit) return 0;
  ZglVector v{};
  if (!sefActorMulLocalVector(unit->actor, CUR_MARKER_POINT, &v, 1))
    v = {unit->motion.pos[0], unit->motion.pos[1], unit->motion.pos[2], 1.0f};  // a model without the point
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
  return 1;
}

void curCmdSet(CurObj *cursor, s32 command, BattleUnit *unit, s32 number) {
  if (!cursor) return;
  cursor->command = command;
  cursor->unit = unit;
  cursor->number = number;
  cursor->moving = command != CUR_CMD_NONE;
}

void curMove2Pos(CurObj *cursor, const CurMove *state) {
  if (!cursor || state->count <= 0 || state->selected < 0 || state->selected >= state->count) return;
  f32 at[3] = {};
  if (state->positionMode) {
    const EffectPos *p = effectPosGet(state->number[state->selected]);
    if (!p) return;
    // Place coordinates are in hundredths: an x of 250 becomes 2.5.
    at[0] = (f32)p->x / 100.0f, at[1] = (f32)p->y / 100.0f, at[2] = (f32)p->z / 100.0f;
  } else if (!dataObjGetPosition(state->unit[state->selected], at)) {
    return;
  }
  for (s32 i = 0; i < 3; ++i) cursor->motion.goal[i] = at[i];
  // A hidden cursor starts at its goal. This must come before objHatoVec, which sets up the move
  // from the current position to the goal.
  if (cursor->hidden)
    for (s32 i = 0; i < 3; ++i) cursor->motion.pos[i] = at[i];
  objHatoVec(&cursor->motion, CUR_MOVE_FRAMES);
  curCmdSet(cursor, CUR_CMD_MOVE, nullptr, state->number[state->selected]);
}

void objCur(void *obj) {
  CurObj *k = (CurObj *)obj;
  switch (k->command) {
    case CUR_CMD_MOVE:
      // On arrival the place number is kept in reached and the order is cleared, so the cursor
      // rests there until the next one.
      if (objStdMove(&k->motion)) {
        k->reached = k->number;
        k->command = CUR_CMD_NONE;
        k->moving = 0;
      }
      break;
    case CUR_CMD_FOLLOW:
    case CUR_CMD_FOLLOW_ALL:
      // The position is written directly, without easing. If the unit is out or the cursor hidden,
      // the last position stays.
      if (!k->hidden && k->unit && !(k->unit->flags & UNIT_OUT)) dataObjGetPosition(k->unit, k->motion.pos);
      k->moving = 0;
      break;
    default: break;
  }
}

void objCurDraw(void *obj) {
  const CurObj *k = (const CurObj *)obj;
  if (k->hidden) return;
  GrTransform t{};
  t.pos = {k->motion.pos[0], k->motion.pos[1], k->motion.pos[2], 1.0f};
  t.scale = {1, 1, 1, 1};
  s32 x, y;
  // Nothing is drawn when the 3D position yields no screen point.
  if (!grBBCalc(&t, &x, &y)) return;
  objDispCurSubEn(x, y);
}

void objDispCurSubEn(s32 x, s32 y) {
  // The packet is sent by its destructor, so the sprite must be added before this scope ends.
  HudPacket k;
  dataObjSpriteTexState(&k.gp);
  menu_sprite(&k.gp, x - CUR_SPRITE_LEFT, y - CUR_SPRITE_UP, curSpriteCell.w, curSpriteCell.h, curSpriteCell.u,
              curSpriteCell.v);
}
}

bool key_cmd_is_character(const BattleUnit *unit) {
  const s32 k = key_of(unit);
  return k >= 1 && k <= CHARACTER_LAST;
}

// Collects the keys of the units now in the party table and lets battleMaskWordsUnmatched fill out
// with those from the unit's entry that are not among them; returns how many.
s32 key_cmd_exchangeable(BattleUnit *u, s16 *out) {
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(0, &t);
  s16 party[UNIT_PLACES] = {};
  s32 k = 0;
  for (s32 i = 0; i < n; ++i)
    if (t[i] && t[i]->entry) party[k++] = t[i]->entry->key;
  const BattleEntry *e = entry_of(u);
  return e ? battleMaskWordsUnmatched(e, party, k, out) : 0;
}

namespace {
CurObj *live_cursor() {
  CurObj *k = curObj;
  // Checking the used flag alone would not do: a slot taken over by another object is in use as
  // well, but has a different update function.
  return k && (k->head.flags & OV01_SLOT_USED) && k->head.update == objCur ? k : nullptr;
}
}  // namespace
