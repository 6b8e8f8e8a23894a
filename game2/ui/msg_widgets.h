// What list slots, the repayment list and item notices show.
#pragma once
#include "game2/ui/msg_window.h"

extern "C" {
void msgListSlotDraw(const MessageSlot *slot);
void msgRepayListDraw(const MessageSlot *slot);
void msgItemNoticeDraw(const MessageSlot *slot);
// The notice's text and its pixel width.
s32 msgItemNoticeText(char *out, s32 size, const char *name, s32 count);
s32 msgItemNoticeWidth(const char *name, s32 count);
}
