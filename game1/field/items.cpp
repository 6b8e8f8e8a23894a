/*
 * Keeps the inventory as one array of counters per item kind, plus a money total. The item
 * functions reach their counter through one lookup that rejects an unknown kind or index, so a bad
 * request changes nothing and reads as zero. Adding money stops at the limits, while removing it
 * either succeeds in full or does nothing.
 */
#include "game1/field/items.h"

#include "platform/console/services.h"

namespace {

// The counter of `index` (1-255) in box `kind`, or null for either outside.
u16 *counter(s32 kind, s32 index) {
  u16 *box = dataBoxPtrGet(kind);
  if (!box || index < 1 || index > (s32)ITEM_BOX_ENTRIES) return nullptr;
  // Indexes start at 1, so index 1 is the first slot and 0 names no item.
  return &box[index - 1];
}

}  // namespace

extern "C" {
u16 itmBox[ITEM_BOX_ENTRIES], wpnBox[ITEM_BOX_ENTRIES], bltBox[ITEM_BOX_ENTRIES], accBox[ITEM_BOX_ENTRIES],
    evtBox[ITEM_BOX_ENTRIES];
u32 moneyBox[2];
u8 EvtItemTbl[EVT_ITEM_RECORDS][EVT_ITEM_RECORD_BYTES];

const u8 *dataEvtItmNameGet(s32 index) {
  return index >= 1 && index <= (s32)EVT_ITEM_RECORDS ? EvtItemTbl[index - 1] : nullptr;
}

u16 *dataBoxPtrGet(s32 kind) {
  switch (kind) {
    case ITEM_KIND_ITEM: return itmBox;
    case ITEM_KIND_WEAPON: return wpnBox;
    case ITEM_KIND_BULLET: return bltBox;
    case ITEM_KIND_ACCESSORY: return accBox;
    case ITEM_KIND_EVENT: return evtBox;
    default: return nullptr;
  }
}

s32 dataBoxInc(s32 group, s32 index) {
  u16 *c = counter(group, index);
  // A full counter is refused and left as it is.
  if (!c || *c >= ITEM_COUNT_MAX) return 0;
  ++*c;
  return 1;
}

s32 dataBoxDec(s32 group, s32 index) {
  u16 *c = counter(group, index);
  if (!c || *c == 0) return 0;
  --*c;
  return 1;
}

s32 dataBoxChk(s32 group, s32 index) {
  const u16 *c = counter(group, index);
  // Zero means either none held or no such item.
  return c ? *c : 0;
}

s32 dataWpnBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_WEAPON, index); }
s32 dataItmBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_ITEM, index); }
s32 dataWpnBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_WEAPON, index); }
s32 dataWpnBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_WEAPON, index); }
s32 dataBltBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_BULLET, index); }
s32 dataBltBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_BULLET, index); }
s32 dataBltBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_BULLET, index); }
s32 dataAccBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_ACCESSORY, index); }
s32 dataAccBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_ACCESSORY, index); }
s32 dataAccBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_ACCESSORY, index); }

s32 CreateEvtItemGetTask(s32, s32) {
  PC_STUB("field", "CreateEvtItemGetTask");
  return 0;
}
const char *GetItemName(s32, s32) {
  PC_STUB("field", "GetItemName");
  return nullptr;
}

s32 dataMoneyBoxChk(void) { return (s32)moneyBox[0]; }

s32 dataMoneyBoxInc(s32 amount) {
  // Summed in 64 bits so a large amount cannot wrap before the limit is tested.
  const s64 sum = (s64)moneyBox[0] + amount;
  if (sum > (s64)MONEY_MAX) {
    moneyBox[0] = MONEY_MAX;
    // 0 here does not mean unchanged: the total has been raised to the maximum. Landing exactly on
    // it returns 1.
    return 0;
  }
  // A negative amount can take the total down, but not below zero.
  moneyBox[0] = sum < 0 ? 0 : (u32)sum;
  return 1;
}

s32 dataMoneyBoxDec(s32 amount) {
  // No partial payment: holding 50, a request for 80 returns 0 and keeps the 50. Negative amounts
  // are refused so that removing can never add.
  if (amount < 0 || (s64)moneyBox[0] < (s64)amount) return 0;
  moneyBox[0] = (u32)((s64)moneyBox[0] - amount);
  return 1;
}
}
