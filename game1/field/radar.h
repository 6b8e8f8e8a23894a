// The field radar in the lower right corner. Least form until it lands.
#pragma once
#include "platform/core/types.h"

// Where and how the radar is drawn: screen pixels, depth, colour.
struct GameRadarFrame {
  s32 x, y;
  s32 depth;
  u8 r, g, b, a;
};
static_assert(sizeof(GameRadarFrame) == 16);

extern "C" {
// Loads the radar texture at WorkEnd: the bytes read.
s32 GameRadarInit(void);
// The frame's radar: the new blink counter byte.
s32 GameRadarDraw(const GameRadarFrame *frame);
}
