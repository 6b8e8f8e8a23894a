// Sound effects. Effect data is outside input: the offset table, the
// records and their track streams are bounded by the driver's copy; a
// track whose stream would start outside it is left unused.
#include "platform/sound/driver/tsd_effect.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_midi_input.h"
#include "platform/sound/driver/tsd_sequence_internal.h"
#include "platform/sound/driver/tsd_wave.h"

namespace {

// Keeps copies of effect data in a linked list of sets and plays their effects on the tracks of
// one shared effect sequence. A play call fills a request from the effect's record, has
// iop_TsdSaechSeqFreeTrack find adjacent free tracks and store the first of them in the request,
// then binds those tracks. A track is in use while its flags are non-zero, and stopping clears
// them. Bound tracks point straight into a set's copy, so they must stop before that copy is
// freed.
constexpr u8 EFFECT_PRIORITY = 3;  // of the effect device's channels
constexpr u16 TRACK_PLAYING = 0x8400;
constexpr u16 TRACK_WAVE = 0x8420;
constexpr u8 GATE_RATIO = 15, OCTAVE = 60;

TsdWork &w = iop_TsdWork;

TsdSequence *fx() { return w.effect_sequence; }

// Each effect track in use: f(track).
template <typename F>
void each_active(F &&f) {
  TsdSequence *q = fx();
  if (!q || !q->tracks) return;
  for (u32 i = 0; i < q->track_count; ++i)
    if (q->tracks[i].flags) f(&q->tracks[i]);
}

// A user key of 0 matches every instance of the key here. stop_instance compares the user key
// exactly, so there 0 means only the instances started with 0.
bool matches(const TsdTrack *t, u32 key, u32 user) { return t->effect_key == key && (!user || t->user_key == user); }

void stop_instance(u32 key, u32 user) {
  each_active([&](TsdTrack *t) {
    if (t->effect_key == key && t->user_key == user) iop_TsdFadeoutStopEffectTrack(t, 0);
  });
}

void stop_key(u32 key) {
  each_active([&](TsdTrack *t) {
    if (t->effect_key == key) iop_TsdFadeoutStopEffectTrack(t, 0);
  });
}

// The clamp keeps the table index within 0 to 127: a volume of -5 reads entry 0 and 200 reads
// entry 127.
inline u8 volume_byte(s32 volume) { return iop_TsdVolumeTable[volume < 0 ? 0 : volume > 127 ? 127 : volume]; }

// The playing defaults of a track being bound, and its channel set up.
void bind_track(TsdTrack *t, const TsdEffectRequest &r, u16 flags, s32 level, s32 wave, u8 vb) {
  TsdChannel *c = t->channel;
  // iop_TsdSaechSeqFreeTrack compares these stamps to pick the oldest instance when no tracks are
  // free.
  t->start_stamp = w.ticks;
  t->effect_key = r.effect_key;
  t->user_key = r.user_key;
  t->priority = r.priority;
  // From here the track counts as in use, though its stream pointers are set only after this call.
  // Both callers hold interrupts off, so the tick can't meet a half-bound track.
  t->flags = flags;
  t->fade_flags = 0;
  t->bank = r.bank;
  t->repeat = nullptr;
  t->repeat_count = 0;
  t->wait = t->last_delta = t->last_length = 0;
  t->gate_ratio = GATE_RATIO;
  t->octave = OCTAVE;
  t->last_key = t->key = OCTAVE;
  t->fade_out = 0;
  t->level = level;
  t->level_step = 0;
  t->bend = TsdFade{};
  // Level, volume and pan hold their whole part in the upper 16 bits, so 100 << 16 is a volume of
  // 100 with no fraction.
  t->volume = TsdFade{100 << 16, 0, 0, 0};
  t->pan = TsdFade{63 << 16, 0, 0, 0};
  t->loop_level = TSD_NO_LOOP;
  memset(t->loop, 0, sizeof t->loop);
  iop_TsdResetChannel(c, r.bank);
  iop_TsdSetChannelWave(c, wave);
  c->note_fader = 0;
  c->volume_fader = vb;
  c->pan_fader = r.pan;
  c->main_volume = 100;
  // This is vb * 100 / 127 with the fraction dropped: 127 gives 100 and 64 gives 50.
  c->volume = vb * 12700 / 16129;
}

// The effect record of a key, bounded by the set's copy; null (logged where
// the data is at fault) when there is nothing to play.
const u8 *effect_record(const TsdEffectSet *set, u32 key) {
  // The lower half of the key is the effect number; the upper half has already chosen the set.
  const u32 number = key & 0xFFFF;
  if (number >= set->count) {
    iop_TsdErrorProc(TSD_ERR_EFFECT_RANGE, key);
    return nullptr;
  }
  if (tsd_read_u32(set->data) != TSD_SEDS_MAGIC) return nullptr;
  // iop_TsdAddEffectData made sure that the table of count entries fits the copy, so a number
  // below count reads inside it. An offset of 0 marks an effect that does not exist and is passed
  // over without a log.
  const u32 offset = tsd_read_u16(set->data + TSD_SEDS_TABLE + 2 * number);
  if (!offset) return nullptr;
  // The first test must come first: with an offset beyond the length the unsigned subtraction
  // would wrap to a huge value and pass.
  if (offset > set->length || set->length - offset < TSD_EFFECT_STREAMS) {
    iop_printf("Tsd effect 0x%08x: its record at 0x%x lies outside its 0x%x bytes\n", key, offset, set->length);
    return nullptr;
  }
  const u8 *rec = set->data + offset;
  const u32 tracks = rec[TSD_EFFECT_TRACKS];
  if (!tracks) return nullptr;
  const u32 region = (rec[TSD_EFFECT_FLAGS] & TSD_EFFECT_LOW_REGION) ? TSD_EFFECT_LOW_TRACKS
                                                                      : TSD_EFFECT_TRACK_COUNT - TSD_EFFECT_LOW_TRACKS;
  // After the 8 bytes up to the stream table, the rest must hold a u16 per track. With 10 bytes
  // left from the record's start, one track fits and two do not.
  if (tracks > region || set->length - offset - TSD_EFFECT_STREAMS < 2 * tracks) {
    iop_printf("Tsd effect 0x%08x: %u tracks do not fit its region of %u or its record\n", key, tracks, region);
    return nullptr;
  }
  return rec;
}

// The end of the copy that holds an effect record: its set's, or the debug
// device's preview; null for neither.
const u8 *record_end(const u8 *rec) {
  // A record holds no length of its own, so the limit for its streams is the end of whichever copy
  // contains its address.
  for (const TsdEffectSet *s = w.effect_sets; s; s = s->next)
    if (rec >= s->data && rec < s->data + s->length) return s->data + s->length;
  const u8 *preview = (const u8 *)iop_TsdDebWork.effect;
  if (preview && rec >= preview && rec < preview + iop_TsdDebWork.size) return preview + iop_TsdDebWork.size;
  return nullptr;
}

}  // namespace

extern "C" {

TsdSequence *iop_TsdMakeEffectSequenceRec(s32 tracks, s32 first_voice) {
  // The voices first_voice to first_voice + tracks - 1 must all exist, since each track gets one
  // of its own.
  if (tracks <= 0 || tracks > TSD_VOICES || first_voice < 0 || first_voice + tracks > TSD_VOICES) return nullptr;
  TsdSequence *q = (TsdSequence *)iop_TsdNewPtr(TSD_SEQUENCE_RECORD);
  if (!q) return nullptr;
  q->tracks = (TsdTrack *)iop_TsdNewPtr(tracks * TSD_TRACK_RECORD);
  // The device is only made when the tracks were, so the one test of q->device below catches both
  // failures and frees whatever was allocated.
  q->device = q->tracks ? iop_TsdNewMidiDevice(tracks, TSD_MODE_FIXED, nullptr) : nullptr;
  if (!q->device) {
    if (q->tracks) iop_TsdDisposePtr(q->tracks);
    iop_TsdDisposePtr(q);
    return nullptr;
  }
  // Its defaults as any sequence's, but it takes no number of the random
  // generator: the game's first numbers stay those of a fresh start.
  const u32 random = w.random;
  iop_TsdInitSequence(q);
  w.random = random;
  q->magic = TSD_SSEQ_MAGIC;
  q->id = TSD_EFFECT_SEQUENCE_ID;
  q->track_count = (u8)tracks;
  q->track_kind = 1;
  q->group = 1;
  q->output_volume = w.output.effect_volume;
  iop_TsdSetMidiDeviceOutputVolume(q->device, q->output_volume);
  iop_TsdSetMidiDevicePriority(q->device, EFFECT_PRIORITY);
  // Track, channel and voice are tied one to one. The cleared track record has flags of 0, so each
  // track starts out free, and equal low and high voices confine its channel to a single voice.
  for (s32 i = 0; i < tracks; ++i) {
    TsdTrack *t = &q->tracks[i];
    TsdChannel *c = &q->device->channel[i];
    *t = TsdTrack{};
    t->number = (u8)i;
    t->channel_number = (u8)i;
    t->effect_base = (u8)i;
    t->channel = c;
    t->loop_level = TSD_NO_LOOP;
    c->low_voice = c->high_voice = (u8)(first_voice + i);
  }
  return q;
}

s32 iop_TsdAddEffectData(const void *data, u32 held) {
  const u8 *p = (const u8 *)data;
  const s32 check = iop_TsdCheckData(p, TSD_SEDS_MAGIC, held);
  if (check) {
    iop_TsdErrorProc(check, (u32)(uintptr_t)data);
    return -1;
  }
  const u32 length = tsd_read_u32(p + TSD_SEDS_LENGTH);
  // The header fields are read only when the length covers the whole 52-byte head; otherwise they
  // count as 0 and the next test refuses the data.
  const u16 id = length >= TSD_SEDS_TABLE ? tsd_read_u16(p + TSD_SEDS_ID) : 0;
  const u16 count = length >= TSD_SEDS_TABLE ? tsd_read_u16(p + TSD_SEDS_COUNT) : 0;
  // Dividing the remaining bytes, rather than multiplying the count, avoids any overflow. A length
  // of 60 leaves 8 bytes, room for 4 offsets, so a count of 5 is refused.
  if (length < TSD_SEDS_TABLE || (length - TSD_SEDS_TABLE) / 2 < count) {
    iop_printf("Tsd effect data: %u effects do not fit its 0x%x bytes\n", count, length);
    iop_TsdErrorProc(TSD_ERR_MAGIC, length);
    return -1;
  }
  // Data with a file id that is already held is not copied again: the set in memory stays and the
  // call still succeeds.
  if (iop_TsdGetFileIDToEffectData(id)) return id;
  // Head and copy share one allocation, so a single dispose of the set frees both.
  TsdEffectSet *set = (TsdEffectSet *)iop_TsdNewPtr((s32)(sizeof(TsdEffectSet) + length));
  if (!set) {
    iop_TsdErrorProc(TSD_ERR_NO_MEMORY, id);
    return -1;
  }
  set->data = (u8 *)(set + 1);
  iop_TsdMemoryCopy(set->data, p, (s32)length);
  set->length = length;
  set->file_id = id;
  set->count = count;
  set->bank = tsd_read_u16(p + TSD_SEDS_BANK);
  // The set is linked last, when all its fields are filled in, because the lookups walk this list.
  iop_TsdLinkEffectSet(set);
  return id;
}

s32 iop_TsdCheckEffectData(s32 file_id) { return iop_TsdGetFileIDToEffectData(file_id) ? file_id : -1; }

// The stored id has 16 bits, so a negative file_id or one above 65535 finds nothing.
TsdEffectSet *iop_TsdGetFileIDToEffectData(s32 file_id) {
  for (TsdEffectSet *s = w.effect_sets; s; s = s->next)
    if (s->file_id == file_id) return s;
  return nullptr;
}

s32 iop_TsdDisposeEffectData(s32 file_id) {
  TsdEffectSet *set = iop_TsdGetFileIDToEffectData(file_id);
  if (!set) {
    iop_TsdErrorProc(TSD_ERR_NO_EFFECT_SET, (u32)file_id);
    return TSD_ERR_NO_EFFECT_SET;
  }
  // A copy that no longer starts with the magic is refused, and its set stays linked and
  // allocated.
  if (tsd_read_u32(set->data) != TSD_SEDS_MAGIC) {
    iop_TsdErrorProc(TSD_ERR_NOT_EFFECT_DATA, (u32)file_id);
    return TSD_ERR_NOT_EFFECT_DATA;
  }
  {
    TsdIntrOff off;
    // Every track that reads from the copy stops with it.
    each_active([&](TsdTrack *t) {
      // A track is caught by where its stream lies or by the file id in its key. Wave tracks have
      // no stream, so for them only the key can match.
      const bool inside = t->start && t->start >= set->data && t->start < set->data + set->length;
      if (inside || (t->effect_key >> 16) == (u32)file_id) iop_TsdFadeoutStopEffectTrack(t, 0);
    });
  }
  const s32 r = iop_TsdUnlinkEffectSet(set);
  // The memory is released only once the set is known to be out of the list, so no lookup can
  // reach freed memory through it.
  if (r == 0) iop_TsdDisposePtr(set);
  return r;
}

void iop_TsdLinkEffectSet(TsdEffectSet *set) {
  TsdIntrOff off;
  set->next = w.effect_sets;
  w.effect_sets = set;
}

s32 iop_TsdUnlinkEffectSet(TsdEffectSet *set) {
  TsdIntrOff off;
  // Walking the links rather than the sets lets the head of the list be removed like any other
  // entry.
  for (TsdEffectSet **at = &w.effect_sets; *at; at = &(*at)->next)
    if (*at == set) {
      *at = set->next;
      set->next = nullptr;
      return 0;
    }
  iop_TsdErrorProc(TSD_ERR_NO_EFFECT_SET, (u32)(uintptr_t)set);
  return TSD_ERR_NO_EFFECT_SET;
}

void iop_TsdPlayEffectParam(u32 key, s32 volume, s32 pan, u32 user) {
  // The key 0x00120003 asks for effect 3 of the set with file id 0x12.
  const TsdEffectSet *set = iop_TsdGetFileIDToEffectData((s32)(key >> 16));
  if (!set) {
    iop_TsdErrorProc(TSD_ERR_NO_EFFECT_SET, key);
    return;
  }
  const u8 *rec = effect_record(set, key);
  if (!rec) return;
  TsdEffectRequest r{};
  r.effect_key = key;
  r.user_key = user;
  r.bank = set->bank;
  r.track_count = rec[TSD_EFFECT_TRACKS];
  r.priority = rec[TSD_EFFECT_PRIORITY];
  r.volume = (u8)(volume < 0 ? 0 : volume > 127 ? 127 : volume);
  r.pan = (u8)pan;
  r.flags = rec[TSD_EFFECT_FLAGS];
  r.record = rec;
  // The search writes first_track into the request, which the play call depends on. When it finds
  // no room the effect is dropped without an error.
  if (iop_TsdSaechSeqFreeTrack(&r) == 0) iop_TsdPlaySeqEffectNormal(&r);
}

void iop_TsdPlayEffectNormal(u32 key, u32 user) { iop_TsdPlayEffectParam(key, 127, 63, user); }

// Changes the instances already sounding without restarting them, and returns 1 when at least one
// track matched, which iop_TsdSetPlayEffectParam uses to decide whether to start the effect.
s32 iop_TsdSetEffectParam(u32 key, s32 volume, s32 pan, u32 user) {
  s32 any = 0;
  TsdIntrOff off;
  each_active([&](TsdTrack *t) {
    if (!matches(t, key, user)) return;
    TsdChannel *c = t->channel;
    c->volume_fader = volume_byte(volume);
    c->pan_fader = (u8)pan;
    tsd_channel_volume(c);
    iop_TsdSetChannelVoiceEvent(c, TSD_EV_VOLUME | TSD_EV_PITCH);
    any = 1;
  });
  return any;
}

void iop_TsdSetPlayEffectParam(u32 key, s32 volume, s32 pan, u32 user) {
  if (!iop_TsdSetEffectParam(key, volume, pan, user)) iop_TsdPlayEffectParam(key, volume, pan, user);
}

void iop_TsdFadeoutEffect(u32 key, s32 ticks, u32 user) {
  TsdIntrOff off;
  each_active([&](TsdTrack *t) {
    if (matches(t, key, user)) iop_TsdFadeoutStopEffectTrack(t, ticks);
  });
}

void iop_TsdStopEffect(u32 key, u32 user) { iop_TsdFadeoutEffect(key, 0, user); }

// Ends everything except the matching instances. With a user key of 0 every instance of the key
// goes on.
void iop_TsdContinueOneEffect(u32 key, s32 ticks, u32 user) {
  TsdIntrOff off;
  each_active([&](TsdTrack *t) {
    if (!matches(t, key, user)) iop_TsdFadeoutStopEffectTrack(t, ticks);
  });
}

void iop_TsdFadeoutEffectFileID(s32 file_id, s32 ticks) {
  TsdIntrOff off;
  each_active([&](TsdTrack *t) {
    // For a wave track the upper half of the key is its bank number, so it matches when that
    // number equals file_id.
    if ((t->effect_key >> 16) == (u32)file_id) iop_TsdFadeoutStopEffectTrack(t, ticks);
  });
}

void iop_TsdStopEffectFileID(s32 file_id) { iop_TsdFadeoutEffectFileID(file_id, 0); }

void iop_TsdFadeoutStopEffectTrack(TsdTrack *t, s32 ticks) {
  if (ticks > 0) {
    t->fade_flags |= TSD_FADE_OUT;
    // The cap keeps the count within 16 bits; 65536 would be stored as 0 and the division below
    // would fail.
    t->fade_out = (u16)(ticks > 0xFFFF ? 0xFFFF : ticks);
    // The step spreads the present level over the ticks: 127 << 16 over 100 ticks gives -83230 a
    // tick. The track keeps its flags, so it still counts as in use while it fades.
    t->level_step = -(t->level / (s32)t->fade_out);
    return;
  }
  // With no fade the track is free at once, and its channel is cut off rather than released.
  t->flags = 0;
  t->fade_flags = 0;
  t->fade_out = 0;
  if (t->channel) iop_TsdCutoffChannel(t->channel);
}

void iop_TsdStopAllEffect(void) {
  TsdIntrOff off;
  each_active([](TsdTrack *t) { iop_TsdFadeoutStopEffectTrack(t, 0); });
}

s32 iop_TsdCheckPlayEffectAll(void) {
  s32 any = 0;
  // Tracks that are fading out still have flags, so they count as playing.
  each_active([&](TsdTrack *) { any = 1; });
  return any;
}

s32 iop_TsdCheckPlayEffect(u32 key, u32 user) {
  s32 any = 0;
  each_active([&](TsdTrack *t) { any |= matches(t, key, user) ? 1 : 0; });
  return any;
}

s32 iop_TsdCheckPlayEffectFileID(s32 file_id) {
  s32 any = 0;
  each_active([&](TsdTrack *t) { any |= (t->effect_key >> 16) == (u32)file_id ? 1 : 0; });
  return any;
}

s32 iop_TsdSaechSeqFreeTrack(TsdEffectRequest *r) {
  TsdSequence *q = fx();
  // The region limits below assume exactly 44 tracks, so a sequence of another size is refused.
  if (!q || !q->tracks || q->track_count != TSD_EFFECT_TRACK_COUNT) return -1;
  TsdIntrOff off;
  // The earlier instance stops before the search so that its tracks can be used again. It stays
  // stopped even if no room is found afterwards.
  if (r->flags & TSD_EFFECT_STOP_ALL)
    stop_key(r->effect_key);
  else
    stop_instance(r->effect_key, r->user_key);
  const s32 n = r->track_count;
  const bool low = r->flags & TSD_EFFECT_LOW_REGION;
  if (n <= 0 || n > (low ? TSD_EFFECT_LOW_TRACKS : TSD_EFFECT_TRACK_COUNT - TSD_EFFECT_LOW_TRACKS)) return -1;
  // Each further pass has first stopped at least one track in use, so the loop ends with a window
  // or with nothing left to stop.
  for (;;) {
    // The search goes down from the top of the region, tracks 0 to 23 or 24 to 43. The budget is
    // how far the window can still move down: four tracks in the upper region start at 40 with a
    // budget of 16.
    s32 start = (low ? TSD_EFFECT_LOW_TRACKS : TSD_EFFECT_TRACK_COUNT) - n;
    s32 budget = (low ? TSD_EFFECT_LOW_TRACKS : TSD_EFFECT_TRACK_COUNT - TSD_EFFECT_LOW_TRACKS) - n;
    while (budget >= 0) {
      s32 j = 0;
      while (j < n && !q->tracks[start + j].flags) ++j;
      if (j == n) {
        r->first_track = (u8)start;
        return 0;
      }
      // The window jumps to end just below the busy track. With n of 4, start 40 and track 41
      // busy, j is 1 and the next window is 37 to 40.
      start -= n - j;
      budget -= n - j;
    }
    // No window: the oldest instance of no higher priority gives way.
    TsdTrack *oldest = nullptr;
    for (s32 i = TSD_EFFECT_TRACK_COUNT - 1; i >= 0; --i) {
      TsdTrack *t = &q->tracks[i];
      // Equal priority gives way too: a request of priority 3 can end an instance of 3 but not one
      // of 4.
      if (!t->flags || t->priority > r->priority) continue;
      if (!oldest || t->start_stamp < oldest->start_stamp) oldest = t;
    }
    if (!oldest) return -1;
    // The whole instance stops, not just the oldest track, so no effect is left playing in part.
    stop_instance(oldest->effect_key, oldest->user_key);
  }
}

s32 iop_TsdPlaySeqEffectNormal(TsdEffectRequest *r) {
  TsdSequence *q = fx();
  if (!iop_TsdGetWSPtrBank(r->bank)) {
    iop_TsdErrorProc(TSD_ERR_EFFECT_BANK, r->effect_key);
    return 0;
  }
  if (!r->track_count || !r->record || !q) return 0;
  if (r->first_track + r->track_count > q->track_count) return 0;
  const u8 *end = record_end(r->record);
  if (!end) return 0;
  TsdIntrOff off;
  TsdTrack *first = &q->tracks[r->first_track];
  // If the first track has been taken since the search, the instance that holds it ends before the
  // track is bound again.
  if (first->flags) stop_instance(first->effect_key, first->user_key);
  const u8 vb = volume_byte(r->volume);
  const s32 level = r->record[TSD_EFFECT_LEVEL] << 16;
  for (u32 i = 0; i < r->track_count; ++i) {
    TsdTrack *t = &q->tracks[r->first_track + i];
    // Stream offsets count from the start of the record, not of the file, and 0 leaves that track
    // unused.
    const u32 offset = tsd_read_u16(r->record + TSD_EFFECT_STREAMS + 2 * i);
    if (!offset) {
      t->flags = 0;
      continue;
    }
    if (offset >= (u32)(end - r->record)) {
      iop_printf("Tsd effect 0x%08x: track %u starts at +0x%x, outside its data; it is left out\n", r->effect_key, i,
                 offset);
      t->flags = 0;
      continue;
    }
    bind_track(t, *r, TRACK_PLAYING, level, 0, vb);
    t->start = t->pos = r->record + offset;
    t->end = end;
  }
  q->flags |= TSD_SEQ_PLAYING;
  return r->first_track;
}

void iop_TsdPlayWaveParam(u32 key, s32 volume, s32 pan, u32 user) {
  // The zeroed request has no flags and priority 0, so a wave uses the upper region and can
  // displace only tracks of priority 0.
  TsdEffectRequest r{};
  r.effect_key = key;
  r.user_key = user;
  r.bank = (u16)(key >> 16);
  // Only the low 8 bits choose the wave: the key 0x00050002 plays wave 2 of bank 5.
  r.wave = (u8)(key & 0xFF);
  r.track_count = 1;
  r.volume = (u8)(volume < 0 ? 0 : volume > 127 ? 127 : volume);
  r.pan = (u8)pan;
  if (iop_TsdSaechSeqFreeTrack(&r) == 0) iop_TsdPlayWaveEffectNormal(&r);
}

void iop_TsdPlayWaveNormal(u32 key, u32 user) { iop_TsdPlayWaveParam(key, 127, 63, user); }

s32 iop_TsdPlayWaveEffectNormal(TsdEffectRequest *r) {
  TsdSequence *q = fx();
  const TsdWaveBank *bank = iop_TsdGetWSPtrBank(r->bank);
  if (!bank) {
    iop_TsdErrorProc(TSD_ERR_EFFECT_BANK, r->effect_key);
    return 0;
  }
  const TsdWaveEntry *e = tsd_bank_wave(bank, r->wave);
  // An entry with a volume of 0 is treated as a wave that is not there.
  if (!e || !e->volume) {
    iop_TsdErrorProc(TSD_ERR_WAVE_RANGE, r->effect_key);
    return 0;
  }
  if (r->track_count != 1 || !q || r->first_track >= q->track_count) return 0;
  TsdIntrOff off;
  TsdTrack *t = &q->tracks[r->first_track];
  if (t->flags) stop_instance(t->effect_key, t->user_key);
  // No record supplies a level here, so the track gets 127.
  bind_track(t, *r, TRACK_WAVE, 127 << 16, r->wave, volume_byte(r->volume));
  t->start = t->pos = nullptr;  // no event stream: the track waits
  t->end = nullptr;
  q->flags |= TSD_SEQ_PLAYING;
  return r->first_track;
}

// Wave tracks carry their key as effect_key, so the ordinary effect stop finds them.
void iop_TsdStopWave(u32 key, u32 user) { iop_TsdStopEffect(key, user); }

}  // extern "C"
