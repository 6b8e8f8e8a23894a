/*
 * Builds, moves and draws the standing parts of the battle HUD, such as the party's status panels,
 * the row of coming turns, the boost display and the key guide, and also the damage numbers that
 * pop up over units. A creator ties an object to a step and a draw function; for the standing
 * parts its head is kept in a shared pointer, and the functions that later change a part test that
 * pointer, so they do nothing before creation. Steps ease shown values or slide objects, while
 * draws read the turn stock, the target selection and the unit entries afresh.
 */
#include "game2/battle/hud_status.h"

#include <cstring>

#include "common/battle/gr.h"
#include "game2/battle/entry.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/effect/sef_entry.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s32 STAT_X = 16, STAT_Y = 12, STAT_STEP = 167;
// The hidden place lies below the 448-line screen.
constexpr s32 BOOST_X = 288, BOOST_HIDDEN_Y = 454, BOOST_SHOWN_Y = 390;
constexpr s32 GAUGE_X = 376, GAUGE_Y = 404, GAUGE_W = 116;
constexpr s32 KEY_GUIDE_X = 8, KEY_GUIDE_Y = 312;
constexpr s32 GROW_STEP = 4, GROW_FULL = 24, SLIDE_FRAMES = 2;
constexpr s32 MECH_HP_DIGITS = 5, MEMBER_HP_DIGITS = 4;
constexpr s32 DMG_NUM_JOINT = 31, LARGE_SIZE_CLASS = 4;
constexpr u64 BLEND_ADD_FIXED = 0x68, BLEND_BAR = 0x28;

const s16 menuUnitSlotOffsets[3][2] = {{-28, 0}, {0, 0}, {28, 0}};
const sMenuRGBA menuUnitSlotColours[3] = {{255, 96, 255, 128}, {96, 255, 96, 128}, {255, 96, 96, 128}};
// Maps a damage number's kind to a colour of menuPopNumColors: kind 4 gives entry 3, cyan.
const u8 menuPopNumColorIndex[12] = {0, 0, 1, 2, 3, 0, 0, 4, 4, 2, 2, 0};
const sMenuRGBA menuPopNumColors[5] = {
    {128, 128, 128, 128}, {96, 255, 96, 128}, {255, 96, 255, 128}, {96, 255, 255, 128}, {240, 253, 149, 128}};

struct KeyGuideObj {
  Ov01SlotHead head;
  ObjStd motion;
};

// Keys 1-10 are drawn with action level marks; other keys are drawn as mechs, with a boost gauge
// and a fifth HP digit.
bool is_member(s32 key) { return key >= 1 && key <= 10; }

bool down(const BattleUnit *u) { return !u || (u->flags & UNIT_OUT); }

BattleUnit *acting() { return tgtSelectState.choosing; }

StockObj *stock_obj(s32 i) { return (StockObj *)pStockObj[i]; }

// The position changes at once while the motion still slides there, so it tells where the object
// is going, not where it is seen. It must be 0-4.
void stock_goto(StockObj *o, s32 position, s32 state) {
  o->position = position;
  o->state = state;
  hud_slide_to(o->motion, stockPosTbl[position][0], stockPosTbl[position][1], SLIDE_FRAMES);
}

BattleUnit *boost_entry() {
  const ActStock *s = actStockGet();
  return s->boost[0] ? s->boost[0] : s->boost[1];
}

void small_face(sGrGp *gp, s32 x, s32 y, const BattleUnit *u, s32 width) {
  if (!u || !u->entry) return;
  menuKeyCellDraw(gp, x, u == tgtUnitGet() ? y - 4 : y, u->entry->key, 1, width);
}

}  // namespace

// Covers 1/div of the remaining way per call: from 100 to 20 with div 8 it gives 90, then 81.25.
// Within half a unit it snaps to the target, as the steps would otherwise keep shrinking.
f32 menu_ease(f32 old, f32 target, f32 div) {
  const f32 d = target - old;
  return (d < 0.5f && d > -0.5f) ? target : old + d / div;
}

extern "C" {

const s16 stockPosTbl[STOCK_OBJECTS][2] = {{376, 390}, {404, 390}, {432, 390}, {460, 390}, {288, 390}};

PC_OVL_BSS(01) Ov01SlotHead *menuStatRecords[MENU_STAT_RECORDS];
PC_OVL_BSS(01) Ov01SlotHead *pStockObj[STOCK_OBJECTS];
// Here menuCursor holds the boost display, menuIconListObj the key guide and menuValuePanelObj the
// boost gauges.
PC_OVL_BSS(01) Ov01SlotHead *menuCursor, *menuIconListObj, *menuValuePanelObj, *actStepIconObj, *menuTgtStatusPanel;
PC_OVL_BSS(01) Ov01SlotHead *arrowObj;

void menuStatPreObjCreate(void) {
  ObjSlot *o = objSlotAlloc();
  if (!o) return;
  o->head.update = nullptr;
  o->head.draw = [](void *) { menuTexFlush(); };
}

void menuStatRecordsCreate(void) {
  BattleUnit **party = nullptr;
  const s32 n = unitTblGet(0, &party);
  for (s32 i = 0; i < MENU_STAT_RECORDS; ++i) {
    menuStatRecords[i] = nullptr;
    if (i >= n || !party || !party[i]) continue;  // an empty place leaves a gap
    MenuStatRecord *r = hud_obj_make<MenuStatRecord>(menuStatObj, menuStatObjDraw, STAT_X + STAT_STEP * i, STAT_Y);
    if (!r) return;
    r->unit = party[i];
    menuStatRecords[i] = &r->head;
  }
}

// The shown values chase the entry's, so a hit runs the bars and digits down over several steps. A
// state other than 0 freezes them.
void menuStatObj(void *obj) {
  MenuStatRecord *r = (MenuStatRecord *)obj;
  if (r->state || !r->unit || !r->unit->entry) return;
  const BattleEntry *e = r->unit->entry;
  const f32 maxHp = (f32)e->record.maxHp, maxEp = (f32)e->record.maxEp;
  r->hp = menu_ease(r->hp, (f32)e->hp, 8);
  if (r->hp > maxHp) r->hp = maxHp;
  r->ep = menu_ease(r->ep, (f32)e->ep, 8);
  if (r->ep > maxEp) r->ep = maxEp;
  if (!is_member(e->key)) {
    // third holds the boost of a mech but the action level, 0-3, of a member; menuPlStatPut must
    // read it by the same test of the key.
    r->third = menu_ease(r->third, (f32)e->boost, 8);
    if (r->third > (f32)e->boostMax) r->third = (f32)e->boostMax;
  } else {
    r->third = menu_ease(r->third, (f32)e->actionLevel, 4);
    if (r->third > 3) r->third = 3;
  }
}

// One party member's panel at (x, y).
void menuPlStatPut(sGrGp *gp, const MenuStatRecord *r, s32 x, s32 y) {
  const BattleUnit *u = r->unit;
  const BattleEntry *e = u->entry;
  // The pulsing highlight goes first so that the panel is drawn over it.
  if (u == acting()) {
    const s32 a = menuPulseAlpha(10, ov01SceneFrames, 2, 0x40);
    menuHighlightTexState(gp);
    hud_blend(gp, BLEND_BAR, a);
    menu_sprite(gp, x, y + 56, 145, 10, 0, 65);
    hud_blend(gp, BLEND_ADD_FIXED, a);
    grOpenSpr(gp);
    menuSprite2(gp, x - 4, y - 4, 158, 59, 200, 120, 255, 186);
    grCloseSpr(gp);
  }
  menuKeyDraw(gp, x, y, e->key, 0);
  const s32 maxHp = e->record.maxHp, maxEp = e->record.maxEp;
  menuGaugeTexState(gp);
  grOpenSpr(gp);
  menuStatSprite(gp, x + 58, y + 10, 88, 8, 72, 138);
  // 500 of 1000 HP gives 44 of 88 pixels; a maximum of 0 gives an empty bar instead of a division
  // by zero.
  const s32 hpW = maxHp > 0 ? (s32)(r->hp * 88 / (f32)maxHp) : 0;
  menuSprite2(gp, x + 58, y + 8, hpW, 9, 72, 120, 160, 128);
  menuStatSprite(gp, x + 58, y + 32, 88, 8, 72, 138);
  const s32 epW = maxEp > 0 ? (s32)(r->ep * 88 / (f32)maxEp) : 0;
  menuSprite2(gp, x + 58, y + 30, epW, 9, 72, 129, 160, 137);
  const bool mech = !is_member(e->key);
  if (mech) {
    menuStatSprite(gp, x + 72, y + 48, 74, 5, 72, 152);
    const s32 bw = e->boostMax > 0 ? (s32)(r->third * 74 / (f32)e->boostMax) : 0;
    menuStatSprite(gp, x + 72, y + 47, bw, 5, 72, 147);
  } else {
    // The eased level is cut to a whole number, so a new mark lights when the easing arrives: from
    // 1 to 2 the value runs 1.25, 1.44, 1.58, 2.
    const s32 level = (s32)r->third;
    for (s32 i = 0; i < level && i < 3; ++i) menuStatSprite(gp, x + 72 + 24 * i, y + 42, 26, 9, 174, 129);
    for (s32 i = 0; i < 3; ++i) menuStatSprite(gp, x + 72 + 24 * i, y + 42, 26, 9, 174, 120);
  }
  grCloseSpr(gp);
  if (mech) menuNumDraw(gp, x + 116, y + 38, (s32)r->third, 3, 2);
  menuNumTexState(gp);
  grOpenSpr(gp);
  menuStatSprite(gp, x + 60, y - 6, 18, 16, 107, 0);
  menuStatSprite(gp, x + 60, y + 16, 18, 16, 125, 0);
  menuStatSprite(gp, x + 56, y + 40, 16, 14, mech ? 84 : 100, 50);
  grCloseSpr(gp);
  if (mech) menuNumDrawTarget(gp, x + 88, y - 8, (s32)r->hp, MECH_HP_DIGITS, 0, u);
  else menuNumDrawTarget(gp, x + 100, y - 8, (s32)r->hp, MEMBER_HP_DIGITS, 0, u);
  menuNumDraw(gp, x + 123, y + 14, (s32)r->ep, 2, 0);
}

void menuStatObjDraw(void *obj) {
  const MenuStatRecord *r = (const MenuStatRecord *)obj;
  if (!r->unit || !r->unit->entry) return;
  HudPacket p;
  menuPlStatPut(&p.gp, r, obj_x(r->motion), obj_y(r->motion));
}

void menuStockObjCreate(void) {
  for (s32 i = 0; i < STOCK_OBJECTS; ++i) {
    pStockObj[i] = nullptr;
    StockObj *o = hud_obj_make<StockObj>(menuStockObj, menuStockObjDraw, stockPosTbl[i][0], stockPosTbl[i][1]);
    if (!o) return;
    // The negative start delays the face: place 0 shows from the first step and is full after 6,
    // place 3 shows from the tenth and is full after 15.
    o->index = i, o->position = i, o->grow = -12 * i;
    o->visible = i < STOCK_OBJECTS - 1;
    pStockObj[i] = &o->head;
  }
}

// Puts the objects at rest at their current positions, which are kept, and replays the staggered
// growth.
void menuStockStart(void) {
  for (s32 i = 0; i < STOCK_OBJECTS; ++i) {
    StockObj *o = stock_obj(i);
    if (!o) continue;
    hud_place(o->motion, stockPosTbl[o->position][0], stockPosTbl[o->position][1]);
    o->grow = -12 * o->position;
    o->state = STOCK_IDLE;
    o->visible = i < STOCK_OBJECTS - 1;
  }
}

// The face at position 0 is hidden and stays there; the others move one place forward, 3 to 2, 2
// to 1 and 1 to 0.
void menuStockNext(void) {
  for (s32 i = 0; i < STOCK_OBJECTS - 1; ++i) {
    StockObj *o = stock_obj(i);
    if (!o) continue;
    if (o->position == 0) o->visible = 0;
    else stock_goto(o, o->position - 1, STOCK_SLIDING);
  }
}

// Slides from place 4 to place 0 but keeps position 4, by which menuStockObjDraw knows the boost
// face; stock_goto would overwrite it.
void menuStockBoost(void) {
  StockObj *o = stock_obj(STOCK_OBJECTS - 1);
  if (!o) return;
  hud_place(o->motion, stockPosTbl[4][0], stockPosTbl[4][1]);
  o->state = STOCK_BOOST_IN;
  o->visible = 1;
  hud_slide_to(o->motion, stockPosTbl[0][0], stockPosTbl[0][1], SLIDE_FRAMES);
}

// The entry in the order must be cleared before this call; while a unit still stands there nothing
// moves. With entry 1 gone, objects 2 and 3 at positions 2 and 3 go to 1 and 2.
void menuStockDead(s32 index) {
  if (index < 0 || index >= ACT_STOCK_ENTRIES || actStockGet()->order[index]) return;
  for (s32 i = index + 1; i < STOCK_OBJECTS - 1; ++i) {
    StockObj *o = stock_obj(i);
    if (o && o->position > 0) stock_goto(o, o->position - 1, STOCK_SLIDING);
  }
}

void menuStockObj(void *obj) {
  StockObj *o = (StockObj *)obj;
  if ((o->state == STOCK_SLIDING || o->state == STOCK_BOOST_IN) && objStdMove(&o->motion)) o->state = STOCK_IDLE;
  if (o->grow < GROW_FULL) o->grow = o->grow + GROW_STEP > GROW_FULL ? GROW_FULL : o->grow + GROW_STEP;
}

void menuStockObjDraw(void *obj) {
  const StockObj *o = (const StockObj *)obj;
  const ActStock *s = actStockGet();
  if (!o->visible || s->count <= 0 || o->grow <= 0) return;
  const bool boostMode = s->pickState == STOCK_BOOST_PICKED;
  const BattleUnit *u = nullptr;
  if (o->position == 4) {
    if (!boostMode) return;
    u = boost_entry();
  } else {
    // While a boost is picked its face takes the front place, so the regular one there is not
    // drawn.
    if (o->position == 0 && boostMode) return;
    // With count 4 and index 2 the limit is 3: positions 1 and 2 are drawn, 3 is not.
    if (o->position > 0 && o->position >= s->count - s->index + 1) return;
    // The unit comes from the object's own index, not from its position, so a face keeps its unit
    // as it slides.
    if (o->index >= 0 && o->index < ACT_STOCK_ENTRIES) u = s->order[o->index];
  }
  if (!u || down(u) || !(u->head.flags & OV01_SLOT_USED)) return;  // its slot still in use
  HudPacket p;
  small_face(&p.gp, obj_x(o->motion), obj_y(o->motion), u, o->grow);
}

void menuBoostObjCreate(void) {
  BoostObj *o = hud_obj_make<BoostObj>(menuBoostObj, menuBoostObjDraw, BOOST_X, BOOST_HIDDEN_Y);
  menuCursor = o ? &o->head : nullptr;
}

void menuBoostDispOn(void) {
  BoostObj *o = (BoostObj *)menuCursor;
  if (!o) return;
  o->mode = 1;
  // With a boost already picked no slide is needed, as menuBoostObjDraw puts the object at the
  // shown place itself.
  if (!actStockHasBoost()) {
    o->state = 1;
    hud_slide_to(o->motion, BOOST_X, BOOST_SHOWN_Y, SLIDE_FRAMES);
  }
}

void menuBoostDispOff(void) {
  BoostObj *o = (BoostObj *)menuCursor;
  if (!o) return;
  hud_place(o->motion, BOOST_X, BOOST_HIDDEN_Y);
  o->state = 0, o->mode = 0;
}

void menuBoostObj(void *obj) {
  BoostObj *o = (BoostObj *)obj;
  if (o->state == 1 && objStdMove(&o->motion)) o->state = 0;
}

void menuBoostObjDrawCha(sGrGp *gp, s32 x, s32 y) {
  const ActStock *s = actStockGet();
  const sMenuRGBA c = s->boost[0] ? sMenuRGBA{160, 16, 16, 128} : sMenuRGBA{128, 128, 16, 128};
  menuPanelTexState(gp);
  menu_sprite_rgb(gp, x - 42, y + 26, 110, 24, 146, 14, c);
  small_face(gp, x, y, boost_entry(), MENU_FACE_SMALL);
}

void menuBoostObjDrawSel(sGrGp *gp, s32 x, s32 y) {
  menuPanelTexState(gp);
  menu_sprite(gp, x - 42, y - 14, 110, 14, 146, 0);
  BattleUnit **party = nullptr;
  const s32 n = unitTblGet(0, &party);
  for (s32 i = 0; i < 3; ++i) {
    const s32 sx = x + menuUnitSlotOffsets[i][0];
    menuUnitSlotTexState(gp);
    menu_sprite_rgb(gp, sx - 2, y - 2, 28, 42, 227, 77, menuUnitSlotColours[i]);
    BattleUnit *u = i < n && party ? party[i] : nullptr;
    // The frame of a place is drawn even when it stays empty; the face needs a unit that is not
    // down and passes calcBoostChk.
    if (u && !down(u) && calcBoostChk(u, 1)) small_face(gp, sx, y, u, MENU_FACE_SMALL);
  }
}

void menuBoostObjDraw(void *obj) {
  BoostObj *o = (BoostObj *)obj;
  if (actStockHasBoost()) {
    hud_place(o->motion, BOOST_X, BOOST_SHOWN_Y);
    HudPacket p;
    menuBoostObjDrawCha(&p.gp, BOOST_X, BOOST_SHOWN_Y);
  } else if (o->mode == 1) {
    HudPacket p;
    menuBoostObjDrawSel(&p.gp, obj_x(o->motion), obj_y(o->motion));
  }
}

void menuBoostGaugeCreate(void) {
  BoostGaugeObj *o = hud_obj_make<BoostGaugeObj>(menuBoostGaugeStep, menuBoostGaugeDraw, GAUGE_X, GAUGE_Y);
  menuValuePanelObj = o ? &o->head : nullptr;
}

void menuBoostGaugeStep(void *obj) {
  BoostGaugeObj *o = (BoostGaugeObj *)obj;
  for (s32 i = 0; i < 2; ++i) o->value[i] = menu_ease(o->value[i], (f32)boostGaugeSelect(i)->progress, 8);
}

void menuBoostGaugeDraw(void *obj) {
  const BoostGaugeObj *o = (const BoostGaugeObj *)obj;
  const s32 x = obj_x(o->motion), y = obj_y(o->motion);
  const s32 blink = menuPulseAlpha(10, ov01SceneFrames, 8, 0x10);
  HudPacket p;
  sGrGp *gp = &p.gp;
  for (s32 i = 0; i < 2; ++i) {
    const BoostGauge *g = boostGaugeSelect(i);
    const s32 w = (s32)(o->value[i] * GAUGE_W / BOOST_PROGRESS_FULL);
    menuGaugeTexState(gp);
    grOpenSpr(gp);
    if (i == 0) {
      menuStatSprite(gp, x, y - 24, GAUGE_W, 9, 72, 176);
      menuStatSprite(gp, x, y - 33, 46, 8, 72, 157);
    } else {
      // The second gauge uses the first one's art upside down, with v running from 185 back to
      // 176.
      menuSprite2(gp, x, y + 16, GAUGE_W, 10, 72, 185, 187, 176);
      menuStatSprite(gp, x, y + 25, 46, 8, 120, 157);
    }
    grCloseSpr(gp);
    // Set between the back and the bar so that the back does not blink. A full stock is not
    // enough: the eased bar must also have reached its full 116 pixels.
    if (g->stock >= g->capacity && w >= GAUGE_W) hud_blend(gp, BLEND_ADD_FIXED, blink);
    grOpenSpr(gp);
    if (i == 0) menuStatSprite(gp, x, y - 26, w, 10, 72, 167);
    else menuSprite2(gp, x, y + 19, w, 8, 72, 176, 72 + w, 167);
    grCloseSpr(gp);
    menuNumDraw(gp, x + GAUGE_W, i == 0 ? y - 36 : y + 12, g->stock, 1, 0);
  }
}

void menuKeyGuideObjCreate(void) {
  KeyGuideObj *o = hud_obj_make<KeyGuideObj>(menuKeyGuideObj, menuKeyGuideDisp, KEY_GUIDE_X, KEY_GUIDE_Y);
  menuIconListObj = o ? &o->head : nullptr;
}

void menuKeyGuideObj(void *) {}

void menuKeyGuideDisp(void *obj) {
  const KeyGuideObj *o = (const KeyGuideObj *)obj;
  BattleUnit *u = acting();
  if (!u || !u->entry || tgtSelectState.inputMode != 1 || (u->flags & UNIT_THINKS)) return;
  const KeyGuideRow *rows = menuKeyGuideRows(is_member(u->entry->key), tgtSelectState.lastKeyCommand);
  if (!rows) return;
  BattleUnit *target = tgtUnitGet();
  const s32 x = obj_x(o->motion);
  s32 y = obj_y(o->motion);
  HudPacket k;
  sGrGp *gp = &k.gp;
  for (const KeyGuideRow *r = rows; r->command; ++r) {
    const bool always = r->command == KEY_GUIDE_CLOSE || r->command == KEY_GUIDE_TURN_END;
    // An answer of 0 draws the row as usable, 2 leaves it out, and others draw it in the second
    // button style. The close and turn end rows are not checked.
    const s32 a = always ? 0 : keyCmdChk(u, r->command, target);
    // Skipped before y advances, so a row left out leaves no gap.
    if (a == 2) continue;
    s32 n = 0;
    for (; n < KEY_GUIDE_BUTTONS && r->buttons[n] != KEY_GUIDE_END; ++n) {
      const u8 b = r->buttons[n];
      // Bit 7 of a button byte picks the second style even in a usable row; the low seven bits are
      // the button.
      keyGideDisp(gp, x + 18 * n, y, b & 0x7F, a == 0 && !(b & 0x80) ? 0 : 1);
    }
    if (r->command == KEY_GUIDE_TURN_END) {
      menuStatusIconPut(gp, x + 36, y);
    } else if (a == 0 && r->command != KEY_GUIDE_CLOSE) {
      s32 tech = tableKeyEntryGet(u, r->command);
      if (tech & 0x8000) tech = battleEffectResolve(u, tech, target);
      // Commands 8-10 put their icons right after the row's buttons, 18 pixels for each; the
      // others use a fixed column at 36.
      menuStatusIconsDraw(gp, r->command >= 8 && r->command <= 10 ? x + 18 * n : x + 36, y, tech);
    }
    y += 20;
  }
}

// step is the last key command, and the rows are those that can follow it. Each table ends with a
// record whose command is 0, which stops the loop in menuKeyGuideDisp; a step without a table
// gives null, and no guide is drawn.
const KeyGuideRow *menuKeyGuideRows(s32 character, s32 step) {
  static const KeyGuideRow keyed0[] = {{{1, 1, 4}, 3}, {{1, 2, 4}, 4}, {{2, 1, 4}, 6}, {{2, 2, 4}, 5},
                                       {{0, 4}, 7},    {{3, 4}, 22},   {}};
  static const KeyGuideRow keyed1[] = {{{0x81, 1, 4}, 3}, {{0x81, 2, 4}, 4}, {{3, 4}, 20}, {}};
  static const KeyGuideRow keyed2[] = {{{0x82, 1, 4}, 6}, {{0x82, 2, 4}, 5}, {{3, 4}, 20}, {}};
  static const KeyGuideRow keyed3[] = {{{0, 4}, 7}, {{3, 4}, 20}, {}};
  static const KeyGuideRow keyed7[] = {{{0, 4}, 8}, {{3, 4}, 20}, {}};
  static const KeyGuideRow keyed8[] = {{{0x80, 0, 4}, 9}, {{3, 4}, 20}, {}};
  static const KeyGuideRow keyed9[] = {{{0x80, 0x80, 0, 4}, 10}, {{3, 4}, 20}, {}};
  static const KeyGuideRow other0[] = {{{1, 4}, 1}, {{2, 4}, 2}, {{3, 4}, 22}, {}};
  // Indexed by the last command. Commands 3-6 share the table that leads to 7; from there 7 leads
  // to 8, 8 to 9 and 9 to 10.
  static const KeyGuideRow *const menuIconTablesKeyed[10] = {keyed0, keyed1, keyed2, keyed3, keyed3,
                                                              keyed3, keyed3, keyed7, keyed8, keyed9};
  static const KeyGuideRow *const menuIconTablesOther[1] = {other0};
  if (character) return step >= 0 && step < 10 ? menuIconTablesKeyed[step] : nullptr;
  return step == 0 ? menuIconTablesOther[0] : nullptr;
}

// arrowObj remembers one arrow, so the old one has to be removed before the next is created, or
// arrowRemove can no longer reach it.
void arrowCreate(s32 x, s32 y, s32 direction) {
  ArrowObj *o = hud_obj_make<ArrowObj>(arrowCycleUpdate, arrowDraw, x, y);
  if (!o) return;
  o->direction = direction;
  arrowObj = &o->head;
}

void arrowRemove(void) {
  if (arrowObj) objSlotRelease(arrowObj);
  arrowObj = nullptr;
}

void arrowCycleUpdate(void *obj) {
  ArrowObj *o = (ArrowObj *)obj;
  o->counter = o->counter >= 16 ? 0 : o->counter + 1;
}

void arrowDraw(void *obj) {
  const ArrowObj *o = (const ArrowObj *)obj;
  menuTexFlush();
  HudPacket p;
  menuStepIconTexState(&p.gp);
  grOpenSpr(&p.gp);
  // The counter runs from 0 to 16, so the arrow drifts 16 pixels to the right and jumps back,
  // whichever way it points.
  const s32 x = obj_x(o->motion) + o->counter, y = obj_y(o->motion);
  if (o->direction == 0) menuSprite2(&p.gp, x, y, 24, 20, 464, 214, 488, 234);
  else menuSprite2(&p.gp, x, y, 24, 20, 487, 214, 464, 234);
  grCloseSpr(&p.gp);
}

DmgNumObj *objDmgNumCreate(BattleUnit *unit, s32 value, s32 kind, s32 height) {
  if (!unit) return nullptr;
  DmgNumObj *o = hud_obj_make<DmgNumObj>(objDmgNum, objDmgNumDraw, 0, 0);
  if (!o) return nullptr;
  ZglVector at{};
  if (!sefActorMulLocalVector(unit->actor, DMG_NUM_JOINT, &at, 1))
    at = {unit->motion.pos[0], unit->motion.pos[1], unit->motion.pos[2], 1.0f};  // a model without the joint
  // The height is in hundredths: 150 raises the number by 1.5, and by 4.5 over a unit of size
  // class 4 or more.
  f32 rise = (f32)height / 100.0f;
  if (unit->entry && unit->entry->record.sizeClass >= LARGE_SIZE_CLASS) rise *= 3;
  // The place is taken once, at creation, so the number does not follow a unit that moves.
  o->motion.pos[0] = at.x, o->motion.pos[1] = at.y + rise, o->motion.pos[2] = at.z;  // the battle's up is +y
  o->unit = unit, o->value = value, o->kind = kind;
  // A digit starts to grow two steps after the one to its right: the units begin at 0, the tens at
  // -8, the hundreds at -16, and objDmgNum adds 4 a step.
  for (s32 i = 0; i < DMG_NUM_STAGGERS; ++i) o->stagger[i] = (s8)(-8 * i);
  o->life = DMG_NUM_LIFE;
  return o;
}

void objDmgNum(void *obj) {
  DmgNumObj *o = (DmgNumObj *)obj;
  // The release comes on the step after life has reached 0, and the object is not touched after
  // it.
  if (o->life <= 0) {
    objSlotRelease(o);
    return;
  }
  for (s32 i = 0; i < 6; ++i) o->stagger[i] = (s8)(o->stagger[i] + 4 > DMG_NUM_GROWN ? DMG_NUM_GROWN : o->stagger[i] + 4);
  --o->life;
}

// The value's digits from the highest, each as tall as its stagger byte.
void dmgNumPut(sGrGp *gp, s32 x, s32 y, const DmgNumObj *o) {
  s32 value = o->value < 0 ? -o->value : o->value;
  s32 n = 1;
  // Six digits at most: 1234567 gives n 6 and is then cut to 999999, while 340 gives n 3 and a
  // power of 100.
  for (s32 v = value / 10; v > 0 && n < 6; v /= 10) ++n;
  s32 power = 1;
  for (s32 i = 1; i < n; ++i) power *= 10;
  if (value > power * 10 - 1) value = power * 10 - 1;
  const MenuNumStyle *s = menuStyleEntry(1);
  const s32 k = o->kind >= 0 && o->kind < 12 ? o->kind : 0;
  const sMenuRGBA c = menuPopNumColors[menuPopNumColorIndex[k]];
  menuNumStyle1TexState(gp);
  grOpenSpr(gp);
  // Six pixels for each digit, half of a 12-pixel one, roughly centre the number: three digits
  // start 18 pixels to the left.
  x -= 6 * n;
  for (s32 place = n; place >= 1; --place, power /= 10) {
    const s32 d = value / power % 10;
    // The units digit reads stagger[0], so the number appears from the right. x advances past a
    // digit that is not yet drawn, which keeps the others in place.
    const s32 h = o->stagger[place - 1];
    const s32 w = s->width[d];
    if (h > 0) menuSprite2RGB(gp, x, y + h - h / 2 - 14, w, h, s->left[d], 23, s->left[d] + w, 50, c);
    x += w;
  }
  grCloseSpr(gp);
}

void objDmgNumDraw(void *obj) {
  const DmgNumObj *o = (const DmgNumObj *)obj;
  GrTransform t{};
  t.pos = {o->motion.pos[0], o->motion.pos[1], o->motion.pos[2], 1.0f};
  t.scale = {1, 1, 1, 1};
  s32 x, y;
  // On failure x and y are not used and no number is drawn this time; the object lives on.
  if (!grBBCalc(&t, &x, &y)) return;
  HudPacket p;
  dmgNumPut(&p.gp, x, y, o);
}

}  // extern "C"
