// The effect drawing passes and the effect GS packet: GIF data built in the
// scratchpad and sent into the frame packet as direct transfers, the GS
// settings effects draw with, and the three passes over the running effects
// (models, the normal pass, the 2D layer) with the view-volume test that
// culls field effects.
#pragma once
#include <cstddef>
#include <cstring>

#include "game1/engine/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct sCamera;

// The scratchpad holds 1,024 quadwords; no writer goes past them.
constexpr u32 SGS_PACKET_QWC = 0x4000 / 16;
constexpr u32 SGS_SCRATCHPAD = 0x70000000u;

struct SGsPacket {
  u32 count;  // quadwords written
  u32 tag;    // the quadword of the open GIF tag
  u32 loops;  // its loop count, 1 after opening
  u128 *buffer;
};
static_assert(sizeof(SGsPacket) == 16);
static_assert(offsetof(SGsPacket, buffer) == 12);

// The GS settings of effect drawing.
constexpr u64 SGS_TEST_ON = 0x5000D, SGS_TEST_OFF = 0x2000D;
constexpr u64 SGS_TEX1 = 0x60, SGS_TEX1_NEAREST = 0;
constexpr u64 SGS_CLAMP = 5;
constexpr u64 SGS_ZBUF_MASKED = 0x131000000ull, SGS_ZBUF_WRITE = 0x31000000ull;

// The passes.
enum : s32 { SEF_PASS_NORMAL = 0, SEF_PASS_2D = 1, SEF_PASS_3D = 2 };

extern "C" {
extern SGsPacket _packet;
// The running pass, the group being drawn and the 2D lines met since the
// normal pass began.
extern s32 _draw3D, _nowImage, _nEffect2D;
// The model lighting saved at the start of a pass: the light colours with
// the ambient row, the same with ambient only, the light directions.
extern ZglMatrix _defMatLcMod, _defMatLc, _defMatLn;
// The camera the particle drawers project with: world to clip, screen scale
// and offset (GS pixels).
extern ZglMatrix _svClipMatrix;
extern ZglVector _svScreenScale, _svScreenOffset;

void SGsSendPacket(SGsPacket *packet);
void SGsTexFlush(void);
void SGsInitEnv(void);
void SGsSetZTestEnv(s32 on);
void SGsRestoreEnv(void);

void SGsInitGifPacket(SGsPacket *packet);
void SGsOpenGifPacket(SGsPacket *packet, u32 prim, u64 regs, u32 nreg);
void SGsCloseGifPacket(SGsPacket *packet);
void SGsAddReg(SGsPacket *packet, u32 reg, u64 value);
void SGsAddGifRGBA(SGsPacket *packet, const u128 *colour);
void SGsAddGifData(SGsPacket *packet, const u128 *data);
void SGsAddGifXYZ2(SGsPacket *packet, s32 x, s32 y, u32 z, u32 fourth);
void SGsAddGifSTQ(SGsPacket *packet, f32 s, f32 t, f32 q);
void SGsAddGifUV(SGsPacket *packet, s32 u, s32 v);

// The normal pass, during the model flush.
void svDrawScheduler(void);
// The effect models, from the render entry.
void svDrawScheduler3D(void);
// The 2D layer, from the mode's render callback.
void svDrawScheduler2D(void);
void svDrawSchedulerParticle(void);
void svDrawSchedulerBlk(s32 category, s32 eftNo);
void svDrawAlters(s32 category);
void svDrawMissile(s32 category);
// 1 when the sphere (centre, w the radius) lies outside the camera's view
// volume, else 0.
s32 sefClipViewVolume(const ZglVector *sphere, const sCamera *camera);
}

// Quadwords of GIF data: two doublewords, four words, four floats.
inline u128 sgs_quad(u64 lo, u64 hi) { return u128{lo, hi}; }
inline u128 sgs_words(u32 a, u32 b, u32 c, u32 d) {
  const u32 w[4] = {a, b, c, d};
  u128 q;
  memcpy(&q, w, sizeof q);
  return q;
}
inline u128 sgs_floats(f32 a, f32 b, f32 c, f32 d) {
  const f32 w[4] = {a, b, c, d};
  u128 q;
  memcpy(&q, w, sizeof q);
  return q;
}

// Room for `qwc` more quadwords in the packet; a writer that finds none
// drops its write (logged once a frame).
bool sgs_room(const SGsPacket *packet, u32 qwc);
