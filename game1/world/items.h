// The party's inventory: item, weapon, bullet, accessory and event item
// counters, the money, item names, and the digit strings the item-get
// messages are written with.
#pragma once
#include "platform/console/types.h"

// Five boxes of 255 counters (index 1-255 is element 0-254), at most 99 each.
constexpr u32 ITEM_BOX_ENTRIES = 255;
constexpr u32 ITEM_COUNT_MAX = 99;
constexpr u32 MONEY_MAX = 999999999;

enum : s32 { ITEM_KIND_ITEM = 0, ITEM_KIND_WEAPON = 1, ITEM_KIND_BULLET = 2, ITEM_KIND_ACCESSORY = 3, ITEM_KIND_EVENT = 10 };

// Event item names: record n - 1 begins with item n's zero-terminated name.
constexpr u32 EVT_ITEM_RECORDS = 255, EVT_ITEM_RECORD_BYTES = 128;

extern "C" {
extern u8 EvtItemTbl[EVT_ITEM_RECORDS][EVT_ITEM_RECORD_BYTES];
extern u16 itmBox[ITEM_BOX_ENTRIES], wpnBox[ITEM_BOX_ENTRIES], bltBox[ITEM_BOX_ENTRIES], accBox[ITEM_BOX_ENTRIES],
    evtBox[ITEM_BOX_ENTRIES];
// The money: low word, high word (always 0 in play).
extern u32 moneyBox[2];

// The box of kind 0-3 or 10, else null.
u16 *dataBoxPtrGet(s32 kind);
// Kinds other than 0-3 and 10 and indexes outside 1-255 give 0 and change
// nothing; a count above 99 (a loaded save) counts as 99.
// 1 added, 0 at 99.
s32 dataBoxInc(s32 group, s32 index);
// 1 removed, 0 when none was held.
s32 dataBoxDec(s32 group, s32 index);
s32 dataBoxChk(s32 group, s32 index);
// The same with the kind fixed.
s32 dataItmBoxInc(s32 index);
s32 dataItmBoxDec(s32 index);
s32 dataItmBoxChk(s32 index);
s32 dataWpnBoxInc(s32 index);
s32 dataWpnBoxDec(s32 index);
s32 dataWpnBoxChk(s32 index);
s32 dataBltBoxInc(s32 index);
s32 dataBltBoxDec(s32 index);
s32 dataBltBoxChk(s32 index);
s32 dataAccBoxInc(s32 index);
s32 dataAccBoxDec(s32 index);
s32 dataAccBoxChk(s32 index);
s32 dataEvtBoxInc(s32 index);
s32 dataEvtBoxDec(s32 index);
s32 dataEvtBoxChk(s32 index);
// Adds like dataBoxInc and starts the item-get message.
s32 CreateEvtItemGetTask(s32 group, s32 index);
// Event item index's record (1-255), null outside.
const u8 *dataEvtItmNameGet(s32 index);
// The name text ("NULL" for index 0 or a missing entry), or null with the
// illegal-group line for a kind without names.
const char *GetItemName(s32 group, s32 index);
// "0" to "9".
extern const char *const strno[10];
// Appends the decimal digits to `text`; the digit count (1 and nothing
// appended for a negative number).
s32 HexToStr(s32 number, char *text);
s32 dataMoneyBoxChk(void);
// Money above 999,999,999 counts as that; a negative amount gives 0 and
// changes nothing.
// 1, or 0 when the sum was capped at 999,999,999.
s32 dataMoneyBoxInc(s32 amount);
// 1, or 0 with nothing taken when there is less.
s32 dataMoneyBoxDec(s32 amount);
}
