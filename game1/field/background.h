// Field backgrounds for scenes without a map: none, a star streak field or
// a scrolling tunnel, drawn through the field state's background hook while
// the map hook draws nothing.
#pragma once
#include "platform/console/types.h"

constexpr int BG_STREAKS = 256;
constexpr int BG_RINGS = 4, BG_RING_POINTS = 64, BG_PLANES = 7;
constexpr int BG_TUNNEL_ROWS = 64, BG_TUNNEL_COLUMNS = 32;

struct GameBgStreak {
  u16 x, y;
  s16 dx, dy;
};

struct GameBgDrawType1Param {
  u8 state;  // 0 set up on the next draw, 1 running
  u8 count;
  u16 cx, cy;  // GS 12.4
  u8 pad[6];
  GameBgStreak streak[BG_STREAKS];
};
static_assert(sizeof(GameBgDrawType1Param) == 2060);

struct GameBgRing {
  f32 speed, scroll_speed;
  f32 phase, scroll;
  f32 point[BG_RING_POINTS][2];
};
static_assert(sizeof(GameBgRing) == 528);

struct GameBgDrawType2Param {
  u8 state;
  u8 segments;
  u8 pad[2];
  f32 radius, angle, scale;
  GameBgRing ring[BG_RINGS];
  f32 plane[BG_PLANES][2];  // the depth in every second word
  u32 *texture;
  u8 pad2[72];
};
static_assert(sizeof(GameBgDrawType2Param) == 2260);

extern "C" {
extern GameBgDrawType1Param BgType1;
extern GameBgDrawType2Param BgType2;
void GameBgDrawType0(void);
void GameBgDrawType1Entry(void);
void GameBgDrawType2Entry(void);
void GameBgDrawType1(void);
void GameBgDrawType2(void);
void clear(void);
void nullfunc(void);
}

// The tunnel texture: the transfer head then 64 rows of 32 texels.
const u32 *bg_tunnel_texture_for_tests(void);
