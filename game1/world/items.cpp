/*
 * Keeps the item counters and the money, and turns items and numbers into text. A kind selects a
 * box through dataBoxPtrGet, which the dataBox functions hand to the shared item_count code; the
 * functions with a fixed kind only forward to those. Money is read through money_held and written
 * through money_store, so reads are clamped and writes keep both words in step. Event item names
 * are read in place from EvtItemTbl, the other names from battle_data lookups.
 */
#include "game1/world/items.h"

#include <cstdio>
#include <cstring>

#include "common/field/item_count.h"
#include "game1/world/battle_data.h"


namespace {

static_assert(ITEM_BOX_ENTRIES == ITEM_COUNT_ENTRIES && ITEM_COUNT_MAX == ITEM_COUNT_LIMIT);

// Joins both words before clamping, so a nonzero high word reads as the cap: {5, 1} is 4294967301
// and gives 999999999.
u32 money_held() {
  const u64 v = (u64)moneyBox[1] << 32 | moneyBox[0];
  return v > MONEY_MAX ? MONEY_MAX : (u32)v;
}

void money_store(u32 v) {
  moneyBox[0] = v;
  // A leftover high word would make money_held return the cap.
  moneyBox[1] = 0;
}

const char *row_name(const char *const *row) { return row && row[0] ? row[0] : "NULL"; }

}  // namespace

extern "C" {
u16 itmBox[ITEM_BOX_ENTRIES], wpnBox[ITEM_BOX_ENTRIES], bltBox[ITEM_BOX_ENTRIES], accBox[ITEM_BOX_ENTRIES],
    evtBox[ITEM_BOX_ENTRIES];
u32 moneyBox[2];
u8 EvtItemTbl[EVT_ITEM_RECORDS][EVT_ITEM_RECORD_BYTES];
const char *const strno[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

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

// Disc entries and scripts pass kind and index unchecked: the shared rule
// refuses both outside.
s32 dataBoxInc(s32 group, s32 index) { return item_count_inc(dataBoxPtrGet, group, index); }
s32 dataBoxDec(s32 group, s32 index) { return item_count_dec(dataBoxPtrGet, group, index); }
s32 dataBoxChk(s32 group, s32 index) { return item_count_chk(dataBoxPtrGet, group, index); }

s32 dataItmBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_ITEM, index); }
s32 dataItmBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_ITEM, index); }
s32 dataItmBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_ITEM, index); }
s32 dataWpnBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_WEAPON, index); }
s32 dataWpnBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_WEAPON, index); }
s32 dataWpnBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_WEAPON, index); }
s32 dataBltBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_BULLET, index); }
s32 dataBltBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_BULLET, index); }
s32 dataBltBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_BULLET, index); }
s32 dataAccBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_ACCESSORY, index); }
s32 dataAccBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_ACCESSORY, index); }
s32 dataAccBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_ACCESSORY, index); }
s32 dataEvtBoxInc(s32 index) { return dataBoxInc(ITEM_KIND_EVENT, index); }
s32 dataEvtBoxDec(s32 index) { return dataBoxDec(ITEM_KIND_EVENT, index); }
s32 dataEvtBoxChk(s32 index) { return dataBoxChk(ITEM_KIND_EVENT, index); }

// Index 0 is tested before the group, so an unknown kind with index 0 still gives "NULL" and
// prints nothing.
const char *GetItemName(s32 group, s32 index) {
  if (index == 0) return "NULL";
  switch (group) {
    case ITEM_KIND_ITEM: return row_name(dataItmNameGet(index));
    case ITEM_KIND_WEAPON: return row_name(dataWepNameGet(index));
    case ITEM_KIND_BULLET: return row_name(dataBltNameGet(index));
    case ITEM_KIND_ACCESSORY: return row_name(dataAccNameGet(index));
    case ITEM_KIND_EVENT: {
      const u8 *name = dataEvtItmNameGet(index);
      // The pointer leads into the record itself, so a record of zeros gives an empty text, not
      // "NULL".
      return name ? (const char *)name : "NULL";
    }
    default: printf("Illegal grp %d\n", group); return nullptr;
  }
}

// Appends with strcat, so `text` must already be zero-terminated and have room for up to ten
// digits and the terminator.
s32 HexToStr(s32 number, char *text) {
  if (number < 0) return 1;
  char digits[12];
  int n = 0;
  do {
    digits[n++] = (char)(number % 10);
    number /= 10;
  } while (number > 0);
  // The digits were gathered lowest first: 305 is held as 5, 0, 3 and read back from the end. The
  // do loop gives 0 its one digit.
  for (int i = n - 1; i >= 0; i--) strcat(text, strno[(int)digits[i]]);
  return n;
}

s32 dataMoneyBoxChk(void) { return (s32)money_held(); }

s32 dataMoneyBoxInc(s32 amount) {
  if (amount < 0) return 0;
  const u64 sum = (u64)money_held() + (u64)amount;
  // 999,999,990 plus 20 passes the cap, so the cap is stored and 0 returned; the money has still
  // changed.
  if (sum > MONEY_MAX) {
    money_store(MONEY_MAX);
    return 0;
  }
  money_store((u32)sum);
  return 1;
}

s32 dataMoneyBoxDec(s32 amount) {
  const u32 have = money_held();
  if (amount < 0 || have < (u32)amount) return 0;
  money_store(have - (u32)amount);
  return 1;
}
}
