// The effects' trails: ribbons between two moving points (the base and tip
// of a swung weapon, say) that follow them for a while and shrink away; 16
// run at a time, apart from the effects that started them.
#pragma once
#include <cstddef>

#include "game1/effect/scheduler.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct SGsPacket;

constexpr int SDV_ALTERS = 16, SDV_ALTER_POINTS = 128;

// What a trail starts from: the effect's request and its trail row.
struct SdvAlterImage {
  EffectRequest request;
  s32 colour[4];  // R, G, B, A (the starting alpha)
  u64 tex0[2];
  s16 textures;  // 0, 1 or 2
  s16 life;      // frames before it shrinks
  s16 source[2];  // point-source codes of its two ends
  s16 maxLength;
  s16 shrink;
  s16 blendMode;
  s16 uvMode;
  s16 texFrames, texIndex, texCount;
  s16 category;  // the drawing pass that draws it
  f32 uvSpeed;
  u32 reserved[4];  // kept zero
};
static_assert(sizeof(SdvAlterImage) == 112);
static_assert(offsetof(SdvAlterImage, tex0) == 52);
static_assert(offsetof(SdvAlterImage, uvSpeed) == 92);

struct alignas(16) sSdvAlter {
  SdvAlterImage image;
  ZglVector points[2][SDV_ALTER_POINTS];  // a ring per end
  f32 pointUv[SDV_ALTER_POINTS];
  f32 uvAccum;
  s16 length;
  s16 head;
  s16 inUse;
  s16 wrapped;
  s16 serial;
};

extern "C" {
extern sSdvAlter _sdvAlter[SDV_ALTERS];

void sdvInitAlter(sSdvAlter *trail);
void sdvDestroyAlter(sSdvAlter *trail);
void sdvInitAlters(void);
void sdvDestroyAlters(void);
// The trail's handle (index | serial << 16), or -1 when all 16 run.
s32 sdvCreateAlter(const SdvAlterImage *image);
// Ends the trail of a handle while its serial still matches.
void sdvKillAlter(s32 handle);
// Starts the trails of the fired rows of a scheduler's trail table.
void sdvScheduleAlter(sSdvSeq *trail, const EffectRequest *request);
void sdvExecAlter(sSdvAlter *trail);
// The per-frame step of every trail in use.
void sdvExecAlters(void);
void sdvDrawAlter(sSdvAlter *trail, SGsPacket *packet);
// Draws the trails of a category into the frame packet.
void sdvDrawAlters(s32 category);
}
