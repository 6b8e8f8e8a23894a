// Until the HUD is built its objects are not made.
#include "game2/battle/hud_status.h"

#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) Ov01SlotHead *menuStatRecords[MENU_STAT_RECORDS];
PC_OVL_BSS(01) Ov01SlotHead *pStockObj[STOCK_OBJECTS];
PC_OVL_BSS(01) Ov01SlotHead *menuCursor, *menuIconListObj, *menuValuePanelObj, *actStepIconObj, *menuTgtStatusPanel;

void menuStatPreObjCreate(void) { PC_STUB("battle", "menuStatPreObjCreate: no HUD yet"); }
void menuStatRecordsCreate(void) { PC_STUB("battle", "menuStatRecordsCreate: no HUD yet"); }
void menuStockObjCreate(void) { PC_STUB("battle", "menuStockObjCreate: no HUD yet"); }
void menuBoostObjCreate(void) { PC_STUB("battle", "menuBoostObjCreate: no HUD yet"); }
void menuKeyGuideObjCreate(void) { PC_STUB("battle", "menuKeyGuideObjCreate: no HUD yet"); }
void menuBoostGaugeCreate(void) { PC_STUB("battle", "menuBoostGaugeCreate: no HUD yet"); }
void menuBoostDispOff(void) { PC_STUB("battle", "menuBoostDispOff: no HUD yet"); }
void menuBoostDispOn(void) { PC_STUB("battle", "menuBoostDispOn: no HUD yet"); }
void menuStockStart(void) { PC_STUB("battle", "menuStockStart: no HUD yet"); }
void menuStockNext(void) { PC_STUB("battle", "menuStockNext: no HUD yet"); }
void menuStockBoost(void) { PC_STUB("battle", "menuStockBoost: no HUD yet"); }
}
