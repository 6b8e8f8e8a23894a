// The break-shards transition into battle: the picture cut into 24 glass
// prisms that tilt, fly apart, hold while the battle loads and slide back
// over a blue backdrop with a glow and a trailing copy of the flip base.
#pragma once
#include "platform/console/types.h"

constexpr u32 GIF_BREAK_SHARDS = 24, GIF_BREAK_VERTICES = 24;

struct GifBreakShard {
  f32 source[GIF_BREAK_VERTICES][4];  // relative to the centre; z 0 front, -10 back
  f32 screen[GIF_BREAK_VERTICES][4];  // this frame's positions
  f32 centre[4];
  f32 rate[4];  // radians per unit of progress about X and Y
  f32 angle[2];
  f32 threshold;  // the progress 1 - I at which the shard starts
  s32 count;  // frames flying apart
};

extern "C" {
extern s32 gifBreakPoints[3][3];
extern GifBreakShard gifBreakShards[GIF_BREAK_SHARDS];
extern const u8 gifBreakFaceBlueTable[8];

void gifStateBuildBreakShards(GifBreakShard *shards, const s32 (*points)[3]);
void gifBreakShardUpdate(GifBreakShard *shard, f32 intensity);
}
