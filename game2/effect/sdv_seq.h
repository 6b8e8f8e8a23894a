// Sequence tables of effect records: the cursor every schedule shares (rows
// fired on their frame or on the hit signal), the effect sequence firing
// programmed battle effects, the shadow sequence setting an actor's shadow,
// and the ambient fade counter.
#pragma once
#include "platform/console/types.h"

struct MSeFireEntry;
struct EffectScheduler;

constexpr s32 SDV_SEQ_END = 1024, SDV_SEQ_FRAME_LAST = 1023;
constexpr s32 SDV_SEQ_HIT = 0x1000, SDV_SEQ_HIT_FRAME = 0xFFF;
constexpr s32 SDV_ROW_WORDS = 7;  // effect and shadow sequence rows
constexpr s32 SDV_AMB_FRAMES = 20;
enum : s32 { SDV_AMB_IDLE = 0, SDV_AMB_UP = 1, SDV_AMB_DOWN = 2 };

struct SdvSeq {
  const s16 *keys;  // the table; null: no sequence
  s16 frame;        // frame counter, 0-1023
  s8 count;         // index of the next row
  s8 stride;        // row length in words
};

// Effect sequence row r into `out` (cleared first) with the request
// buffer's actors and the record's image mapper.
void sdv_fill_fire_entry(const s16 *row, s32 mapper, MSeFireEntry *out);

// A record's effect and shadow sequence heads, kept after its lines.
SdvSeq *sdv_record_effect_seq(EffectScheduler *record);
SdvSeq *sdv_record_shadow_seq(EffectScheduler *record);
// Both heads from the record's effect data head (word 4 and the word
// before it), each table checked to lie in the record's file; none where
// the word is 0, 0xFFFF or points outside.
void sdv_record_seqs_load(EffectScheduler *record, const void *head);
// One step of both sequences of a battle record: the row due fires its
// programmed effect with the record's image mapper, or sets a shadow.
void sdv_record_seqs_step(EffectScheduler *record);

extern "C" {
extern s32 sdvAmbEffectCharNo, sdvAmbEffectType;

// 1024 at the end row (nothing changed); else the counter advanced (1023 at
// most) and the row firing now, -1 when none.
s32 sdvExecSeqTbl(SdvSeq *seq);
s32 sdvCheckSeqKey(SdvSeq *seq);
// The same test with the row index in *counter and the frame given.
s32 sdvProgressKey(const s16 *table, s16 *counter, s32 rowLength, s32 frame);
void sdvExecEffectSeq(SdvSeq *seq, s32 mapper);
void sdvExecShadowSeq(SdvSeq *seq);

void sdvSetAmbState(s32 state, s32 key);
void sdvSetAmbState2(s32 state, s32 key);
void sdvSetAmbStateSub(s32 state, s32 key, s32 force);
void sdvExecAmbient(void);
void sdvSaveAmbient(void);
void sdvSetAmbient(void);
void sdvRestoreAmbient(void);
}
