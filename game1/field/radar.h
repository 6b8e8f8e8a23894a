// The field radar in the lower right corner: the player as a red arrow,
// other characters green, field enemies yellow (blinking red while they
// chase), a ping ring, a fade in and out with the radar option.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct sActor;

// Where and how the radar is drawn: screen pixels, depth, colour.
struct GameRadarFrame {
  s32 x, y;
  s32 depth;
  u8 r, g, b, a;
};
static_assert(sizeof(GameRadarFrame) == 16);

extern "C" {
// Loads the radar texture at WorkEnd and moves WorkEnd past it: the bytes read.
s32 GameRadarInit(void);
// The frame's radar: the new blink counter byte.
s32 GameRadarDraw(const GameRadarFrame *frame);
// One arrow at a screen position (pixels), its tip along the angle.
void DrawActorPoint(const f32 *position, const u8 *colour, f32 angle);
// 1 when the actor is live, shown and not attached to a parent.
s32 CheckActorExist(const sActor *actor);
}

struct RadarStateForTests {
  u8 rate;   // visibility 0..128
  u8 ping;   // ring phase
  u32 blink;
  const void *image;
};
RadarStateForTests radar_state_for_tests(void);
void radar_set_for_tests(u8 rate, u8 ping, u32 blink);
// The GIF data the last drawn frame sent (0 quadwords: none).
const u128 *radar_gif_for_tests(u32 *qwc);
