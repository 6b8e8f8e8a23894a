// Alters: trails and ribbons behind moving actor points. Effect records
// start them from their alter schedule; they live in a table of 49, are
// stepped once a frame and drawn as Hermite-smoothed strips by the effect
// microprogram's strip routine.
#pragma once
#include "common/math/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct SdvSeq;

constexpr s32 SDV_ALTERS = 49;
constexpr s32 SDV_ALTER_RING = 64;       // points of a point trail
constexpr s32 SDV_ALTER_SNAKE = 32;      // points of a snake
constexpr s32 SDV_ALTER_ROW_WORDS = 28;  // alter schedule row
constexpr s32 SDV_ALTER_ENDLESS = 2048;  // life that never runs out
constexpr s32 SDV_ALTER_LINKED_A = 97, SDV_ALTER_LINKED_B = 98;
constexpr u32 SDV_ALTER_STRIP_ROUTINE = 0x1B70;  // byte address in VU1 micro memory
constexpr u32 SDV_ALTER_ROWS_PER_POINT = 45;
constexpr u32 SDV_PRIM_STRIP = 0x30264000, SDV_PRIM_STRIP_TEXTURED = 0x302E4000, SDV_PRIM_LINE = 0x20254000;
constexpr u32 SDV_REGS_STRIP = 0x512, SDV_REGS_LINE = 0x51;

enum : s16 { SDV_ALTER_MODE_TRAIL = 0, SDV_ALTER_MODE_SNAKE_LINE = 2 };
enum : s16 { SDV_ALTER_SUB_SCROLL_BACK = 2, SDV_ALTER_SUB_CLAMP = 3, SDV_ALTER_SUB_WRAP = 4, SDV_ALTER_SUB_LINE = 8 };

struct AlterRequest {
  u32 texture[2][2];      // TEX0 (low word, high word) of textures 0 and 1
  void *const *owner;     // the owner record's request words (7); null: none
  u8 colour[4];
  f32 scroll;
  f32 frameTimer;
  f32 framesPerTexture;
  f32 life;
  f32 spacing;
  f32 halfWidth;
  f32 minimumMove;
  s16 point1, word9;      // first point code; second point or turn rate
  s16 maxPoints;
  s16 shrink;
  s16 blend;
  s16 textures;           // 0-2
  s16 subMode;
  s16 textureFrame;
  s16 mapper;
  s16 ownerIndex;         // negative: no owner record
  s16 mode;
  s16 wave[4];            // spread, speed (degrees), amplitude, growth (thousandths)
};

struct alignas(16) AlterRecord {
  ZglMatrix baseRotation;
  ZglMatrix frame;
  ZglVector ringA[SDV_ALTER_RING];
  ZglVector ringB[SDV_ALTER_RING];
  ZglVector history[SDV_ALTER_SNAKE + 1];  // quaternions, newest first
  ZglVector heading;
  ZglVector lastDirection;
  ZglVector current;
  ZglVector previous;
  AlterRequest request;
  f32 texCoord[SDV_ALTER_RING];
  f32 texOffset;
  f32 phase[SDV_ALTER_SNAKE + 1];
  f32 amplitude[SDV_ALTER_SNAKE + 1];
  s16 count;
  s16 ringStart;
  s16 inUse;
  s16 wrapped;
  s16 serial;
};

extern "C" {
extern AlterRecord sdvAlterTable[SDV_ALTERS];
extern u8 sdvAlterSerial;
extern s32 sdvSlerpNudgeCount;
extern const u32 sefAlphaBlendValues[4][2];

void sdvScheduleAlter(SdvSeq *head, void *const *ownerWords, s32 mapper, s32 recordIndex);
// (serial << 16) | index, or -1 when all 49 are in use.
s32 sdvCreateAlter(const AlterRequest *request);
void sdvExecAlter(AlterRecord *alter);
void sdvExecAlters(void);
void sdvDrawAlter(AlterRecord *alter);
void sdvDrawAlters(s32 mapper);
void sdvDrawOwnerAlters(s32 recordIndex);
void sdvKillAlter(s32 handle);
void sdvDestroyOwnerAlters(s32 recordIndex);
void sdvDestroyAlter(AlterRecord *alter);
void sdvInitAlter(AlterRecord *alter);
void sdvInitAlters(void);
void sdvDestroyAlters(void);
void sdvSlerpVector(ZglVector *out, const ZglVector *to, const ZglVector *from, f32 t);
void sdvSetStripHeader(u128 *block, s32 ignored, s32 rows, s32 loops, s32 line);
void sdvPacketFlushMscnt(void);
}
