// The effect draw list: fixed-size records for the effect microprogram on
// VU1, collected in the frame packet and cut into batches that fit VU1 data
// memory; the microprogram's upload, its view set-up and draw-state blocks,
// the Z-test switch, and the depth buckets of back-to-front drawing.
#pragma once
#include "common/math/math.h"
#include "game2/render/pxy_flush.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct ZglPacket;

constexpr u32 SV_MICROCODE_BYTES = 9680;
constexpr u32 SV_BATCH_ADDR = 40;          // VU1 quadword of the batches
constexpr u32 SV_BATCH_CLOSE = 429;        // a batch above this is flushed
constexpr u32 SV_UNPACK_MOST = 256;        // quadwords one UNPACK carries
constexpr u32 SV_VIEW_ADDR = 10, SV_STATE_ADDR = 20;
constexpr u32 SV_ROUTINE_VIEW = 0x50, SV_ROUTINE_STATE_A = 0x80, SV_ROUTINE_STATE_B = 0x110;
constexpr s32 SV_DRAW_MODES = 15;          // 0 (none) and 1-14
constexpr s32 SV_PASS_2D = 0, SV_PASS_3D = 1, SV_PASS_RECORD = 2;
constexpr u64 SV_TEST_ZTEST = 0x5000D, SV_TEST_ALWAYS = 0x2000D;
constexpr u32 SV_MARGIN_2D = 3584, SV_MARGIN_3D = 512;
constexpr u32 SV_SORT_BUCKETS = 512, SV_SORT_ITEMS = 1200;

// A quadword of four words or four floats.
inline u128 sv_words(u32 a, u32 b, u32 c, u32 d) {
  const u32 w[4] = {a, b, c, d};
  u128 q;
  __builtin_memcpy(&q, w, 16);
  return q;
}
inline u128 sv_floats(f32 a, f32 b, f32 c, f32 d) {
  const f32 f[4] = {a, b, c, d};
  u128 q;
  __builtin_memcpy(&q, f, 16);
  return q;
}

struct SvDrawModeRow {
  u32 quadwords;    // per record
  u32 routine;      // byte address of the batch routine
};

struct SvSortItem {
  s16 next;         // -1: end of chain
  s16 particle;
  s16 line;
  f32 depth;
};

extern "C" {
// Disc pieces: the microprogram image with its VIF upload codes, and its
// size record (word 0: quadwords). Empty without a known row.
extern u8 svEffectMicrocodeData[SV_MICROCODE_BYTES];
extern u32 svEffectMicrocodeQuadwords[4];

extern s32 svDrawMode;
extern s32 _draw3D;
extern const SvDrawModeRow svDrawRecordQuadwords[SV_DRAW_MODES];
extern u128 svDrawStateBlock[16];
extern u128 svViewUpload[10];
extern u128 svViewSetupPacket[9];
extern u128 svZTestPacketEnv[4];
extern u64 svDrawTestWord;
extern s32 svZTestEnable;
extern s16 svSortBuckets[SV_SORT_BUCKETS];
extern SvSortItem svSortItems[SV_SORT_ITEMS];
extern s32 svSortCount;

// Reserves the pass's record buffer; the quadwords reserved, 0 when none.
u32 svDrawListBegin(s32 pass2D);
void svDrawListAppend(u32 vuaddr, u32 data, s32 fog);
void svDrawListEmit(ZglPacket *packet, u128 *batch, u32 qwc);
void svDrawListFlush(u32 qwc);
void svDrawListTryFlush(void);
void svDrawLoadEffectMicrocode(void);
void svDrawSendViewSetup(void);
void svDrawSetState(u16 clampOff, s32 alphaIndex);
void svDrawSubmitMode(void);
void svLoadDrawViewMatrix(void);
void svBuildDrawStatePacket(void);
void svSetZTestEnv(s32 on);
void svSortReset(void);
void svSortAdd(s32 particle, s32 line, f32 depth);
}

// Room for a record of `qwc` quadwords at the list's count: when the
// reservation is used up the open batch is flushed and a new reservation
// taken; null when the frame packet has none (the record is dropped and
// counted). The caller advances the count.
u128 *sv_draw_list_room(u32 qwc);
// n + 1 quadwords of the frame packet for blocks sent by reference (the
// alters' strips); null, counted as a drop, when it has none.
void *sv_draw_list_take_rows(s32 n);
// The open batch's quadwords (count - start) of the renderer's draw list.
u32 sv_draw_list_open(void);
// Records dropped since the last sv_draw_list_frame().
u32 sv_draw_list_drops(void);
// A new frame (each 2D pass's begin): the last frame's drops, when there
// were any, said in one line; the count starts again.
void sv_draw_list_frame(void);
// Whether the microprogram is in place; an empty piece is logged once.
bool sv_microcode_ready(void);
// Tests: the reservations come from `alloc` (null: the frame packet's).
void sv_draw_list_set_alloc_for_tests(void *(*alloc)(s32 n));
void sv_draw_list_reset_for_tests(void);
