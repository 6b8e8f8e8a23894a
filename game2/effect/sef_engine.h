// The effect engine: its start, the switch between battle and field mode,
// each mode's teardown, the frame step, the fast-forward, the draw entry
// points and render hooks, and the field effects kept across a battle.
#pragma once
#include <cstring>

#include "common/math/math.h"
#include "platform/console/types.h"

struct ZglPacket;

constexpr s32 SEF_MAPPER_ROWS = 58;  // 57 mappers and the totals
constexpr s32 SEF_COUNT_TOTALS = 57;
constexpr u32 SEF_FLAG_PAUSED = 0x1;
constexpr s32 SEF_KEPT_KEY = 0x10000021;  // ce000_033: never kept
constexpr s32 SEF_HOOK_2D = 3, SEF_HOOK_3D = 7;

// A field effect kept across a battle (key 0: empty row).
struct SefSavedEffect {
  f32 position[4];
  f32 rotation[4];
  f32 scale[4];
  void *owner;
  void *attachment;
  s32 key;
  u32 flags;
  u16 visible;
  u16 kind;
  u16 index;
};

// A keep-list row from the header effect records and resource slots share.
template <class Header>
void sef_saved_row(SefSavedEffect &row, const Header &h, u16 kind, u16 index) {
  std::memcpy(row.position, h.position, sizeof row.position);
  std::memcpy(row.rotation, h.rotation, sizeof row.rotation);
  std::memcpy(row.scale, h.scale, sizeof row.scale);
  row.owner = h.owner;
  row.attachment = h.attachment;
  row.key = h.key;
  row.flags = h.flags;
  row.visible = h.visible;
  row.kind = kind;
  row.index = index;
}

extern "C" {
extern s32 sefEffectRecordCount;
extern s32 sefLineDataCount;
extern s32 sefPtAllocCount;
extern s16 _sefBattleMode;
extern s16 sefInitialized;
extern u32 sefFlagWord;
extern s16 _hitFlag, _hitSignal, _seSignal;
extern u32 sefEntryCounts[SEF_MAPPER_ROWS][4];
extern SefSavedEffect sefEffectRecordList[64];
extern s32 sefEffectListSavedFlag;

void sefInitEffect(void);
void sefStartSystem(void);
void sefInitWorkTables(void);
void sefInitEffectBattle(void);
// The field's effects: all ended, the work tables cleared, the field pack
// read, the fog override cleared.
void sefInitEffectCf(void);
void sefDestroyEffect(void);
void sefDestroyEffectCf(void);
// One step of every effect unless paused, then the frame's render hooks.
void sefExecEffect(void);
void sefExecStep(void);
// Fast-forward by `frames` in steps of `step` (null: every effect).
void sefExecEffectSteps(void *record, f32 frames, f32 step);
void sefProgressEffect(void *record, f32 frames);
void sefSetRenderHooks(void);
// The camera's rotation (its camera-to-world rows without the move) into
// `out`, or sefCameraMatrix when null.
void sefCalcInvView(ZglMatrix *out);
void sefDrawEffect(void);
void sefDrawEffect2D(ZglPacket *packet);
void sefDrawEffect3D(ZglPacket *packet);
void sefDrawEffect3DCallback(ZglPacket *packet);
// The persistent field effects kept across a battle and started again.
void sefPushEffect(void);
void sefPopEffect(void);
u32 sefFlagSet(u32 bits);
u32 sefFlagClear(u32 bits);
u32 sefFlagTest(u32 bits);
void sefPauseControl(s32 n);
void sefSumEntryCounts(void);
}
