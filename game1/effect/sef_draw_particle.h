// Particle drawing: camera-facing quads, quads in a plane of the particle's
// own frame and flat screen sprites straight to the GS, and effect models
// through the model renderer; the battle form (world positions) and the
// field form (positions carried by the effect's own frame).
#pragma once
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_particle.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct EffectScheduler;
struct SGsPacket;

constexpr s32 SEF_QUADS_PER_SEND = 64;
constexpr u32 SEF_BILLBOARD_QWC = 12, SEF_ORIENTED_QWC = 15;
constexpr s16 SEF_DRAW_QUAD = 4, SEF_DRAW_MODEL = 6;
// Plane flags of a line: the quad's plane in the particle's frame.
constexpr u16 SEF_PLANE_XY = 1, SEF_PLANE_XZ = 2, SEF_PLANE_YZ = 4;
// The screen sprites' depth.
constexpr u32 SEF_SPRITE_Z = 0xFFFFFA;

// What the field form draws with.
struct alignas(16) SefDrawPrm {
  ZglMatrix frame;
  f32 scale;
  u16 plane;  // plane flags; 0 billboards
};

extern "C" {
// The GS ALPHA_1 of quads and of models (the fixed alpha added), by blend.
extern const u64 _sefSpriteAlpha[4];
extern const u64 _sefModelAlpha[3];

void sefDrawParticleList(SefEmitter *line);
// `ownMatrices`: the line's particles are carried by their own frames.
void sefDrawParticleListCf(SefEmitter *line, const SefDrawPrm *prm, const EffectScheduler *scheduler,
                           s32 ownMatrices);
// Each writes one quad at the packet's count: 1 when it was kept (count
// moved on), 0 when it was dropped.
s32 sefDrawParticle(const SefParticle *p, const ZglVector *position, const ZglVector *size, SGsPacket *packet);
s32 sefDrawParticle2(const SefParticle *p, const ZglVector *position, const ZglVector *size, u16 plane,
                     SGsPacket *packet);
s32 sefDrawParticle2D(const SefParticle *p, SGsPacket *packet);
void svDrawModel(const SefParticle *p, const ZglMatrix *m);
}

// Counts a line met by a pass: a 2D line in the 2D counters, any other
// drawn by the normal pass in the group's 3D counter.
void sef_count_line(bool is2d);

// The two mode words of a line (its spawn and direction point codes): a 3
// in either makes it a line of the 2D layer.
constexpr s32 SEF_LINE_MODE_2D = 3;
inline s32 sef_line_mode(const SefEmitter &m, int i) { return i == 0 ? m.spawnCode : m.directionCode; }
inline bool sef_line_is_2d(const SefEmitter &m) {
  return sef_line_mode(m, 0) == SEF_LINE_MODE_2D || sef_line_mode(m, 1) == SEF_LINE_MODE_2D;
}
// The line's plane flags: the word before its rotation track.
inline u16 sef_line_plane_flags(const SefEmitter &m) {
  const u16 *w = m.particle[SEF_PT_ROTATION].words;
  return w ? w[-1] : 0;
}
