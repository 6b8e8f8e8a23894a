// Drawing the field's particle resource slots through the effect
// microprogram: the visible slots go into the scene's visible list; a slot
// sends one shared 17-row area, then per emitter its state rows and its
// particles in blocks of at most 24 (five rows each).
#pragma once
#include "common/math/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct ParticleResourceSlot;

constexpr u32 SEF_BLOCK_PARTICLES = 24, SEF_PARTICLE_ROWS = 5, SEF_BLOCK_HEAD = 2;
constexpr u32 SEF_BLOCK_ROWS = SEF_BLOCK_HEAD + SEF_BLOCK_PARTICLES * SEF_PARTICLE_ROWS;  // 122
constexpr u32 SEF_VU_PACKET_ROWS = 17, SEF_VU_PACKET_ADDR = 20;
constexpr u32 SEF_ROUTINE_NORMAL = 0x140003EE, SEF_ROUTINE_SOLID = 0x140003FA;
constexpr u32 SEF_VIF_MSCNT = 0x17000000, SEF_VIF_FLUSH = 0x11000000;
constexpr f32 SEF_SLOT_CULL_RADIUS = 6.0f;

extern "C" {
extern u128 sefVuPacket[SEF_VU_PACKET_ROWS];
extern ZglMatrix sefViewCameraMatrix;
extern const ZglMatrix *sefViewMatrixPtr;
extern s32 sefLastDrawnKind;

void sefCullResourceSlots(void);
void sefDrawResources(s32 index);
void sefDrawEmitter(ParticleResourceSlot *slot, s32 emitter);
void sefSetupEmitterPacket(const u32 texture[2], ParticleResourceSlot *slot, s32 kind, s32 emitter);
void sefBuildModelPacket(u32 textureLow, u32 textureHigh, const ZglMatrix *model, s32 kind, s32 emitter);
void sefBuildCameraPacket(void);
void sefBuildVuPacket(s32 mode, s32 solid);
void sefUnpackBlockInit(u128 *block);
void sefPacketUnpackRef(u128 *block, s32 ignored, u32 rows, u32 count);
void sefPacketMscnt(void);
void sefPacketFlush(void);
}

// The kinds' draw attributes of one emitter.
bool sef_emitter_additive(s32 kind, s32 emitter);
bool sef_emitter_solid(s32 kind, s32 emitter);
bool sef_emitter_tumbling(s32 kind, s32 emitter);
// Tests: the block rows come from `alloc` (null: the frame packet's).
void sef_particle_draw_set_alloc_for_tests(void *(*alloc)(s32 n));
