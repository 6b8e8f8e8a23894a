/*
 * Steps the row tables of effect records and carries out the rows that come due.
 * sdv_record_seqs_load points a record's two cursors at their tables, and sdv_record_seqs_step
 * then moves each on by one frame, firing a programmed effect or writing an actor's shadow fields.
 * Actors are looked up in sefRequestFrames when a row fires, so it must hold the record's own
 * request at that moment. The ambient fade is a separate counter that shares nothing with the
 * cursors.
 */
#include "game2/effect/sdv_seq.h"

#include <cstddef>
#include <cstring>

#include "common/effect/effect_common.h"
#include "game2/battle/presentation/mse.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_schedules.h"
#include "game2/effect/sef_start.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

extern "C" {
s32 sdvAmbEffectCharNo = 0, sdvAmbEffectType = 0;
}

namespace {

constexpr s32 kSingleFileClass = 9;

enum RowResult { ROW_WAITS, ROW_FIRES, ROW_PASSED };

// A hit row waits for the hit signal and its frame, then fires only for a
// request that allows child effects; other rows fire on their frame.
RowResult test_row(s16 key, s32 frame) {
  const s32 k = u16(key);
  // 0x100A is a hit row for frame 10 or later. Until the signal comes it reaches the plain test
  // below, where 4106 lies above any frame up to 1023, so it waits.
  if ((k & SDV_SEQ_HIT) && _hitSignal && frame >= (k & SDV_SEQ_HIT_FRAME))
    return sefRequestBuffer.childSwitch ? ROW_FIRES : ROW_PASSED;
  return key <= frame ? ROW_FIRES : ROW_WAITS;
}

// The row at `index`, or null when its words lie outside the loaded data.
const s16 *row_at(const s16 *table, s32 index, s32 length, s32 words) {
  if (!table || length < 1 || index < 0) return nullptr;
  const s16 *row = table + index * length;
  // words may be less than the row length: a cursor test reads one word, so an end row need not be
  // complete.
  return sef_data_readable(row, u32(words) * 2) ? row : nullptr;
}

// An unreadable row ends its table, once logged.
s32 end_unreadable(SdvSeq *seq) {
  pc_log("effect: a sequence row lies outside its effect file: sequence ended");
  // With no table left, later steps return at their first test, which is why the log line comes
  // once.
  seq->keys = nullptr;
  return SDV_SEQ_END;
}

void *request_object(s32 slot) { return sefRequestFrames.objects[slot]; }

// The fired row's words; null unless the step gave a row.
const s16 *due_row(SdvSeq *seq) {
  if (!seq || !seq->keys) return nullptr;
  // Takes one row at most per step. Rows sharing a frame fire on successive steps, since a row
  // whose frame has passed still counts as due.
  const s32 r = sdvExecSeqTbl(seq);
  if (r < 0 || r > SDV_SEQ_FRAME_LAST) return nullptr;
  const s16 *row = row_at(seq->keys, r, seq->stride, SDV_ROW_WORDS);
  if (!row) end_unreadable(seq);
  return row;
}

// The six shadow fields of an actor: four scales and two values.
void write_shadow(ZorvActor *a, const s16 *row) {
  // Word 2 packs two signed bytes, widened with their sign: 0xFF02 stores 2 in shadowBody and
  // 0xFFFFFFFF in shadowAttach.
  const s8 lo = s8(u16(row[2]) & 0xFF), hi = s8(u16(row[2]) >> 8);
  a->shadowSize = f32(row[5]) * 0.01f;
  a->shadowFocusParam = f32(row[3]) * 0.1f;
  a->shadowHeightRange[0] = f32(row[4]) * 0.01f;
  a->shadowIntensity = f32(row[6]) * 0.01f;
  a->shadowBody = u32(s32(lo));
  a->shadowAttach = u32(s32(hi));
}

constexpr s32 kEffectSeqWord = 4, kShadowSeqWord = -1;


void seq_load(SdvSeq *seq, const void *tag, const void *head, s32 word) {
  *seq = {};
  seq->keys = static_cast<const s16 *>(sef_data_at(tag, head, word, 2));
  seq->stride = SDV_ROW_WORDS;
}

}  // namespace

SdvSeq *sdv_record_effect_seq(EffectScheduler *r) {
  SefSchedules *h = sef_record_schedules(r);
  return h ? &h->sequence : nullptr;
}

SdvSeq *sdv_record_shadow_seq(EffectScheduler *r) {
  SefSchedules *h = sef_record_schedules(r);
  return h ? &h->shadow : nullptr;
}

void sdv_record_seqs_load(EffectScheduler *r, const void *head) {
  SefSchedules *h = sef_record_schedules(r);
  if (!h) return;
  // Cleared before the checks, so a record without a file or data head cannot go on running its
  // former tables.
  h->sequence = {};
  h->shadow = {};
  if (!r->loadTag || !head) return;
  seq_load(&h->sequence, r->loadTag, head, kEffectSeqWord);
  seq_load(&h->shadow, r->loadTag, head, kShadowSeqWord);
}

void sdv_record_seqs_step(EffectScheduler *r) {
  SefSchedules *h = sef_record_schedules(r);
  if (!h) return;
  sdvExecEffectSeq(&h->sequence, r->mapperIndex);
  sdvExecShadowSeq(&h->shadow);
}

void sdv_fill_fire_entry(const s16 *row, s32 mapper, MSeFireEntry *e) {
  // Codes that match no branch below leave their actor and point fields as this clear set them.
  MSeFireEntryClear(e);
  e->kind = row[1];
  e->actorA = request_object(SEF_SLOT_OWNER);
  e->offset[0] = f32(row[4]) * 0.001f;
  e->offset[1] = f32(row[5]) * 0.001f;
  e->offset[2] = f32(row[6]) * 0.001f;
  e->offset[3] = 1.0f;
  e->mapper = mapper;
  const s32 target = u16(row[2]), source = u16(row[3]);
  // The special codes must come before the general one, which subtracts 129: it would turn 161
  // into 32 and 128 into -1. An ordinary code such as 130 gives point 1.
  if (target == 161) {
    e->actorC = request_object(SEF_SLOT_ATTACHMENT), e->pointC = 31;
  } else if (target == 128 || target == 162) {
    e->actorC = request_object(SEF_SLOT_ATTACHMENT), e->pointC = 1;
  } else if (target & 0x80) {
    e->actorC = request_object(SEF_SLOT_ATTACHMENT), e->pointC = target - 129;
  }
  // The flag bit selects the actor and the rest is a point number counted from 1: 0x403 is 1027
  // and gives point 2.
  if (source & 0x400) {
    e->actorB = request_object(SEF_SLOT_WORD3), e->pointB = source - 1025;
  } else if (source & 0x800) {
    e->actorB = request_object(SEF_SLOT_WORD4), e->pointB = source - 2049;
  } else if (source & 0x1000) {
    e->actorB = request_object(SEF_SLOT_WORD5), e->pointB = source - 4097;
  } else if (source == 64) {
    // 64 carries no point number and would give -1 below, so it gets point 1. The actor here is
    // the owner set above.
    e->pointA = 1;
  } else if (source & 0x40) {
    e->pointA = source - 65;
  }
}

extern "C" {

s32 sdvExecSeqTbl(SdvSeq *seq) {
  if (!seq || !seq->keys || seq->stride < 1 || seq->count < 0) return -1;
  const s16 *row = row_at(seq->keys, seq->count, seq->stride, 1);
  if (!row) return end_unreadable(seq);
  // Tested before the frame counter moves, so a finished sequence stays as it is however often it
  // is stepped.
  if (row[0] == SDV_SEQ_END) return SDV_SEQ_END;
  // Counting comes before the test, so the first step after loading tests frame 1, and rows for
  // frame 0 or 1 fire there.
  if (seq->frame < SDV_SEQ_FRAME_LAST) ++seq->frame;
  return sdvCheckSeqKey(seq);
}

s32 sdvCheckSeqKey(SdvSeq *seq) {
  // Stops at 127 because one more step would overflow the s8 count. An end row needs no test of
  // its own: 1024 is above the highest frame, so it just waits.
  if (!seq || !seq->keys || seq->stride < 1 || seq->count < 0 || seq->count == 127) return -1;
  const s16 *row = row_at(seq->keys, seq->count, seq->stride, 1);
  if (!row) return -1;
  const RowResult r = test_row(row[0], seq->frame);
  if (r == ROW_WAITS) return -1;
  // A hit row that may not fire is used up as well, so it is not tried again; the caller sees -1,
  // as for a waiting row.
  const s32 at = seq->count++;
  return r == ROW_FIRES ? at : -1;
}

s32 sdvProgressKey(const s16 *table, s16 *counter, s32 rowLength, s32 frame) {
  if (!counter || *counter < 0) return -1;
  const s16 *row = row_at(table, *counter, rowLength, 1);
  if (!row) return -1;
  // The frame comes from the caller and has no upper limit here, so the end row must be caught
  // before the frame test could fire it.
  if (row[0] == SDV_SEQ_END) return SDV_SEQ_END;
  const RowResult r = test_row(row[0], frame);
  if (r == ROW_WAITS) return -1;
  const s32 at = (*counter)++;
  return r == ROW_FIRES ? at : -1;
}

void sdvExecEffectSeq(SdvSeq *seq, s32 mapper) {
  const s16 *row = due_row(seq);
  if (!row) return;
  // The cursor has already moved past this row, so an unknown kind is skipped and the sequence
  // goes on.
  if (!mse_fire_kind_known(row[1])) {
    pc_log("effect: sequence row of programmed effect kind %d, which is none: not fired", row[1]);
    return;
  }
  MSeFireEntry e;
  sdv_fill_fire_entry(row, mapper, &e);
  pc_log("effect: a sequence fires programmed effect kind %d", row[1]);
  MSeFire(&e);
}

void sdvExecShadowSeq(SdvSeq *seq) {
  const s16 *row = due_row(seq);
  if (!row) return;
  const s32 select = u16(row[1]);
  // Bit 0x80 wins when both bits are set. With neither, the row is used up and no shadow changes.
  void *actor = (select & 0x80)   ? request_object(SEF_SLOT_ATTACHMENT)
                : (select & 0x40) ? request_object(SEF_SLOT_OWNER)
                                  : nullptr;
  if (actor) write_shadow(static_cast<ZorvActor *>(actor), row);
}

void sdvSetAmbState(s32 state, s32 key) { sdvSetAmbStateSub(state, key, 0); }
void sdvSetAmbState2(s32 state, s32 key) { sdvSetAmbStateSub(state, key, 1); }

void sdvSetAmbStateSub(s32 state, s32 key, s32 force) {
  if (!force) {
    s32 prefix = 0, load = 0;
    srsAnalyzeEftNo(key, &prefix, &load);
    // An unforced call stores both values even when the class then keeps the state from changing;
    // a forced call leaves them alone.
    sdvAmbEffectCharNo = prefix, sdvAmbEffectType = load;
    if (load != kSingleFileClass) return;
  }
  _sdvAmbState = state;
}

void sdvExecAmbient(void) {
  if (_sdvAmbState == SDV_AMB_UP) {
    // From 0 the fade takes 20 calls to reach 20, and the next call sets it idle. A change of
    // direction midway goes on from the present count.
    if (_sdvAmbFrame > SDV_AMB_FRAMES - 1) {
      _sdvAmbState = SDV_AMB_IDLE, _sdvAmbFrame = SDV_AMB_FRAMES;
    } else {
      ++_sdvAmbFrame;
    }
  } else if (_sdvAmbState == SDV_AMB_DOWN) {
    if (_sdvAmbFrame < 1) {
      _sdvAmbState = SDV_AMB_IDLE, _sdvAmbFrame = 0;
    } else {
      --_sdvAmbFrame;
    }
  }
}

// The second game's ambient fade moves no light: these stay empty.
void sdvSaveAmbient(void) {}
void sdvSetAmbient(void) {}
void sdvRestoreAmbient(void) {}

}  // extern "C"
