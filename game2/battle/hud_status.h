// The battle HUD's party status, stock and boost objects.
#pragma once
#include "game2/battle/tables.h"

constexpr s32 MENU_STAT_RECORDS = 3, STOCK_OBJECTS = 5;

extern "C" {
// The HUD objects by their slot heads; none until made.
extern Ov01SlotHead *menuStatRecords[MENU_STAT_RECORDS];
extern Ov01SlotHead *pStockObj[STOCK_OBJECTS];
extern Ov01SlotHead *menuCursor, *menuIconListObj, *menuValuePanelObj, *actStepIconObj, *menuTgtStatusPanel;

void menuStatPreObjCreate(void);
void menuStatRecordsCreate(void);
void menuStockObjCreate(void);
void menuBoostObjCreate(void);
void menuKeyGuideObjCreate(void);
void menuBoostGaugeCreate(void);
void menuBoostDispOff(void);
void menuBoostDispOn(void);
// The stock panel at a turn's start: a fresh order, the next in it, a boost.
void menuStockStart(void);
void menuStockNext(void);
void menuStockBoost(void);
}
