// Special screen effects of effect records: a record's special schedule
// starts specials, each following its own keyframe track in a shared work
// table of 31; their current values drive the defocus slots and the
// graphics state's screen modes.
#pragma once
#include "common/math/math.h"
#include "game2/effect/sdv_seq.h"
#include "platform/console/types.h"

constexpr s32 SDV_SPECIALS = 32;           // record 0 never used
constexpr s32 SDV_SPECIAL_PER_RECORD = 6;
constexpr s32 SDV_SPECIAL_SLOTS = 8;       // defocus slots
constexpr s32 SDV_SPECIAL_ROW = 13;        // words of a track key row
constexpr s32 SDV_SPECIAL_TRACK_HEAD = 3;  // type, point code, options
constexpr s32 SDV_SPECIAL_SCREEN = 8;      // point code of screen coordinates
constexpr s32 SDV_SPECIAL_BLOCK = 16;      // words passed to a defocus slot
enum : u8 { SDV_SPECIAL_APPLIED = 0, SDV_SPECIAL_CHANGED = 1, SDV_SPECIAL_KEY = 255 };
enum : u8 { SDV_SPECIAL_SCREEN_ON = 0x40 };

struct SdvSpecialSchedule {
  SdvSeq head;                       // row length 2
  s8 index[SDV_SPECIAL_PER_RECORD];  // work records started; 0 none
};

struct alignas(16) SdvSpecialWork {
  const s16 *track;  // null: free
  s16 value[SDV_SPECIAL_ROW];
  u16 frame;
  u16 key;
  u8 option;
  u8 state;
  u16 pointFlag;
  ZglMatrix anchor;
};

// Where the specials hand their blocks (tests watch it); null: the
// renderer's GameDefocusSet.
void sdv_special_bind_defocus(void (*set)(s32 slot, s32 type, const s32 *block));
// A width limited to the screen from x (type-7 specials placed at a point).
s32 sdv_special_limit(s32 x, s32 w, s32 screen);

extern "C" {
extern SdvSpecialWork sdvSpecialTable[SDV_SPECIALS];
extern u16 _sdvSpecialBuf[SDV_SPECIAL_SLOTS];
extern const s32 sdvDefocusSizeSteps[9];

void sdvResetSpecialWork(void);
void sdvClearSpecialWork(void);
s32 sdvAllocSpecialWork(s32 any);
s32 sdvFindFreeSpecialWork(void);
void sdvClearSpecialRecord(s32 i);
void sdvFreeSpecialSlots(SdvSpecialSchedule *schedule);
void sdvExecSpecial(SdvSpecialSchedule *schedule, const void *loadTag);
void sdvDrawSpecial(SdvSpecialSchedule *schedule);
s32 sdvTransOffset(s32 *out, const s16 *offset, s32 pointCode, s32 bias, const f32 *size, s32 mode,
                   const ZglMatrix *matrix);
}
