// The model renderer's VU1 packet builder: the five resident program modes
// and their images, the fixed VU1 data memory laid out each pass, the caches
// that spare repeated uploads, the direct GS register queue with its exits
// through VU1, and the packet heap (the attribute area at the top of the
// current frame packet) every per-frame datum is taken from.
#pragma once
#include "common/math/math.h"
#include "game2/engine/camera.h"
#include "game2/render/pxy.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// Quadword addresses in VU1 data memory.
enum : u32 {
  PXY_VU1_BONES = 552,  // also the wide GS queue
  PXY_VU1_BONES_END = 808,
  PXY_VU1_CONSTANTS = 808,
  PXY_VU1_TEXFLUSH_A = 813,
  PXY_VU1_NARROW_QUEUE = 816,
  PXY_VU1_NARROW_QUEUE_END = 825,
  PXY_VU1_FOV = 825,
  PXY_VU1_TEXFLUSH_B = 826,
  PXY_VU1_END_TAG = 828,
  PXY_VU1_EYE = 830,
  PXY_VU1_VIEW_SCALE = 831,
  PXY_VU1_VIEW_TRANS = 832,
  PXY_VU1_GLOBAL_COLOR = 833,
  PXY_VU1_DEFAULT_AD = 834,
  PXY_VU1_SCREEN_SAMPLE = 840,
  PXY_VU1_CLIP_PLANES = 850,
  PXY_VU1_STRIP_TAGS = 860,
  PXY_VU1_TRACKS = 880,
  PXY_VU1_WEIGHT_GROUPS = 892,
  PXY_VU1_LIGHTS_A = 900,
  PXY_VU1_LIGHTS_B = 903,
  PXY_VU1_LIGHT_COLORS = 906,
  PXY_VU1_MODEL_SCREEN = 918,
  PXY_VU1_FOG = 924,
  PXY_VU1_ONES = 925,
  PXY_VU1_MODEL_WORLD = 935,
  PXY_VU1_LAYER_TAGS = 954,
  PXY_VU1_THREE_KICK_TAGS = 956,
  PXY_VU1_ALPHA_ADD = 959,
  PXY_VU1_ALPHA_SUB = 960,
  PXY_VU1_RENDER_FLAGS = 965,
  PXY_VU1_PART_STATE = 966,
  PXY_VU1_BREAK = 969,
  PXY_VU1_BREAK_THRESHOLD = 973,
  PXY_VU1_FADE = 974,
  PXY_VU1_POINT_LIGHTS = 980,
  PXY_VU1_STENCIL_ALPHA = 987,
  PXY_VU1_GS_ROWS = 988,
  PXY_VU1_CLIP_SELECT = 994,
  PXY_VU1_SCREEN_SCALE = 999,
  PXY_VU1_PART_MARKER = 1020,
};

constexpr s32 PXY_MODES = 5;
constexpr u32 PXY_NARROW_WRITES = 8, PXY_WIDE_WRITES = 255;
constexpr u32 PXY_HEAP_RESERVE = 0x8000;  // what the heap keeps free
constexpr u32 PXY_MAX_BONES = 64;

enum : u32 {
  PXY_VIF_FLUSH = 0x11000000,
  PXY_VIF_FLUSH_IRQ = 0x91000000,
  PXY_VIF_MSCAL = 0x14000000,
  PXY_VIF_MSCNT = 0x17000000,
  PXY_VIF_UNPACK_V4_32 = 0x6C,
  PXY_VIF_DIRECT = 0x50000000,
};

// Kinds of zglPacketMicrocodeEntry.
enum : s32 {
  PXY_ENTRY_IMAGE = 0,
  PXY_ENTRY_LENGTH = 1,
  PXY_ENTRY_PART_DRAW = 2,
  PXY_ENTRY_NARROW_KICK = 3,
  PXY_ENTRY_WIDE_KICK = 4,
};

// One program mode: its image, size record and entry byte addresses.
struct PxyProgramMode {
  const char *name;
  u8 *image;
  u32 *size;  // word 0: the image length in quadwords
  u32 capacity;  // bytes
  u32 partDraw, narrowKick, wideKick;
};

// The working cells of the draw passes in the scratchpad.
constexpr u32 PXY_CELL_RECORD = 0x70000010, PXY_CELL_PART = 0x7000001c, PXY_CELL_MARKER = 0x70000028;

extern "C" {
// Program images and size records, filled from the disc at start-up.
extern u8 zglPlainMicrocodeProgram[16032], zglVertexColorMicrocodeProgram[14448], zglBreakUpMicrocodeProgram[12560],
    zglMode3MicrocodeProgram[16384], zglMode4MicrocodeProgram[14064];
extern u32 zglPlainMicrocodeSize[4], zglVertexColorMicrocodeSize[4], zglBreakUpMicrocodeSize[4],
    zglMode3MicrocodeSize[4], zglMode4MicrocodeSize[4];
extern const PxyProgramMode pxyProgramModes[PXY_MODES];

extern s32 zglPacketMode;
extern s32 zglPacketMode3Flag, zglPacketMode4Flag;
extern PxyDrawRecord *pxyUploadedPacket;
extern PxyDrawRecord *pxyBoneCachePacket;
extern TxyBlock *pxyTextureTableCache;
extern s32 pxyTextureChannelCache;
extern s32 zglStudioSelectedIndex;
extern sCamera *zglStudioSelectedCamera;
extern s32 pxyCurrentDrawPass;
extern u32 pxyAlphaRef;
extern s32 pxyRotateFreeze, pxyFlushDone, pxyBlackFogFlag, pxyReflectionType;
extern s32 pxySubmitCount;
extern s32 pxyPartStyle;
extern u32 pxyUploadMode;
extern ZglVector pxyBreakBlock[6];

extern u128 *zglDirectQueueBuffer;
extern u32 zglDirectQueueCount;
extern u32 zglDirectQueueRefOffset;

// GIF tag tables.
extern const u128 vuStripGifTags[16], vuStripGifTagsUntextured[16], vuLayerGifTags[2],
    vuSmallStateTableReflection[2], vuThreeKickGifTags[2], vuEmptyEndTag[1];

// Program modes.
u32 zglPacketMicrocodeEntry(s32 kind);
void nmlPacketAddTransMicrocode(const PxyDrawRecord *record);
void zglPacketSelectDefaultMode(void);
void zglPacketModeReset(void);
void zglPacketSetMode3Flag(s32 value);
void zglPacketSetMode4Flag(s32 value);
void nmlPacketAddWaitMicrocode(void);
void nmlPacketAddWaitMicrocodeIrq(void);

// Caches.
void nmlPacketClrTextureCache(void);
void nmlPacketClrMatrixCache(void);
void nmlPacketClrModelCache(void);

// VU1 and GS state.
void zglPacketUploadVu1Data(const void *source, u32 quadwords, u32 address);
void zglPacketInitVuState(void);
void zglPacketInitVuStateArg(void);
void zglPacketStateReset(void);
void pxyResetGsState(void);
void zglStudioSetScissor(void);
void zglSetFullScreenScissor(void);
void zglStudioSelect(s32 index);
void pxyUpdateBreakRotation(s32 reflection);
void pxySetRotateFreeze(s32 value);
void pxySetAlphaRef(u32 value);
void pxySetDrawPass(s32 value);
void pxySetBlackFogFlag(s32 value);
void pxySetFlushDone(void);
void pxyClearFlushDone(void);
void pxySetGlobalColor(const ZglVector *color);

// The direct GS register queue.
u32 nmlPacketGsInit(void);
void packet_gs_entry64(u64 reg, u64 value);
void nmlPacketAddGsFlush(void);
void nmlPacketAddGsFlushWide(void);

// Packet heap copies: where the data now lie, or null when the heap is full.
void *nmlPacketSetAttributeData(const void *source, u32 bytes);
void *nmlPacketSetAttributeData16N(const void *source, s32 n);
void *nmlPacketSetAttributeData64N(const void *source, s32 n);
void *nmlPacketSetAttributeData64(const ZglMatrix *matrix);
// Reserves n + 1 quadwords; null when fewer than 32 KiB of the packet
// buffer are left, or when they would not fit before its end.
void *nmlPacketSetAttributeAlloc16N(s32 n);
void zglPacketAddRef(const void *address, u32 quadwords);
void zglPacketAddRefOffset(const void *address, u32 quadwords, u32 code);

// Helpers.
u32 zglRoundUpPow2(u32 n);
u32 zglRoundUpLog2(u32 n);
u32 zglPsmBufferWidthEven(u32 width, u32 psm);
u32 zglPsmBufferWidth(u32 width, u32 psm);
void zglMatrixCopy_001D44C4(ZglMatrix *destination, const ZglMatrix *source);
void zglVectorZero_001D4508(ZglVector *v);
void zglVectorSubXYZ_001D4530(ZglVector *out, const ZglVector *a, const ZglVector *b);
}

// A quadword of four words, of four floats, of a vector.
constexpr u128 pxy_qw(u32 a, u32 b, u32 c, u32 d) { return u128{u64(a) | u64(b) << 32, u64(c) | u64(d) << 32}; }
inline u128 pxy_qwf(f32 a, f32 b, f32 c, f32 d) {
  return pxy_qw(pc_f32_bits(a), pc_f32_bits(b), pc_f32_bits(c), pc_f32_bits(d));
}
inline u128 pxy_qv(const ZglVector &v) { return pxy_qwf(v.x, v.y, v.z, v.w); }
// The direct queue's GIF tag row: its `count` rows less the two heads, A+D.
constexpr u128 pxy_queue_gif_tag(u32 count) { return pxy_qw(0x8000 + (count - 2), 0x10000000, 0xE, 0); }
// The queue's two head rows for a DIRECT send of all its `count` rows.
inline void pxy_queue_head_direct(u128 *rows, u32 count) {
  rows[0] = pxy_qw(0, 0, 0, PXY_VIF_DIRECT + (count - 1));
  rows[1] = pxy_queue_gif_tag(count);
}
// ZBUF of the render record's depth buffer (PSMZ24), depth writes on or off.
u64 pxy_zbuf(bool writes);

// Room for `bytes` more chain bytes in the current frame packet; a refusal
// is counted as a skipped piece of work. Null: nothing may be added.
struct Vif1Pk *pxy_packet_room(u32 bytes);
// Pieces of work skipped this run for a full packet or heap.
u32 pxy_packet_skips(void);
void pxy_packet_skip(void);
// One row onto the open queue, if it fits before the packet buffer's end;
// a refusal is counted and the queue keeps what it had.
bool pxy_queue_append(const u128 &row);
// Count and reference offset back to 0 (after an exit).
void pxy_queue_forget(void);
// The module state at its start-up values (tests).
void pxy_packet_reset_for_tests(void);
