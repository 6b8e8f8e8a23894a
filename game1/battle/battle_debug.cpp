// The battle's development aids. The configuration screen draws with the
// debug font and runs its own loop on the control thread; the dumps, the
// command log and the think trace go to standard output. Every name and
// every table the pages index is looked up through a bounded getter: an id
// outside its table prints "(ERR)".
#include "game1/battle/battle_debug.h"

#include <cstdio>
#include <cstring>

#include "common/battle/battle_common.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/calc.h"
#include "game1/battle/think_internal.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/thread.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u16 YADOYA_BUTTON = ZGL_PAD_CIRCLE;

const char *const kErr = "(ERR)";

constexpr s32 PAGE_MAIN = 0, PAGE_STAT = 1, PAGE_EQUIP = 2, PAGE_GAIN = 3;
constexpr s32 CONFIG_ROWS = 20, EQUIP_ROWS = 18;
constexpr s32 NAME_IDS = 195, WPN_IDS = 116;
constexpr s32 X = 12, Y = 12, LINE = 9;

// Circle and Cross act on new presses; the values follow the auto-repeat.
constexpr u16 PAD_OK = ZGL_PAD_CIRCLE, PAD_BACK = ZGL_PAD_CROSS;

// All that the screen remembers between passes: the three switches, the page and row, the column
// and slot inside an equipment row, working copies of the battle's words, and the id shown on each
// of the pages 1 to 3. The working copies are loaded when the screen opens; the party slots have
// no copy here and are read live.
struct DebugState {
  s32 plMuteki, enMuteki, plIchigeki;
  s32 configSeq, configPos, equipPos, equipPosX, slot;
  s32 debugThinkNo, monsSet, mapNo, cfEncount, cfEvent;
  s32 statId, equipId, gainId;
  s32 left;  // the screen was left this pass
};
// The ids start at 1 because id 0 has no name and the pages do not offer it. The test reset
// assigns this same value, so a new field needs its entry here in the matching order.
constexpr DebugState kLoaded = {0, 0, 0, PAGE_MAIN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
PC_OVL_DATA(01) DebugState d = kLoaded;

// The action rows are drawn in red.
#define RED "\x0C\x80\x00\x00"

const char *const kPosName[10] = {"NULL", "P1", "P2", "P3", "P4", "P5", "P6", "A1", "A2", "A3"};
const char *const kSizeName[5] = {"SS", "S", "M", "L", "LL"};
const char *const kExpName[6] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
// Cursor columns by slot, in steps of LINE pixels: slot 2 of this row is column 12, which
// page_equip draws at x = 12 + 9 * 12 = 120.
const s32 kSpecPos[6] = {0, 9, 12, 15, 18, 21};
const s32 kEtherPos[4] = {0, 10, 14, 18};
const s32 kSkillPos[3] = {0, 10, 14};

// Think registers 16-63 by number (R00-R15 print as numbers of their own).
constexpr s32 THINK_NAMED_FIRST = 16;
const char *const kThinkRegName[THINK_REGS - THINK_NAMED_FIRST] = {
    "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31",
    "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47",
    "48", "49", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "60", "61", "62", "63",
};

// N is taken from the table itself, so the bound cannot drift from its size. Negative and too
// large indices give the error text.
template <class T, s32 N>
const char *row(const T (&table)[N], s32 i) {
  return i >= 0 && i < N ? table[i] : kErr;
}

const char *named(const char *text) { return text && text[0] ? text : kErr; }

u16 pressed() { return PadData[0].word2.pressed; }
u16 repeat() { return PadData[0].word2.repeat; }

// The screen y of a page's line k.
s32 y(s32 k) { return Y + LINE * k; }

// The slot 0-7 of a unit of the table, else -1; the unit's name.
s32 slot_of(const sObjWork *u) {
  for (s32 i = 0; i < UNIT_SLOTS; ++i)
    if (u && unitTbl[i] == u) return i;
  return -1;
}
const char *unit_name(const sObjWork *u) { return debugNameGet(unit_kind(u)); }

// ---- Page 0 rows.

s32 edit_word(s32 *value, s32 min, s32 max, void (*set)(s32)) {
  if (valLR(value, min, max, 1)) set(*value);
  return 0;
}
s32 configThink(void) { return edit_word(&d.debugThinkNo, 0, 99, thinkNoSet); }
s32 configMonsSet(void) { return edit_word(&d.monsSet, 0, 99, monsSetNoSet); }
s32 configMap(void) { return edit_word(&d.mapNo, 0, 99, mapNoSet); }
s32 configCFEncount(void) { return edit_word(&d.cfEncount, 0, 0xFFFF, cfEncountSet); }
s32 configCFEvent(void) { return edit_word(&d.cfEvent, 0, 0xFFFF, cfEventSet); }

s32 config_player(s32 slot, bool pos) {
  // A copy of the entry is edited, and plUnitTblSet then gets both values: the one this row
  // changes and the other as it was.
  const sUnitEntry e = plUnitTblGet()[slot];
  s32 id = e.id, at = e.pos;
  if (pos ? valLR(&at, 1, 9, 1) : valLR(&id, 0, 31, 1)) plUnitTblSet(slot, id, at);
  return 0;
}
s32 configPlayer1(void) { return config_player(0, false); }
s32 configPlayer2(void) { return config_player(1, false); }
s32 configPlayer3(void) { return config_player(2, false); }
s32 configPlPos1(void) { return config_player(0, true); }
s32 configPlPos2(void) { return config_player(1, true); }
s32 configPlPos3(void) { return config_player(2, true); }

s32 configCamera(void) {
  // Brought to 0 or 1 first, so that any nonzero flag is edited as 1.
  s32 f = cameraFlagGet() ? 1 : 0;
  if (valLR(&f, 0, 1, 1)) cameraFlagSet(f);
  return 0;
}
s32 configPlMuteki(void) { return valLR(&d.plMuteki, 0, 1, 1), 0; }
s32 configEnMuteki(void) { return valLR(&d.enMuteki, 0, 1, 1), 0; }
s32 configPlIchigeki(void) { return valLR(&d.plIchigeki, 0, 1, 1), 0; }

// Left and right pick the id while the cursor is still on the main page, and Circle opens the page
// with it. The new page number takes effect in the next pass, as the current pass has already
// chosen what to draw.
s32 open_page(s32 *id, s32 max, s32 page) {
  valLR(id, 1, max, 1);
  if (pressed() & PAD_OK) d.configSeq = page;
  return 0;
}
s32 configStat(void) { return open_page(&d.statId, 194, PAGE_STAT); }
s32 configEqu(void) { return open_page(&d.equipId, 32, PAGE_EQUIP); }
s32 configGain(void) { return open_page(&d.gainId, 194, PAGE_GAIN); }
s32 config_yadoya(void) {
  configYadoya();
  return 0;
}

typedef s32 (*ConfigRow)(void);
// The order is tied to the lines page_main prints: row k is the text on line k + 1, below the
// heading. Row 16, configStat, has its cursor at 21 + 9 * 16 = 165, the same height as y(17).
const ConfigRow configCmdTbl[CONFIG_ROWS] = {
    configStart,     configThink,    configMonsSet,  configMap,        configPlayer1,
    configPlayer2,   configPlayer3,  configPlPos1,   configPlPos2,     configPlPos3,
    configCamera,    configPlMuteki, configEnMuteki, configPlIchigeki, configCFEncount,
    configCFEvent,   configStat,     configEqu,      configGain,       config_yadoya,
};

void page_main() {
  valUD(&d.configPos, 0, CONFIG_ROWS - 1, 1);
  zglFontDebugPrintf(X, 21 + LINE * d.configPos, ">");
  // The row runs before the text is printed, so an edited value shows in the same pass. The result
  // is kept for the test at the end, where Circle leaves the screen if the row asked to start;
  // Cross leaves it from any row.
  const s32 start = configCmdTbl[d.configPos]();
  const sUnitEntry *pl = plUnitTblGet();
  zglFontDebugPrintf(X, y(0), "\v --BATTLE CONFIG 2001/10/01--");
  zglFontDebugPrintf(X, y(1), RED " BATTLE START");
  zglFontDebugPrintf(X, y(2), "\v THINK= %2d", d.debugThinkNo);
  zglFontDebugPrintf(X, y(3), "\v MONSTER SET= %2d", d.monsSet);
  zglFontDebugPrintf(X, y(4), "\v MAP= %2d", d.mapNo);
  static const char *const kPlayer[3] = {"\v PLAYER1= %s", "\v PLAYER2= %s", "\v PLAYER3= %s"};
  static const char *const kPlayerPos[3] = {"\v PLAYER1 POS= %s", "\v PLAYER2 POS= %s", "\v PLAYER3 POS= %s"};
  for (s32 i = 0; i < 3; ++i) zglFontDebugPrintf(X, y(5 + i), kPlayer[i], debugNameGet(pl[i].id));
  for (s32 i = 0; i < 3; ++i) zglFontDebugPrintf(X, y(8 + i), kPlayerPos[i], row(kPosName, pl[i].pos));
  zglFontDebugPrintf(X, y(11), "\v CAMERA FLAG= %1d", cameraFlagGet());
  zglFontDebugPrintf(X, y(12), "\v PL MUTEKI= %1d", d.plMuteki);
  zglFontDebugPrintf(X, y(13), "\v EN MUTEKI= %1d", d.enMuteki);
  zglFontDebugPrintf(X, y(14), "\v PL ICHIGEKI= %1d", d.plIchigeki);
  zglFontDebugPrintf(X, y(15), "\v CF ENCOUNT= %4x", d.cfEncount);
  zglFontDebugPrintf(X, y(16), "\v CF EVENT= %4x", d.cfEvent);
  zglFontDebugPrintf(X, y(17), RED " STAT = %s", debugNameGet(d.statId));
  zglFontDebugPrintf(X, y(18), RED " EQUIP= %s", debugNameGet(d.equipId));
  zglFontDebugPrintf(X, y(19), RED " GAIN = %s", debugNameGet(d.gainId));
  zglFontDebugPrintf(X, y(20), RED " YADOYA");
  if ((start && (pressed() & PAD_OK)) || (pressed() & PAD_BACK)) d.left = 1;
}

// ---- Page 1: a kind's statistics.

void page_stat() {
  valLR(&d.statId, 1, 194, 1);
  // Zeroed first, so that an id without table rows still prints a full page, with zeros.
  UnitPara u{};
  s16 normal[6] = {}, ether[12] = {};
  // Ids above 32 are shown from their initial tables and the others from their current block. Only
  // the first UNIT_INIT_BYTES bytes come from the initial row; the normal attacks and ethers have
  // tables of their own, and HP and EP are shown at their maxima.
  if (d.statId > 32) {
    if (const u8 *init = dataUnitInitGet(d.statId)) memcpy(&u, init, UNIT_INIT_BYTES);
    u.HP = u.HPMAX, u.EP = u.EPMAX;
    if (const s16 *n = dataNormInitGet(d.statId)) memcpy(normal, n, sizeof normal);
    if (const s16 *e = dataEtherInitGet(d.statId)) memcpy(ether, e, sizeof ether);
  } else if (const UnitPara *o = dataUnitOrgGet(d.statId)) {
    // Here HP and EP are the block's present values, not the maxima.
    u = *o;
    memcpy(normal, o->normal, sizeof normal);
    memcpy(ether, o->ether, sizeof ether);
  }
  // k counts the printed lines, so a line can be put in or taken out without renumbering those
  // after it.
  s32 k = 0;
  zglFontDebugPrintf(X, y(k++), "\v --STAT--");
  zglFontDebugPrintf(X, y(k++), "\v ID=%s", debugNameGet(d.statId));
  zglFontDebugPrintf(X, y(k++), "\v HP   =%4d MAX HP=%4d", u.HP, u.HPMAX);
  zglFontDebugPrintf(X, y(k++), "\v EP   =%4d MAX EP=%4d", u.EP, u.EPMAX);
  zglFontDebugPrintf(X, y(k++), "\v STR  =%4d VIT   =%4d", u.STR, u.VIT);
  zglFontDebugPrintf(X, y(k++), "\v EATK =%4d EDEF  =%4d", u.EATK, u.EDEF);
  zglFontDebugPrintf(X, y(k++), "\v HIT  =%4d EVA   =%4d", u.HIT, u.EVA);
  zglFontDebugPrintf(X, y(k++), "\v AGL  =%4d MVTYPE=%4d", u.AGL, u.MVTYPE);
  zglFontDebugPrintf(X, y(k++), "\v AAREA=%4d DAREA =%4d", u.radius, u.targetRadius);
  zglFontDebugPrintf(X, y(k++), "\v LV   =%4d SIZE  =%s", u.LV, row(kSizeName, u.bodyClass));
  zglFontDebugPrintf(X, y(k++), "\v COUNT=%4d ECAP  =%4d", u.C_RATE, u.init23);
  zglFontDebugPrintf(X, y(k++), "\v WEAK =%4x SPCL  =%4x", u.WEAK, u.SPECIAL);
  zglFontDebugPrintf(X, y(k++), "\v INFO =%4x WEIGHT=%4d", u.INFO, u.init30[1]);
  zglFontDebugPrintf(X, y(k++), "\v BRATE=%4d BNUM  =%4d", u.init30[0], u.BC0);
  zglFontDebugPrintf(X, y(k++), "\v NORM =%4d %4d %4d", normal[0], normal[1], normal[2]);
  zglFontDebugPrintf(X, y(k++), "\v       %4d %4d %4d", normal[3], normal[4], normal[5]);
  zglFontDebugPrintf(X, y(k++), "\v ETHER=%4d %4d %4d %4d", ether[0], ether[1], ether[2], ether[3]);
  zglFontDebugPrintf(X, y(k++), "\v       %4d %4d %4d %4d", ether[4], ether[5], ether[6], ether[7]);
  zglFontDebugPrintf(X, y(k++), "\v       %4d %4d %4d %4d", ether[8], ether[9], ether[10], ether[11]);
  zglFontDebugPrintf(X, y(k++), "\v PROTC=%4x %4x %4x %4x", u.STP[0], u.STP[1], u.STP[2], u.STP[3]);
  zglFontDebugPrintf(X, y(k++), "\v       %4x %4x %4x %4x", u.STP[4], u.STP[5], u.STP[6], u.STP[7]);
  if (pressed() & PAD_BACK) d.configSeq = PAGE_MAIN;
}

// ---- Page 2: a member's equipment, written through the equip calls.

UnitPara *equip_block() { return dataUnitOrgGet(d.equipId); }

s32 equipChar(void) { return valLR(&d.equipId, 1, 32, 1), 0; }

// Reads the field through a member pointer but does not write it back: the new value goes through
// the given equip call, and the page then prints whatever that call left in the block.
s32 equip_one(s16 UnitPara::*field, s32 min, s32 max, s32 (*equip)(s32, s32)) {
  UnitPara *o = equip_block();
  if (!o) return 0;
  s32 v = o->*field;
  if (valLR(&v, min, max, 1)) equip(d.equipId, v);
  return 0;
}
s32 equipVave(void) { return equip_one(&UnitPara::vave, 17, 32, calcVaveEquipOrg); }
s32 equipEngine(void) { return equip_one(&UnitPara::engine, 0, 40, calcEngineEquipOrg); }
s32 equipFrame(void) { return equip_one(&UnitPara::frame, 0, 41, calcFrameEquipOrg); }

s32 equipWpn(s32 s) {
  UnitPara *o = equip_block();
  if (!o) return 0;
  // Circle flips between the two columns of the row: 0 edits the hand value, 9 the weapon id. The
  // equip call takes both together, so the one not being edited is passed on unchanged.
  if (pressed() & PAD_OK) d.equipPosX = d.equipPosX ? 0 : 9;
  s32 flag = o->hand[s], w = o->weapon[s];
  if (d.equipPosX == 0 ? valLR(&flag, 24, 39, 1) : valLR(&w, 0, WPN_IDS - 1, 1)) calcWpnEquipOrg(d.equipId, s, w, flag);
  return 0;
}
s32 equipWpn0(void) { return equipWpn(0); }
s32 equipWpn1(void) { return equipWpn(1); }
s32 equipWpn2(void) { return equipWpn(2); }

// A slot of a list field: Circle steps to the next slot of `count`, the
// cursor column following it.
s32 equip_slot(s16 *list, s32 base, s32 count, const s32 *columns, s32 max, s32 (*equip)(s32, s32, s32)) {
  if (pressed() & PAD_OK) d.slot = d.slot + 1 >= count ? 0 : d.slot + 1;
  // d.slot is shared by all the slot rows and their counts differ, so it is checked against this
  // row's count before it indexes the columns and the list.
  if (d.slot < 0 || d.slot >= count) d.slot = 0;
  d.equipPosX = columns[d.slot];
  s32 v = list[base + d.slot];
  // base shifts the slot into the whole list: slot 3 of ether group 2 is entry 4 * 2 + 3 = 11. The
  // equip call gets that full index and not the one within the group.
  if (valLR(&v, 0, max, 1)) equip(d.equipId, base + d.slot, v);
  return 0;
}

// One slot of a three-slot list (attachments, accessories).
s32 equip_list(s16 (UnitPara::*list)[3], s32 s, s32 max, s32 (*equip)(s32, s32, s32)) {
  // Here the slot is fixed by the row, three rows for three slots, so Circle and the column play
  // no part, unlike in equip_slot.
  UnitPara *o = equip_block();
  if (!o) return 0;
  s32 v = (o->*list)[s];
  if (valLR(&v, 0, max, 1)) equip(d.equipId, s, v);
  return 0;
}
s32 equipAtt(s32 s) { return equip_list(&UnitPara::attachment, s, 178, calcAttEquipOrg); }
s32 equipAcc(s32 s) { return equip_list(&UnitPara::accessory, s, 180, calcAccEquipOrg); }
s32 equipAtt0(void) { return equipAtt(0); }
s32 equipAtt1(void) { return equipAtt(1); }
s32 equipAtt2(void) { return equipAtt(2); }
s32 equipAcc0(void) { return equipAcc(0); }
s32 equipAcc1(void) { return equipAcc(1); }
s32 equipAcc2(void) { return equipAcc(2); }

s32 equipSpec(void) {
  UnitPara *o = equip_block();
  return o ? equip_slot(o->special, 0, 6, kSpecPos, 116, calcSpecEquipOrg) : 0;
}
s32 equipEther(s32 group) {
  UnitPara *o = equip_block();
  return o ? equip_slot(o->ether, 4 * group, 4, kEtherPos, 179, calcEtherEquipOrg) : 0;
}
s32 equipEther0(void) { return equipEther(0); }
s32 equipEther1(void) { return equipEther(1); }
s32 equipEther2(void) { return equipEther(2); }
s32 equipSkill(void) {
  UnitPara *o = equip_block();
  return o ? equip_slot(o->skill, 0, 3, kSkillPos, 91, calcSkillEquipOrg) : 0;
}

// As on page 0, row k belongs to the text on line k + 1, so entries here and the printed lines
// below have to change together.
const ConfigRow equipCmdTbl[EQUIP_ROWS] = {
    equipChar, equipVave, equipEngine, equipFrame,  equipWpn0,   equipWpn1,
    equipWpn2, equipAtt0, equipAtt1,   equipAtt2,   equipAcc0,   equipAcc1,
    equipAcc2, equipSpec, equipEther0, equipEther1, equipEther2, equipSkill,
};

void page_equip() {
  const s32 was = d.equipPos;
  valUD(&d.equipPos, 0, EQUIP_ROWS - 1, 1);
  // Slot and column belong to the row that was left; both go back to the start so the new row does
  // not open in its middle.
  if (d.equipPos != was) d.slot = d.equipPosX = 0;
  // Drawn before the row runs, so a column changed by Circle shows one pass later.
  zglFontDebugPrintf(X + LINE * d.equipPosX, 21 + LINE * d.equipPos, ">");
  equipCmdTbl[d.equipPos]();
  // Copied after the row has run, so the page shows the result of an edit at once, and zeros when
  // the id has no block.
  UnitPara u{};
  if (const UnitPara *o = equip_block()) u = *o;
  s32 k = 0;
  zglFontDebugPrintf(X, y(k++), "\v --EQUIP--");
  zglFontDebugPrintf(X, y(k++), "\v ID=%s", debugNameGet(d.equipId));
  zglFontDebugPrintf(X, y(k++), "\v VAVE  =%s", debugNameGet(u.vave));
  zglFontDebugPrintf(X, y(k++), "\v ENGINE=%3d", u.engine);
  zglFontDebugPrintf(X, y(k++), "\v FRAME =%3d", u.frame);
  static const char *const kWpn[3] = {"\v WPN0  =%3d WID =%s", "\v WPN1  =%3d WID =%s", "\v WPN2  =%3d WID =%s"};
  static const char *const kAtt[3] = {"\v ATT0  =%3d", "\v ATT1  =%3d", "\v ATT2  =%3d"};
  static const char *const kAcc[3] = {"\v ACC0  =%3d", "\v ACC1  =%3d", "\v ACC2  =%3d"};
  static const char *const kEth[3] = {"\v ETH0  =%4d %4d %4d %4d", "\v ETH4  =%4d %4d %4d %4d", "\v ETH8  =%4d %4d %4d %4d"};
  for (s32 i = 0; i < 3; ++i) zglFontDebugPrintf(X, y(k++), kWpn[i], u.hand[i], debugWpnGet(u.weapon[i]));
  for (s32 i = 0; i < 3; ++i) zglFontDebugPrintf(X, y(k++), kAtt[i], u.attachment[i]);
  for (s32 i = 0; i < 3; ++i) zglFontDebugPrintf(X, y(k++), kAcc[i], u.accessory[i]);
  const s16 *s = u.special;
  zglFontDebugPrintf(X, y(k++), "\v SPCL  =%3d %3d %3d %3d %3d %3d", s[0], s[1], s[2], s[3], s[4], s[5]);
  for (s32 g = 0; g < 3; ++g) {
    const s16 *e = u.ether + 4 * g;
    zglFontDebugPrintf(X, y(k++), kEth[g], e[0], e[1], e[2], e[3]);
  }
  zglFontDebugPrintf(X, y(k++), "\v SKILL =%4d %4d %4d", u.skill[0], u.skill[1], u.skill[2]);
  if (pressed() & PAD_BACK) d.configSeq = PAGE_MAIN;
}

// ---- Page 3: what a kind gains or has gained.

s32 gain8(const u8 *g, u32 at) { return g[at]; }
s32 gain32(const u8 *g, u32 at) {
  s32 v;
  // The value sits at a byte offset in a plain byte row; copying it out avoids any demand on the
  // row's alignment. The byte order is the machine's own.
  memcpy(&v, g + at, sizeof v);
  return v;
}

void page_gain() {
  valLR(&d.gainId, 1, 194, 1);
  s32 k = 0;
  zglFontDebugPrintf(X, y(k++), "\v --GAIN--");
  zglFontDebugPrintf(X, y(k++), "\v ID=%s", debugNameGet(d.gainId));
  // Ids above 32 show the row of what they give, those up to BAT_CHARACTER_KINDS the character's
  // own record. For an id between the two, or one whose data is absent, the page ends after the ID
  // line.
  if (d.gainId > 32) {
    if (const u8 *g = dataGainGet(d.gainId)) {
      zglFontDebugPrintf(X, y(k++), "\v EXP   =%8d", gain32(g, 0));
      zglFontDebugPrintf(X, y(k++), "\v MONEY =%8d", gain32(g, 4));
      zglFontDebugPrintf(X, y(k++), "\v TP    =%4d", gain8(g, 8));
      zglFontDebugPrintf(X, y(k++), "\v EP    =%4d", gain8(g, 9));
      zglFontDebugPrintf(X, y(k++), "\v SP    =%4d", gain8(g, 10));
      // The normal, rare and change drops: chance, group, item.
      static const u8 kDrops[3][3] = {{11, 13, 16}, {12, 14, 17}, {19, 15, 18}};
      // The table holds byte offsets into the row, not values, and they are not evenly spaced: the
      // third drop has its chance at 19, its group at 15 and its item at 18.
      for (const auto &r : kDrops) zglFontDebugPrintf(X, y(k++), "\v LAY =%3d GRP =%3d ITEM =%3d", gain8(g, r[0]), gain8(g, r[1]), gain8(g, r[2]));
    }
  } else if (d.gainId <= BAT_CHARACTER_KINDS) {
    const PlChaData *c = dataPlChaGet(d.gainId);
    const UnitPara *o = dataUnitOrgGet(d.gainId);
    if (c && o) {
      zglFontDebugPrintf(X, y(k++), "\v EXP      =%8d", c->exp);
      // Asks for the level after the present one: at LV 9 it prints the figure for level 10.
      zglFontDebugPrintf(X, y(k++), "\v NEXT EXP =%8d", data_exp_for_level(o->LV + 1));
      zglFontDebugPrintf(X, y(k++), "\v W OFS    =%4d", (s32)c->word0);
      zglFontDebugPrintf(X, y(k++), "\v W CNT    =%4d", (s32)c->word8);
      zglFontDebugPrintf(X, y(k++), "\v TP       =%4d", c->TPts);
      zglFontDebugPrintf(X, y(k++), "\v EP       =%4d", c->EPts);
      zglFontDebugPrintf(X, y(k++), "\v SP       =%4d", c->SPts);
      const s16 *g = c->growth;
      zglFontDebugPrintf(X, y(k++), "\v GROW PARA=%4d %4d %4d %4d", g[0], g[1], g[2], g[3]);
      zglFontDebugPrintf(X, y(k++), "\v          =%4d %4d %4d %4d", g[4], g[5], g[6], g[7]);
    }
  }
  if (pressed() & PAD_BACK) d.configSeq = PAGE_MAIN;
}

// ---- The dumps.

void dump_head(s32 slot, const sObjWork *u, const UnitPara *p) {
  printf("** %d) %s LV=%d HP=%d/%d EP=%d/%d\n", slot, unit_name(u), p->LV, p->HP, p->HPMAX, p->EP, p->EPMAX);
}

void dump_words(const char *head, const u16 *w) {
  printf("%s", head);
  for (s32 i = 0; i < 8; ++i) printf("%04X ", w[i]);
  printf("\n");
}

// The units of the table with their blocks, in slot order.
template <class F>
void each_unit(F f) {
  // Empty slots and units without a block are skipped, but i remains the table slot, so the
  // printed numbers can have gaps and agree with those of the command log.
  for (s32 i = 0; i < UNIT_SLOTS; ++i) {
    const sObjWork *u = unitTbl[i];
    const UnitPara *p = u ? unit_para(u) : nullptr;
    if (p) f(i, u, p);
  }
}

}  // namespace

extern "C" {

const char *debugNameGet(s32 id) {
  // The range is tested before any table is touched. After that the id selects the player or the
  // enemy names, and a null or empty name also ends as the error text.
  if (id < 0 || id >= NAME_IDS) return kErr;
  if (id >= 1 && id <= BAT_UNIT_KINDS) return named(dataPlayerNameGet(id));
  if (unit_enemy_kind(id)) return named(dataEnemyNameGet(id));
  return kErr;  // 0 and the copy kinds have no name row
}

const char *debugWpnGet(s32 id) {
  if (id < 1 || id >= WPN_IDS) return kErr;
  // Id 115 lies within WPN_IDS but is not looked up, so it gives the error text through the null
  // row.
  const char *const *r = id <= 114 ? dataWepNameGet(id) : nullptr;
  return named(r ? r[0] : nullptr);
}

// The page edits go through these two, which supply the auto-repeat word; a held direction
// therefore keeps stepping the value.
s32 valUD(s32 *value, s32 min, s32 max, s32 step) { return battleValUD(value, min, max, step, repeat()); }
s32 valLR(s32 *value, s32 min, s32 max, s32 step) { return battleValLR(value, min, max, step, repeat()); }

void debugItemSet(void) {
  // Ten calls for each of the items 1 to 35. It runs on each opening of the configuration screen,
  // not once per game.
  for (s32 item = 1; item <= 35; ++item)
    for (s32 n = 0; n < 10; ++n) dataItmBoxInc(item);
}

void debugEtherSet(void) {
  struct Kept {
    s32 kind, slots, first;
  };
  // Kind, number of slots, first ether. Slot s gets first + s: kind 5 receives ethers 72 to 79 in
  // slots 0 to 7. Slots past the number given are not touched.
  static const Kept kKept[] = {{3, 12, 1}, {1, 10, 27}, {2, 10, 17}, {6, 12, 37}, {7, 10, 49}, {5, 8, 72}};
  for (const Kept &k : kKept)
    for (s32 s = 0; s < k.slots; ++s) calcEtherEquipOrg(k.kind, s, k.first + s);
}

void debugEquSet(void) {
  constexpr s32 KIND = 6, VAVE = 26, WEAPON = 78, ATTACHMENT = 1;
  calcVaveEquipOrg(KIND, VAVE);
  // The weapons and attachments go to the id of the V.A.V.E. just equipped, not to the kind that
  // received it. The last argument is the hand value, within the 24 to 39 the equipment page
  // offers.
  calcWpnEquipOrg(VAVE, 0, WEAPON, 25);
  calcWpnEquipOrg(VAVE, 1, WEAPON, 33);
  calcAttEquipOrg(VAVE, 0, ATTACHMENT);
  calcAttEquipOrg(VAVE, 1, ATTACHMENT);
}

void debugSkillSet(void) {}

// Read straight from the screen's state, so a switch changed there holds from the next call on,
// without waiting for the screen to close.
s32 plMutekiGet(void) { return d.plMuteki; }
s32 enMutekiGet(void) { return d.enMuteki; }
s32 plIchigekiGet(void) { return d.plIchigeki; }

s32 debugStatDisp(void) {
  printf("** UNIT STAT **\n");
  each_unit([](s32 i, const sObjWork *u, const UnitPara *p) {
    dump_head(i, u, p);
    dump_words(" ST  ", p->ST);
    dump_words(" STA ", p->STA);
    dump_words(" STP ", p->STP);
    printf(" STT ");
    // Prints the nonzero counters of all groups in one run. The line tells how many there are and
    // their values, but not which entries they came from.
    for (const auto &group : p->STT)
      for (const u8 turns : group)
        if (turns) printf("%d ", turns);
    printf("\n");
  });
  return 1;
}

s32 debugParaDisp(void) {
  printf("** UNIT PARA **\n");
  each_unit([](s32 i, const sObjWork *u, const UnitPara *p) {
    dump_head(i, u, p);
    printf(" STR=%3d VIT=%3d EATK=%3d EDEF=%3d HIT=%3d EVA=%3d\n", p->STR, p->VIT, p->EATK, p->EDEF, p->HIT, p->EVA);
    printf(" AGL=%3d BC =%3d BP = %3d MVTYPE=%1d C_RATE=%3d\n", p->AGL, p->BC, p->BP, p->MVTYPE, p->C_RATE);
    printf(" WEAK=%04X SPCL=%04X INFO=%04X OBJSTAT=%04X\n", p->WEAK, p->SPECIAL, p->INFO, u->flags);
    printf(" WCT=%3d/%3d AGLPLUS=%3d ETHERDIS=%04X WPNATKADJ=%3d\n", p->WCT, p->WCT0, p->AGLPLUS, p->ETHERDIS,
           p->WPNATKADJ);
  });
  return 1;
}

s32 debugSpecDisp(void) {
  printf("** SPECIAL PARA **\n");
  each_unit([](s32 i, const sObjWork *u, const UnitPara *p) {
    if (u->flags & UNIT_F_ENEMY) return;
    dump_head(i, u, p);
    // The kind is checked before the record is asked for. A party unit that is no character kind
    // therefore shows its head line and no specials.
    const PlChaData *c = unit_character_kind(p->id) ? dataPlChaGet(p->id) : nullptr;
    if (!c) return;
    for (s32 n = 0; n < 8; ++n) {
      const PlChaSpecial &s = c->special[n];
      printf("%1d: tid=%3d spd=%d pow=%d agl=%d use=%d kill=%d\n", n, s.id, s.word1, s.level, s.wait, s.used,
             s.defeated);
    }
  });
  return 1;
}

// Pages 0 to 2 print a dump; any other number prints nothing and still returns 1.
s32 debugBattle(s32 page) {
  switch (page) {
    case 0: return debugStatDisp();
    case 1: return debugParaDisp();
    case 2: return debugSpecDisp();
    default: return 1;
  }
}
s32 debugEntry(s32 page) { return debugBattle(page); }

// Logs one command as a line: frame, slot, name and AP first, then what the command's words mean
// for its id. The words change meaning with the id, cmd[1] being a technique, a motion or a
// position, so a new command with arguments needs a case of its own.
void debugCmdPrint(sObjWork *unit, const s32 *cmd) {
  if (!cmd) return;
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  const s32 id = cmd[0];
  printf("%6d: %1d)%s AP=%2d ", frameCntGet(), slot_of(unit), unit_name(unit), p ? p->AP : 0);
  // Must come before unitCmdTbl is indexed with the id. The line's head is already out by then, so
  // the error shows which unit queued it.
  if (id < 0 || id >= UNIT_CMDS) {
    printf("ERROR=%d\n", id);
    return;
  }
  const char *name = unitCmdTbl[id].name;
  switch (id) {
    case UNIT_CMD_ATK:
    case UNIT_CMD_ETHER:
    case UNIT_CMD_ITEM: printf("%s tid=%d para=%d\n", name, cmd[1], cmd[3]); return;
    case UNIT_CMD_MOT: printf("%s mot=%d\n", name, cmd[1]); return;
    case UNIT_CMD_UNITCHANGE: printf("%s pos=%d id=%d\n", name, cmd[1], cmd[2]); return;
    case UNIT_CMD_TGTSET: {
      const sObjWork *t = (const sObjWork *)(uintptr_t)(u32)cmd[2];
      const s32 at = slot_of(t);
      // A 3 in cmd[4] marks an item: its id is in cmd[3] and its target flags are in byte 8 of the
      // item's row. Otherwise cmd[1] is the technique and the flags are in byte 0. An id of 0 or
      // less reads no row and counts as not aimed at all.
      const u8 *r = cmd[4] == 3 ? (cmd[3] > 0 ? dataItmGet(cmd[3]) : nullptr) : (cmd[1] > 0 ? dataTecGet(cmd[1]) : nullptr);
      const bool all = r && (r[cmd[4] == 3 ? 8 : 0] & TGT_ALL);
      // The target's name is fetched only when the pointer was found in the unit table, so a
      // pointer to a unit that is gone is not followed.
      printf("%s tid=%d tgt=%1d)%s %s\n", name, cmd[1], at, at >= 0 ? unit_name(t) : kErr, all ? "ALL" : "");
      return;
    }
    // These two are reported as errors when they turn up in the log, though both ids lie within
    // the table.
    case UNIT_CMD_FREE:
    case UNIT_CMD_STAND: printf("ERROR=%d\n", id); return;
    default: break;
  }
  // The moves: to a position (pos=) or to a unit; the rest name themselves.
  const bool to_pos = id == UNIT_CMD_VAVE || id == UNIT_CMD_MOVE || id == UNIT_CMD_TURNPOS ||
                      (id >= UNIT_CMD_MOVECHA && id <= UNIT_CMD_MOVEPOS_HOVER3 && (id - UNIT_CMD_MOVECHA) % 2 == 1);
  // Among the moves from UNIT_CMD_MOVECHA to UNIT_CMD_MOVEPOS_HOVER3 the two sorts alternate: an
  // even distance from the first goes to a unit, an odd one to a position. A command added inside
  // that range has to keep the pairing.
  if (to_pos)
    printf("%s pos=%d\n", name, cmd[1]);
  else
    printf("%s\n", name);
}

const char *debugThinkRegName(u32 word) {
  // One buffer serves all calls, so a result holds until the next call. Two names in the same
  // printf would both show the later one.
  static char text[16];
  text[0] = '\0';
  if (!(word & THINK_REG)) return text;
  // The low 14 bits are the register's number; the bits tested around it are flags. Number 5
  // prints as R05, and number 20 takes entry 4 of the name table and prints as R20, with @ in
  // front when the word is indirect.
  const s32 index = (s32)(word & 0x3FFF);
  const char *at = (word & THINK_INDIRECT) ? "@" : "";
  if (index < THINK_NAMED_FIRST)
    snprintf(text, sizeof text, "%sR%02d", at, index);
  else
    snprintf(text, sizeof text, "%sR%s", at, row(kThinkRegName, index - THINK_NAMED_FIRST));
  return text;
}

void debugThinkPrint(s32 opcode, s32 address, s32 operand) {
  ThinkMachine &m = think_machine();
  // Saved here and put back on the last line, so that a fault raised by the trace's own reads does
  // not reach the running script. The cases therefore leave by break; a return would skip the
  // restoring.
  const s32 fault = m.fault;  // reading the operands again changes nothing
  // The operands start two bytes after the opcode and are two bytes apart. The cast wraps the
  // address at 16 bits, so an opcode at FFFEh has its first operand at 0.
  const u32 a = (u32)(u16)(address + 2);
  const char *name = opcode >= 0 && opcode < THINK_OPCODES ? cmdTbl[opcode].name : kErr;
  printf("%04X: %s ", (u32)(u16)address, name);
  const u16 reg = think_word(a);
  switch (opcode) {
    case 1:  // GO, GOSUB
    case 2: printf("%Xh\n", (u32)(u16)operand); break;
    case 4: {  // BRA
      // The operands lie in the order left value, comparison, right value, destination, at a, a +
      // 2, a + 4 and a + 6. The comparison indexes kExpName, so 0 prints as EQ and 5 as LE.
      const s32 kind = cmdNum((s32)a + 2);
      printf("%d %s %d -> %Xh\n", cmdNum((s32)a), row(kExpName, kind), cmdNum((s32)a + 4), (u32)(u16)cmdNum((s32)a + 6));
      break;
    }
    case 5:  // ONGO, ONGOSUB
    case 6: printf("%d %Xh\n", cmdNum((s32)a), (u32)(u16)operand); break;
    case 7: printf("%s %d\n", debugThinkRegName(reg), cmdNum((s32)a + 2)); break;
    case 8:  // RINC, RDEC, R_NOT, R_NEG, RPOP
    case 9:
    case 18:
    case 19:
    // The number after the arrow is the register's content at the moment of printing; nothing is
    // calculated here.
    case 22: printf("%s -> %d\n", debugThinkRegName(reg), thinkRegGet(reg)); break;
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 20:  // RADD-R_XOR, RRRND
      printf("%s %d -> %d\n", debugThinkRegName(reg), cmdNum((s32)a + 2), thinkRegGet(reg));
      break;
    case 21: printf("%d\n", cmdNum((s32)a)); break;
    case 23:  // TBLGET, TBLSET
    case 24:
      printf("%s %d %d -> %d\n", debugThinkRegName(reg), cmdNum((s32)a + 2), cmdNum((s32)a + 4), thinkRegGet(reg));
      break;
    default: printf("\n"); break;
  }
  m.fault = fault;
}

void debugBattleConfig(void) {
  // Holds the calling thread until the screen is left: one pass, then a sleep until the next, with
  // one more sleep after the last pass before the chosen think script is loaded.
  battle_debug_config_begin();
  while (battle_debug_config_pass()) zglSleep();
  zglSleep();
  battle_debug_config_end();
}

void configYadoya(void) {
  // Tests the held state and not the new press, so it repeats in each pass for as long as the
  // button stays down on this row.
  if (!(PadData[0].word2.held & YADOYA_BUTTON)) return;
  for (s32 kind = 1; kind <= BAT_UNIT_KINDS; ++kind) {
    // The maxima come from the calculated totals and not from the block's own fields. A kind
    // without totals keeps its HP and EP. orgData starts with kind 1, hence the index kind - 1.
    const UnitPara *total = calcTotalParaMenu(kind, nullptr, nullptr);
    if (!total) continue;
    orgData[kind - 1].HP = total->HPMAX;
    orgData[kind - 1].EP = total->EPMAX;
  }
}

}  // extern "C"

void battle_debug_config_begin(void) {
  pc_log("battle: configuration screen");
  // The working copies are taken from the battle's present words, so the screen opens on what is
  // in force and an untouched row leaves it that way.
  d.debugThinkNo = thinkNoGet();
  d.monsSet = monsSetNoGet();
  d.mapNo = mapNoGet();
  d.cfEncount = cfEncountGet();
  d.cfEvent = cfEventGet();
  d.left = 0;
  // These three run on each opening and overwrite the ether and equipment slots they name,
  // including changes made there on the equipment page during an earlier visit.
  debugItemSet();
  debugEtherSet();
  debugEquSet();
}

// One frame of the screen: 1 while it is open, 0 in the pass where page 0 was left. An unknown
// page number is put back to page 0. The mark is cleared as it is reported, so it ends one visit
// and not the next.
s32 battle_debug_config_pass(void) {
  switch (d.configSeq) {
    case PAGE_STAT: page_stat(); break;
    case PAGE_EQUIP: page_equip(); break;
    case PAGE_GAIN: page_gain(); break;
    default: d.configSeq = PAGE_MAIN, page_main(); break;
  }
  if (!d.left) return 1;
  d.left = 0;
  return 0;
}

// The think number alone needs work at the end, as its script has to be loaded; the other words
// were already handed to their setters as they were edited.
void battle_debug_config_end(void) { dataThinkLoad(d.debugThinkNo); }

void battle_debug_reset_for_tests(void) { d = kLoaded; }

BattleDebugView battle_debug_view_for_tests(void) {
  // Filled by position, so the order must stay that of BattleDebugView's fields. The three
  // switches are not part of the view.
  return {d.configSeq, d.configPos, d.equipPos, d.equipPosX, d.slot, d.debugThinkNo, d.monsSet,
          d.mapNo,     d.cfEncount, d.cfEvent,  d.statId,    d.equipId, d.gainId};
}

void battle_debug_muteki_for_tests(s32 party, s32 enemies) { d.plMuteki = party, d.enMuteki = enemies; }
void battle_debug_ichigeki_for_tests(s32 on) { d.plIchigeki = on; }
