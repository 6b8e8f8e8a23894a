// The battle HUD's party status, stock and boost objects.
#pragma once

extern "C" {
void menuStatPreObjCreate(void);
void menuStatRecordsCreate(void);
void menuStockObjCreate(void);
void menuBoostObjCreate(void);
void menuKeyGuideObjCreate(void);
void menuBoostGaugeCreate(void);
void menuBoostDispOff(void);
}
