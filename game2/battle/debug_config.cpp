/*
 * Runs a two-page text menu in which a row is a pair of functions, one that reacts to the pad
 * while the row is selected and one that prints its line. configInit fills the shared state from
 * the battle's current settings and should come before configMenuRun, which repeats
 * configMenuFrame until a handler asks to start or the soft reset is pressed. Many handlers write
 * straight into the battle's own data as a value is stepped; the party's front members, the
 * learn-all option and the think script are dealt with only when the battle starts.
 */
#include "game2/battle/debug_config.h"

#include "common/battle/battle_common.h"
#include "common/engine/pad_core.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/load.h"
#include "game2/battle/reward.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/turn.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/file_sets.h"
#include "game2/menu/party.h"
#include "platform/console/log.h"

namespace {

constexpr u32 CONFIG_CLEAR = 0x80004000;  // R 0, G 64, B 0, A 128
constexpr s32 PAGE_X = 12, PAGE_Y = 12, LINE = 10, COLUMN = 8;
constexpr s32 MEMBERS = 10, ETHERS_LAST = 59, PAIRS_LAST = 16, ITEMS_LAST = 40, BOX_MOST = 99;
constexpr s32 GATTAI_BASE = 0x16000;
constexpr u32 CLOTH_FIRST = 0x10001, CLOTH_LAST = 0x10028;  // the members' costume files
constexpr s32 UNIT_LAST = 15, SUB_PILOT_LAST = 10, LEVEL_MOST = 99, SKILL_LAST = 64;

BattleConfigState &C = battleConfigState;

u16 pressed() { return PadData[0].pressedA; }
u16 repeat() { return PadData[0].repeatA; }
// Steps the value within lo to hi by 1. Handlers pass a changed value on only when this returns
// non-zero, so merely selecting a row does not overwrite the battle's data.
s32 val_lr(s32 *v, s32 lo, s32 hi) { return battleValLR(v, lo, hi, 1, repeat()); }

// Key 0, a negative key, an unknown key and an empty name all read "NULL", so the result can go
// straight to a %s.
const char *name_of(s32 key) {
  const char *n = key > 0 ? batUnitNameGet(key) : nullptr;
  return n && n[0] ? n : "NULL";
}

BattleSpawnRow &place(s32 i) { return ov01PartyListGet()[i]; }
// The getter gives a const block, but this screen edits its member mask, costumes and front
// members. The block may be absent, so callers test for null first.
PartyStatusBlock *status_block() { return const_cast<PartyStatusBlock *>(ptGetStatusBlock()); }

// ---- Main page.

s32 think() {
  // A handler must end with 0 unless it means to start the battle: configMenuFrame takes any other
  // result as the start, and only configStart gives one.
  if (val_lr(&C.thinkNo, 0, 999)) thinkNoSet(C.thinkNo);
  return 0;
}
s32 mons_set() {
  if (val_lr(&C.monsSetNo, 0, 999)) cfMonsSetNoSet(C.monsSetNo);
  return 0;
}
template <int P>
s32 player() {
  // An out-of-range key counts as 0 for stepping, but the place itself keeps it until the value is
  // changed. player_pos treats positions outside 0-31 the same way.
  s32 k = place(P).key;
  if (k < 0 || k > UNIT_LAST) k = 0;
  if (val_lr(&k, 0, UNIT_LAST)) place(P).key = k;
  return 0;
}
template <int P>
s32 player_pos() {
  s32 p = place(P).position;
  if (p < 0 || p > 31) p = 0;
  if (val_lr(&p, 0, 31)) place(P).position = p;
  return 0;
}
template <s32 BattleConfigState::*F>
s32 flag() {
  // The state field is a template argument, so one body serves every on/off row. It changes just
  // the field; whatever acts on the flag has to read it from the state.
  val_lr(&(C.*F), 0, 1);
  return 0;
}
s32 slots_refresh() {
  if (!(pressed() & ZGL_PAD_CIRCLE)) return 0;
  for (BattleEntry &e : battleSlotTable) {
    e.hp = e.record.maxHp;
    e.ep = e.record.maxEp;
  }
  return 0;
}
s32 cf_event() {
  if (val_lr(&C.cfFlagValue, 0, 0xFFFF)) cfEventSet((u32)C.cfFlagValue);
  return 0;
}
s32 gattai() {
  if (val_lr(&C.gattai, 1, 81)) gattaiCodeSet(GATTAI_BASE + C.gattai);
  return 0;
}
s32 member() {
  // The range 0-1023 covers ten member bits. C.member starts at 0 and is not read from the block,
  // so the first step replaces the whole mask with the screen's value.
  if (val_lr(&C.member, 0, 1023) && status_block()) status_block()->memberMask = (u16)C.member;
  return 0;
}
s32 unit_select() {
  val_lr(&C.unitIndex, 1, UNIT_LAST);
  // Circle flips between the pages and puts the equip cursor back at its first row.
  // configMenuFrame has already picked its page by then, so the new one appears on the next frame.
  // This row ends both tables, which makes it the way back as well.
  if (pressed() & ZGL_PAD_CIRCLE) {
    C.page = C.page ? 0 : 1;
    C.equipRow = C.equipColumn = 0;
  }
  return 0;
}

void title(s32 x, s32 y, const char *t) { zglFontDebugPrintf(x, y, "%s", t); }
// Red, the action rows' colour; the rows' own words are not known.
void d_start(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\x0C\x80\x00\x00"); }
void d_think(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v THINK= %3d", (int)C.thinkNo); }
void d_mons(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v MONSTER SET= %3d", (int)C.monsSetNo); }
template <int P>
void d_player(s32 x, s32 y) {
  zglFontDebugPrintf(x, y, "\v PLAYER%d= %s", P + 1, name_of(place(P).key));
}
template <int P>
void d_pos(s32 x, s32 y) {
  zglFontDebugPrintf(x, y, "\v PLAYER%d POS= %2d", P + 1, (int)place(P).position);
}
// The four flags' lines always show 0.
void d_pl_muteki(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v PL MUTEKI= %1d", 0); }
void d_en_muteki(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v EN MUTEKI= %1d", 0); }
void d_pl_ichigeki(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v PL ICHIGEKI= %1d", 0); }
void d_stock(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v STOCK MUGEN= %1d", 0); }
void d_learn(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v LEARN ALL= %1d", (int)C.learnAllFlag); }
void d_cf(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v CF FLAG= %4x", (unsigned)C.cfFlagValue); }
void d_cpu(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v CPU DISP= %1d", (int)C.cpuDispFlag); }
void d_gattai(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v GATTAI= %2d", (int)C.gattai); }
void d_member(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v MEMBER= %4x", (unsigned)C.member); }
void d_unit(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v EQUIP= %s", name_of(C.unitIndex)); }

// ---- Equip page: the rows whose records the battle keeps.

s32 learn_skill() {
  // Column 0 means no place is chosen yet; Circle goes 1, 2, 3, 4 and back to 1. The return on 0
  // below is needed because column 0 would give a shift by 32, which is undefined for a 32-bit
  // mask.
  if (pressed() & ZGL_PAD_CIRCLE) C.equipColumn = C.equipColumn >= 4 ? 1 : C.equipColumn + 1;
  if (C.equipColumn == 0) return 0;
  const u32 mask = unitLearnMaskGet(C.unitIndex);
  const s32 shift = 8 * (4 - C.equipColumn);  // place 1 the highest byte
  s32 b = (s32)(mask >> shift & 0xFF);
  // Only the chosen byte is replaced. With mask 0x01020304 and column 2 the shift is 16 and the
  // byte is 0x02; stepping it to 0x03 stores 0x01030304.
  if (val_lr(&b, 0, 255)) unitLearnMaskSet(C.unitIndex, (mask & ~(0xFFu << shift)) | (u32)b << shift);
  return 0;
}
s32 accessory() {
  if (pressed() & ZGL_PAD_CIRCLE) C.equipColumn = C.equipColumn >= 4 ? 1 : C.equipColumn + 1;
  // unitIndex runs to 15 whether or not the unit has a battle slot, so the index is checked before
  // the table is touched.
  if (C.equipColumn == 0 || C.unitIndex < 1 || C.unitIndex > BATTLE_SLOTS) return 0;
  s16 &a = battleSlotTable[C.unitIndex - 1].accessory[C.equipColumn - 1];
  s32 v = a < 0 || a > 40 ? 0 : a;
  if (val_lr(&v, 0, 40)) a = (s16)v;
  return 0;
}
s32 sub_pilot() {
  if (C.unitIndex < 1 || C.unitIndex > BATTLE_SLOTS) return 0;
  s16 &k = battleSlotTable[C.unitIndex - 1].linked;
  s32 v = k < 0 || k > SUB_PILOT_LAST ? 0 : k;
  if (val_lr(&v, 0, SUB_PILOT_LAST)) k = (s16)v;
  return 0;
}
// Circle steps the place 1-4; left and right the place's equipped skill 0-64.
s32 equip_skill() {
  if (pressed() & ZGL_PAD_CIRCLE) C.equipColumn = C.equipColumn >= 4 ? 1 : C.equipColumn + 1;
  if (C.equipColumn == 0 || C.unitIndex < 1 || C.unitIndex > BATTLE_SLOTS) return 0;
  const u8 now = battleSlotTable[C.unitIndex - 1].record.skills[C.equipColumn - 1];
  s32 v = now > SKILL_LAST ? 0 : now;
  if (val_lr(&v, 0, SKILL_LAST)) calcSkillEquipOrg(C.unitIndex, C.equipColumn - 1, v);
  return 0;
}
// The costume file of a member 1-7 in the party status block.
u32 *cloth_of(s32 unit) {
  // Null without a status block or for a unit outside 1 to PARTY_CHARACTERS; cloth and
  // unitClothNameGet rely on that as their only check of the unit.
  PartyStatusBlock *b = status_block();
  return b && unit >= 1 && unit <= PARTY_CHARACTERS ? &b->modelIds[unit - 1] : nullptr;
}
s32 cloth() {
  u32 *c = cloth_of(C.unitIndex);
  if (!c) return 0;
  s32 v = *c < CLOTH_FIRST || *c > CLOTH_LAST ? (s32)CLOTH_FIRST : (s32)*c;
  if (val_lr(&v, (s32)CLOTH_FIRST, (s32)CLOTH_LAST)) *c = (u32)v;
  return 0;
}
// From the unit record's level to 99.
s32 lv_up() {
  const BattleEntry *e = battleSlotGet(C.unitIndex);
  const BatUnitRecord *base = batUnitRecordGet(C.unitIndex);
  if (!e || !base) return 0;
  // The floor is the unit record's own level held to 1-99, because unitSetLevel refuses anything
  // lower. It is called only on a change, as it rebuilds the member's stats and refills HP and EP.
  const s32 low = base->level < 1 ? 1 : base->level > LEVEL_MOST ? LEVEL_MOST : base->level;
  s32 v = e->record.level < low || e->record.level > LEVEL_MOST ? low : e->record.level;
  if (val_lr(&v, low, LEVEL_MOST)) unitSetLevel(C.unitIndex, v);
  return 0;
}

void d_skill(s32 x, s32 y) {
  const BattleEntry *e = C.unitIndex >= 1 && C.unitIndex <= BATTLE_SLOTS ? &battleSlotTable[C.unitIndex - 1] : nullptr;
  zglFontDebugPrintf(x, y, "\v EQUIP SKILL= %2d  %2d  %2d  %2d", e ? e->record.skills[0] : 0, e ? e->record.skills[1] : 0,
                     e ? e->record.skills[2] : 0, e ? e->record.skills[3] : 0);
}
void d_learn_skill(s32 x, s32 y) {
  const u32 m = unitLearnMaskGet(C.unitIndex);
  zglFontDebugPrintf(x, y, "\v LEARN SKILL= %2x  %2x  %2x  %2x", (unsigned)(m >> 24 & 0xFF), (unsigned)(m >> 16 & 0xFF),
                     (unsigned)(m >> 8 & 0xFF), (unsigned)(m & 0xFF));
}
void d_acc(s32 x, s32 y) {
  const BattleEntry *e = C.unitIndex >= 1 && C.unitIndex <= BATTLE_SLOTS ? &battleSlotTable[C.unitIndex - 1] : nullptr;
  zglFontDebugPrintf(x, y, "\v ACC= %2d  %2d  %2d  %2d", e ? e->accessory[0] : 0, e ? e->accessory[1] : 0,
                     e ? e->accessory[2] : 0, e ? e->accessory[3] : 0);
}
void d_cloth(s32 x, s32 y) { zglFontDebugPrintf(x, y, "\v CLOTH= %s", unitClothNameGet(C.unitIndex)); }
void d_sub(s32 x, s32 y) {
  const s32 k = C.unitIndex >= 1 && C.unitIndex <= BATTLE_SLOTS ? battleSlotTable[C.unitIndex - 1].linked : 0;
  zglFontDebugPrintf(x, y, "\v SUB PILOT= %s", name_of(k));
}
void d_level(s32 x, s32 y) {
  const BattleEntry *e = battleSlotGet(C.unitIndex);
  zglFontDebugPrintf(x, y, "\v LV UP = %2d", e ? (int)e->record.level : 0);
}

void page_draw(const char *t, const ConfigRow *rows, s32 n) {
  title(PAGE_X, PAGE_Y, t);
  // Row 0 prints one line under the title, at y 22, and row 19 at y 212. configMenuUpdate places
  // its cursor by the same formula, so the two must change together.
  for (s32 i = 0; i < n; ++i) rows[i].draw(PAGE_X, PAGE_Y + LINE * (i + 1));
}

}  // namespace

extern "C" {

// The values follow the field order of BattleConfigState; the two 1s are unitIndex and gattai,
// whose ranges start at 1. A field added in the middle shifts them, while configInit sets both by
// name.
BattleConfigState battleConfigState = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};

// The order here is the order on screen, and a selected row is an index into this table. Entries
// must match CONFIG_MAIN_ROWS: one left out would become a pair of null function pointers that
// page_draw calls.
const ConfigRow configMainRows[CONFIG_MAIN_ROWS] = {
    {configStart, d_start},
    {think, d_think},
    {mons_set, d_mons},
    {player<0>, d_player<0>},
    {player<1>, d_player<1>},
    {player<2>, d_player<2>},
    {player_pos<0>, d_pos<0>},
    {player_pos<1>, d_pos<1>},
    {player_pos<2>, d_pos<2>},
    {flag<&BattleConfigState::plMuteki>, d_pl_muteki},
    {flag<&BattleConfigState::enMuteki>, d_en_muteki},
    {flag<&BattleConfigState::plIchigeki>, d_pl_ichigeki},
    {flag<&BattleConfigState::stockMugen>, d_stock},
    {flag<&BattleConfigState::learnAllFlag>, d_learn},
    {slots_refresh, d_start},
    {cf_event, d_cf},
    {flag<&BattleConfigState::cpuDispFlag>, d_cpu},
    {gattai, d_gattai},
    {member, d_member},
    {unit_select, d_unit},
};

const ConfigRow configEquipRows[CONFIG_EQUIP_ROWS] = {
    {equip_skill, d_skill}, {learn_skill, d_learn_skill}, {accessory, d_acc}, {cloth, d_cloth},
    {sub_pilot, d_sub},  {lv_up, d_level},             {unit_select, d_unit},
};

void configInit(void) {
  C = BattleConfigState{};
  C.unitIndex = 1;
  C.gattai = 1;
  C.thinkNo = thinkNoGet();
  C.monsSetNo = cfMonsSetNoGet();
  C.cfFlagValue = (s32)(cfEventGet() & 0xFFFF);
  ptReset();
}

s32 configMenuRun(s32 mode) {
  zglRenderClearColor(CONFIG_CLEAR);
  studioSceneFlagSet();
  pc_log("battle: configuration screen");
  if (mode == 1 && status_block())
    for (s32 i = 0; i < OV01_PARTY_ROWS; ++i) place(i).key = status_block()->frontIds[i];
  s32 r = 0;
  for (;;) {
    // Tested before the frame runs, so a soft reset wins over a start pressed at the same moment.
    // Both ways out pass through the flag clear below.
    if (ov01SoftResetPressed()) break;
    if (configMenuFrame(mode)) {
      r = 1;
      break;
    }
    zglSleep();
  }
  studioSceneFlagClear();
  zglSleep();
  return r;
}

s32 configMenuFrame(s32 mode) {
  s32 r;
  if (C.page == 0) {
    // The update comes before the drawing, so a value changed in this frame is already printed in
    // it.
    r = configMenuUpdate(configMainRows, CONFIG_MAIN_ROWS, PAGE_X, PAGE_Y, &C.mainColumn, &C.mainRow);
    page_draw("\v--BATTLE CONFIG MAIN--", configMainRows, CONFIG_MAIN_ROWS);
  } else {
    r = configMenuUpdate(configEquipRows, CONFIG_EQUIP_ROWS, PAGE_X, PAGE_Y, &C.equipColumn, &C.equipRow);
    page_draw("\v--BATTLE CONFIG EQUIP--", configEquipRows, CONFIG_EQUIP_ROWS);
  }
  if (!r) return 0;
  // Learn-all waits for the start, so switching it on and off again while in the menu changes
  // nothing.
  if (C.learnAllFlag) configLearnAllApply();
  if (PartyStatusBlock *b = status_block())
    for (s32 i = 0; i < OV01_PARTY_ROWS; ++i) b->frontIds[i] = (u8)place(i).key;
  // The development entry's test battle has no field map behind it: with no
  // battle script in the map data buffer it runs the chosen think script.
  if (mode == 0 || !ov01ScriptKeyGet()) dataThinkScriptLoad(C.thinkNo);
  pc_log("battle: configuration screen starts the battle");
  return 1;
}

s32 configMenuUpdate(const ConfigRow *rows, s32 count, s32 x, s32 y, s32 *column, s32 *row) {
  if (*row < 0 || *row >= count) *row = 0;
  // Moving to another row resets the column, so a place chosen in one row is never carried into
  // the next one, where it would mean something else.
  if (battleValUD(row, 0, count - 1, 1, repeat())) *column = 0;
  zglFontDebugPrintf(x + *column * COLUMN, y + LINE * (*row + 1), ">");
  return rows[*row].handler();
}

void configLearnAllApply(void) {
  for (s32 key = 1; key <= MEMBERS; ++key) {
    SlotRecord *s = slotRecordByIndex(key);
    if (!s) continue;
    // Ether ids count from 1, eight to a byte: id 59 is bit 2 of byte 7. The pair word below gets
    // its low 16 bits set, one for each pair.
    for (s32 id = 1; id <= ETHERS_LAST; ++id) s->ethers[(id - 1) / 8] |= (u8)(1u << ((id - 1) % 8));
    s->pairs = (u16)((1u << PAIRS_LAST) - 1);
  }
  // The box is filled by single increments, 99 for each of the 40 ids in both categories.
  for (s32 id = 1; id <= ITEMS_LAST; ++id)
    for (s32 n = 0; n < BOX_MOST; ++n) {
      dataBoxIncCategory1(id);
      dataBoxIncCategory2(id);
    }
  // Bit 3 is mark 4, as marks count from 1. dataPlUnitInit already gives member 2 marks 1 to 3.
  if (SlotRecord *s = slotRecordByIndex(2)) s->marks |= 1u << 3;
}

void configStockMugenApply(void) {
  BoostGauge *g = boostGaugeSelect(0);
  if (g) g->stock = g->capacity;
}

s32 configPlMutekiGet(void) { return 0; }
s32 configEnMutekiGet(void) { return 0; }
s32 configPlIchigekiGet(void) { return 0; }
s32 configStockMugenGet(void) { return 0; }

u32 unitLearnMaskGet(s32 key) {
  const SlotRecord *s = slotRecordByIndex(key);
  if (!s) return 0;
  u32 m = 0;
  // skills[0] becomes the lowest byte: bytes 1, 2, 3, 4 give 0x04030201. The first place on the
  // equip page is therefore skills[3], which holds skill ids 25-32. unitLearnMaskSet unpacks in
  // the same order.
  for (s32 i = 0; i < 4; ++i) m |= (u32)s->skills[i] << (8 * i);
  return m;
}

const char *unitClothNameGet(s32 unit) {
  const u32 *c = cloth_of(unit);
  const char *name = c && *c >= CLOTH_FIRST && *c <= CLOTH_LAST ? zglCdFindFileName((s32)*c) : nullptr;
  return name ? name : "NULL";
}

void unitLearnMaskSet(s32 key, u32 mask) {
  SlotRecord *s = slotRecordByIndex(key);
  if (!s) return;
  for (s32 i = 0; i < 4; ++i) s->skills[i] = (u8)(mask >> (8 * i));
}

void unitSetLevel(s32 key, s32 level) {
  BattleEntry *e = battleSlotGet(key);
  SlotRecord *slot = slotRecordByIndex(key);
  const BatUnitRecord *base = batUnitRecordGet(key);
  const GrowthRecord *g = growthRecordGet(key);
  // Everything is looked up and checked before the first write, so a refused level leaves the slot
  // as it was.
  if (!e || !slot || !base || !g || level < base->level || level > LEVEL_MOST) return;
  BatUnitRecord &r = e->record;
  // Growth is replayed from the start, which lets a level go down as well as up: from a base level
  // of 5 to 8, the steps run at 6, 7 and 8. The growth accumulators go back too, or an earlier
  // replay would leak into this one. Agility, skills and the other record fields are not reset
  // here.
  r.level = base->level;
  r.physAttack = base->physAttack, r.physDefence = base->physDefence;
  r.etherAttack = base->etherAttack, r.etherDefence = base->etherDefence;
  r.accuracy = base->accuracy, r.evasion = base->evasion;
  r.maxHp = base->maxHp, r.maxEp = base->maxEp;
  for (s32 i = 0; i < 8; ++i) slot->growth[i] = g->accumulator[i];
  // Each level grows as a level-up does: the level first, then its step.
  while (r.level < level) {
    ++r.level;
    unitGrowthStep(key);
  }
  e->hp = r.maxHp;
  e->ep = r.maxEp;
  const s32 *need = dataExpTblEntryGet(level);
  slot->experienceNeeded = need ? *need : 0;
}

s32 configCancelPressed(void) { return pressed() & ZGL_PAD_CROSS ? 1 : 0; }
s32 configStart(void) { return pressed() & ZGL_PAD_CIRCLE ? 1 : 0; }
}
