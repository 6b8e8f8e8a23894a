// The effect system's record drawers the screen-effect records share:
// handler 20 (sprites) and handler 21 (nothing).
#pragma once
#include "platform/console/types.h"

struct ScreenEffectRecord;
struct ZglPacket;

extern "C" {
// `count` sprites from (word 9, word 8) to (word 10, word 11), texture
// coordinates (word 13, word 12) to (word 14, word 15), at the record's
// depth, begun with the record's header.
void spriteBatchDraw(ScreenEffectRecord *record, ZglPacket *packet);
void recordDrawNone(ScreenEffectRecord *record, ZglPacket *packet);
}
