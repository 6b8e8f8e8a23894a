// Item and money counters and item names. Least form until the inventory lands.
#pragma once
#include "platform/core/types.h"

extern "C" {
// 1 added, 0 at 99.
s32 dataBoxInc(s32 group, s32 index);
// 1 removed, 0 when none was held.
s32 dataBoxDec(s32 group, s32 index);
s32 dataBoxChk(s32 group, s32 index);
// Adds like dataBoxInc and starts the item-get message.
s32 CreateEvtItemGetTask(s32 group, s32 index);
// The name text, or null for a group without names.
const char *GetItemName(s32 group, s32 index);
s32 dataMoneyBoxChk(void);
s32 dataMoneyBoxInc(s32 amount);
s32 dataMoneyBoxDec(s32 amount);
}
