// The battle HUD's permanent pieces, each a battle object: the party status
// panels, the turn stock with its boost slot, the boost selector and
// gauges, the pad-button guide, the bouncing arrow and the damage and
// recovery numbers over units.
#pragma once
#include <cstring>

#include "common/battle/gr.h"
#include "game2/battle/tables.h"
#include "platform/console/gif_tag.h"

struct BattleUnit;

constexpr s32 MENU_STAT_RECORDS = 3, STOCK_OBJECTS = 5, DMG_NUM_STAGGERS = 7;
constexpr s32 DMG_NUM_LIFE = 25, DMG_NUM_GROWN = 27;

// A row of the pad-button guide: buttons (0 circle, 1 square, 2 triangle,
// 3 cross; bit 7 one already pressed) ended by 4, and its command.
constexpr s32 KEY_GUIDE_BUTTONS = 4;
constexpr u8 KEY_GUIDE_END = 4;
constexpr s32 KEY_GUIDE_CLOSE = 20, KEY_GUIDE_TURN_END = 22;
struct KeyGuideRow {
  u8 buttons[KEY_GUIDE_BUTTONS + 1];
  s32 command;  // 0 ends the table
};
struct MenuStatRecord {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;  // 0 shown, else the values stay
  BattleUnit *unit;
  f32 hp, ep, third;
};

enum : s32 { STOCK_IDLE = 0, STOCK_SLIDING = 1, STOCK_BOOST_IN = 2 };
struct StockObj {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;     // STOCK_IDLE ...
  s32 index;     // the stock entry it shows
  s32 position;  // 0-4
  s32 grow;      // the face's width, up to 24
  s32 visible;
};

struct BoostObj {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;  // 0 idle, 1 sliding
  s32 mode;   // 0 hidden, 1 the selection shown
};

struct BoostGaugeObj {
  Ov01SlotHead head;
  ObjStd motion;
  s32 state;
  f32 value[2];
};

struct ArrowObj {
  Ov01SlotHead head;
  ObjStd motion;
  s32 counter;  // 0-16
  s32 direction;
};

struct DmgNumObj {
  Ov01SlotHead head;
  ObjStd motion;
  BattleUnit *unit;
  s32 value, kind;
  s8 stagger[DMG_NUM_STAGGERS];
  s32 life;
};
static_assert(sizeof(MenuStatRecord) <= sizeof(ObjSlot) && sizeof(StockObj) <= sizeof(ObjSlot));
static_assert(sizeof(DmgNumObj) <= sizeof(ObjSlot) && sizeof(BoostGaugeObj) <= sizeof(ObjSlot));

extern "C" {
extern const s16 stockPosTbl[STOCK_OBJECTS][2];
// The HUD objects by their slot heads; none until made.
extern Ov01SlotHead *menuStatRecords[MENU_STAT_RECORDS];
extern Ov01SlotHead *pStockObj[STOCK_OBJECTS];
extern Ov01SlotHead *menuCursor, *menuIconListObj, *menuValuePanelObj, *actStepIconObj, *menuTgtStatusPanel;
extern Ov01SlotHead *arrowObj;

// Each creator does nothing when no object slot is free.
void menuStatPreObjCreate(void);
void menuStatRecordsCreate(void);
void menuStockObjCreate(void);
void menuBoostObjCreate(void);
void menuKeyGuideObjCreate(void);
void menuBoostGaugeCreate(void);
void arrowCreate(s32 x, s32 y, s32 direction);
void arrowRemove(void);
// A number rising over the unit; none without a free slot.
DmgNumObj *objDmgNumCreate(BattleUnit *unit, s32 value, s32 kind, s32 height);

void menuBoostDispOff(void);
void menuBoostDispOn(void);
// The stock panel at a turn's start: a fresh order, the next in it, a boost.
void menuStockStart(void);
void menuStockNext(void);
void menuStockBoost(void);
// The unit of stock entry `index` is gone.
void menuStockDead(s32 index);

void menuStatObj(void *obj);
void menuStatObjDraw(void *obj);
void menuStockObj(void *obj);
void menuStockObjDraw(void *obj);
void menuBoostObj(void *obj);
void menuBoostObjDraw(void *obj);
void menuBoostGaugeStep(void *obj);
void menuBoostGaugeDraw(void *obj);
void menuKeyGuideObj(void *obj);
void menuKeyGuideDisp(void *obj);
// The guide's rows of a combo step (the last command key) for a character
// or any other unit, none for a step without one.
const KeyGuideRow *menuKeyGuideRows(s32 character, s32 step);
void arrowCycleUpdate(void *obj);
void arrowDraw(void *obj);
void objDmgNum(void *obj);
void objDmgNumDraw(void *obj);
// A party member's panel at (x, y).
void menuPlStatPut(sGrGp *gp, const MenuStatRecord *record, s32 x, s32 y);
// The boosting unit's slot, or the selection of the party's units.
void menuBoostObjDrawCha(sGrGp *gp, s32 x, s32 y);
void menuBoostObjDrawSel(sGrGp *gp, s32 x, s32 y);
// The number's digits at screen (x, y), each as tall as its stagger byte.
void dmgNumPut(sGrGp *gp, s32 x, s32 y, const DmgNumObj *o);
}

// new = old + (target - old) / div, snapping within half a unit.
f32 menu_ease(f32 old, f32 target, f32 div);
// The object's screen position: its motion record's x and y.
inline s32 obj_x(const ObjStd &m) { return (s32)m.pos[0]; }
inline s32 obj_y(const ObjStd &m) { return (s32)m.pos[1]; }

// A HUD object in a free slot at (x, y), its body cleared; none when no
// slot is free.
template <class T>
T *hud_obj_make(Ov01SlotFunc update, Ov01SlotFunc draw, s32 x, s32 y) {
  ObjSlot *o = objSlotAlloc();
  if (!o) return nullptr;
  memset(o->body, 0, sizeof o->body);
  T *t = (T *)o;
  objStdInit(&t->motion);
  t->motion.pos[0] = t->motion.goal[0] = (f32)x;
  t->motion.pos[1] = t->motion.goal[1] = (f32)y;
  o->head.update = update;
  o->head.draw = draw;
  return t;
}
inline void hud_slide_to(ObjStd &m, s32 x, s32 y, s32 frames) {
  m.goal[0] = (f32)x, m.goal[1] = (f32)y, m.goal[2] = m.pos[2];
  objHatoVec(&m, frames);
}
inline void hud_place(ObjStd &m, s32 x, s32 y) {
  m.pos[0] = m.goal[0] = (f32)x;
  m.pos[1] = m.goal[1] = (f32)y;
  m.vel[0] = m.vel[1] = m.vel[2] = 0;
}
// A draw's own packet, sent when it goes.
struct HudPacket {
  sGrGp gp;
  HudPacket() { grGpInit(&gp); }
  ~HudPacket() { grPacketSend(&gp); }
};
inline void hud_blend(sGrGp *gp, u64 mode, s32 alpha) {
  grGsRegSet(gp, GS_REG_ALPHA_1, mode | (u64)(alpha & 0xFF) << 32);
}
