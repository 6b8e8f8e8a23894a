// Screen-effect records: one-frame 2D draw orders of the cut-scene's three
// screen-effect slots. Each slot owns a bank of ten records; a request
// (kind, depth, parameter) fills its bank from a preset, and the render
// callback draws every record through its handler and empties the banks.
#pragma once
#include <cstddef>

#include "game2/render/gs_queue.h"
#include "platform/console/types.h"

struct ZglPacket;

// 31 words. Words 1-7 are the header the queue handlers begin the GS queue
// with (the GsDrawContext words); the packet handlers read words 1-3 as
// their own parameters (see words()).
struct ScreenEffectRecord {
  u32 handler;   // word 0: 1-21, 0 empty
  s32 target;    // 1: buffer drawn into (0 display, 1 flip, 2 frame base)
  s32 source;    // 2: buffer used as texture
  u32 colour;    // 3: RGBA, alpha in the top byte
  u32 depth;     // 4
  s32 count;     // 5: times the primitive is drawn
  s32 textured;  // 6
  s32 blend;     // 7: 0 normal, 1 additive, 2 subtractive, 3 GS 0x84
  s32 param[23];  // words 8-30
};
static_assert(sizeof(ScreenEffectRecord) == 31 * 4);
static_assert(offsetof(ScreenEffectRecord, colour) == offsetof(GsDrawContext, color));
static_assert(offsetof(ScreenEffectRecord, target) == offsetof(GsDrawContext, frameChoice));
static_assert(offsetof(ScreenEffectRecord, source) == offsetof(GsDrawContext, textureChoice));
static_assert(offsetof(ScreenEffectRecord, textured) == offsetof(GsDrawContext, textured));
static_assert(offsetof(ScreenEffectRecord, blend) == offsetof(GsDrawContext, blendType));
static_assert(offsetof(ScreenEffectRecord, param) == 8 * 4);

// The record as its 31 words, word n at [n].
inline s32 *words(ScreenEffectRecord *r) { return reinterpret_cast<s32 *>(r); }
inline const s32 *words(const ScreenEffectRecord *r) { return reinterpret_cast<const s32 *>(r); }
// The header the GS queue begins with.
inline const GsDrawContext *record_context(const ScreenEffectRecord *r) {
  return reinterpret_cast<const GsDrawContext *>(r);
}

constexpr s32 RECORD_BANKS = 3;
constexpr s32 RECORD_BANK_SIZE = 10;
constexpr s32 RECORD_HANDLERS = 21;
constexpr s32 RECORD_GRID_MAX = 50;
constexpr s32 RECORD_PRESET_PARAMS = 6;
constexpr u32 RECORD_RENDER_HOOK = 6;  // the render callback slot of sRender
constexpr u32 RECORD_FULL_DEPTH = 0xFFFFFF;

// The last request of a cut-scene slot (kind 0 until one).
struct ScreenEffectRequest {
  s32 slot, kind;
  u32 depth;
  s32 parameter;
};

typedef void (*RecordDrawHandler)(ScreenEffectRecord *record, ZglPacket *packet);

extern "C" {
extern ScreenEffectRecord recordBanks[RECORD_BANKS][RECORD_BANK_SIZE];
extern s32 recordUpdatePaused;
extern s32 recordGridWidth, recordGridHeight;
extern u8 recordGridCells[RECORD_GRID_MAX * RECORD_GRID_MAX];
// Handler n at [n - 1].
extern const RecordDrawHandler recordDrawHandlers[RECORD_HANDLERS];

void effectRequestToCommand(s32 bank, s32 kind, u32 depth, s32 parameter);
void recordSetPreset(s32 bank, s32 preset, u32 depth, const s32 *params);
void recordSetSlot(s32 bank, s32 index, s32 handler, const s32 *values);
void recordUpdateRenderHook(void);
void recordRenderAll(ZglPacket *packet);
s32 recordAnyUsed(void);
void recordClear(ScreenEffectRecord *record);
void recordClearBank(s32 bank);
void recordClearBanks(void);
void recordClearAllBanks(void);
void recordPauseUpdates(void);
void recordUpdatesHold(void);
void recordGridReset(s32 width, s32 height);
s32 recordGridCellCount(void);
}

const ScreenEffectRequest *screen_effect_last_request(s32 slot);
// Banks emptied, the pause cleared, the grid back to 15 x 15 and the render
// callback removed.
void screen_effect_reset_for_tests();
