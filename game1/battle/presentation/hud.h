// The battle HUD: battle objects created when the battle begins, processed
// and drawn in creation order: the texture upload, the turn-order panel
// (event-timer drum, position map, unit markers, target line), the key
// guide, the boost gauge, the critical and bonus indicator, the five
// turn-order icons and one status window per party unit. HUD objects keep
// their screen x in pos.x and their screen y in pos.z.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

constexpr u32 HUD_F_HIDDEN = 0x4;
constexpr s32 HUD_STOCK_ICONS = 5;
constexpr s32 HUD_STAT_WINDOWS = 3;

// An icon's parameter words and the indicator's shown value.
enum : s32 {
  HUD_W_SLOT = 0,
  HUD_W_ENTRY = 1,
  HUD_W_WIDTH = 2,
  HUD_W_CRIT_VALUE = 0,
};

// The HUD's state; tests read it through hud_state_for_tests.
struct sHudState {
  sTask *pPreObj, *pAtbObj, *pKeyGuideObj, *pBoostObj, *pCritObj;
  sTask *pStockObj[HUD_STOCK_ICONS];
  sTask *pStatObj[HUD_STAT_WINDOWS];  // null for an empty party slot
  s32 mapH, mapHDist;
  f32 ETRot, ETRotDist;
  f32 RingRot;
  s32 eventTimer, eventTimerX;
  s32 selX, selY;
};

extern "C" {
// Icon slots {x, y} relative to the turn-order panel: 0 the front, 4 where
// a boost enters.
extern const s16 stockPosTbl[HUD_STOCK_ICONS][2];
extern const u8 boostColors[3][4];

void menuStatDispCreate(void);
// Removes the HUD's objects and closes the command menus.
void menuStatDispRemove(void);
// The event timer: 0-3; its gains multiplier 2, 4 or 10.
s32 menuTimeGet(void);
void menuTimeSet(s32 state);
void menuTimeNext(void);
s32 menuTimeXGet(void);
// The turn-order icons told of the next pick: from the running stock, a new
// cycle, a boost; the unit of stock entry `pos` fell.
void menuStockNext(void);
void menuStockStart(void);
void menuStockBoost(void);
void menuStockDead(s32 pos);
// The boost gauge shown (non-zero) or hidden.
void menuBoostDisp(s32 on);
// Collapse (non-zero) or expand the map; the target height.
s32 menuMapHSet(s32 collapse);
// 0 the critical label, 1-3 the bonus label with its piece.
void menuCritDispOn(s32 kind);
void menuCritDispOff(void);
// The unit's face index (a machine's or copy's pilot's); its small face.
s32 menuStatChrIdGet(const sObjWork *unit);
void faceUVGet(const sObjWork *unit, s32 *u, s32 *v);

// The objects' steps.
s32 menuATBObj(sTask *task);
void menuATBObjDraw(sTask *task);
s32 menuBoostObj(sTask *task);
void menuBoostObjDraw(sTask *task);
s32 menuCritObj(sTask *task);
void menuCritObjDraw(sTask *task);
s32 menuStockObj(sTask *task);
void menuStockObjDraw(sTask *task);
}

sHudState *hud_state_for_tests(void);
// Tests that count gains: the value the next HUD's event timer starts at
// (-1 at random, as in play).
void hud_timer_start_for_tests(s32 value);
